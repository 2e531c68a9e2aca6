#pragma once

#include <QString>

// The last file chosen for each box, kept between sessions in the user's settings, so that
// the tool opens on the pair it was left with. A file gone since is not offered again.
class TCaminhosLembrados {
public:
    TCaminhosLembrados() = delete;

    enum class TPapel { Origem, Destino };

    // The file kept for the box, when it still exists; empty otherwise.
    static QString Ler(TPapel APapel);
    // Keeps the file for the box; a settings file that cannot be written is told on the
    // process's error output, and the tool goes on without it.
    static void Gravar(TPapel APapel, const QString& ACaminho);
    // Forgets both.
    static void Esquecer();
};
