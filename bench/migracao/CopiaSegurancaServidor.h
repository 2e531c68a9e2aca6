#pragma once

#include <string>

struct TPerfilConexao;

// The server's own backup and restore of a database, asked of its service manager as an
// administrator asks them: what a run over many small tables is measured against. Both write
// where the server runs, so the paths must be ones the server's user can write.
class TCopiaSegurancaServidor {
public:
    explicit TCopiaSegurancaServidor(const TPerfilConexao& perfil);

    // Backs the database up into that file and waits until the server is done; seconds taken.
    double Copiar(const std::string& banco, const std::string& arquivo) const;
    // Restores that file into a new database and waits until the server is done; seconds taken.
    double Restaurar(const std::string& arquivo, const std::string& banco) const;

private:
    double Executar(const std::string& parametros) const;

    std::string FServidor;
    std::string FUsuario;
    std::string FSenha;
};
