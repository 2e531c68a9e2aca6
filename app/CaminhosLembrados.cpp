/*
 * The last source and destination files are kept under the "caminhos" group of an INI file in the
 * user's settings scope. Each call opens its own QSettings. Writes are synced at once so that a
 * failure can be reported. Reading drops a path that no longer names a file.
 */
#include "CaminhosLembrados.h"

#include <QFileInfo>
#include <QSettings>

namespace {

// Beside the kept logs' folder: ~/.config/vorel-newdatabase/janela.ini.
QSettings Configuracao()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("vorel-newdatabase"),
                     QStringLiteral("janela"));
}

QString Chave(TCaminhosLembrados::TPapel APapel)
{
    return APapel == TCaminhosLembrados::TPapel::Origem ? QStringLiteral("caminhos/origem")
                                                        : QStringLiteral("caminhos/destino");
}

void Sincronizar(QSettings& AConfiguracao)
{
    AConfiguracao.sync();
    // A failed write is only warned about; the caller goes on.
    if (AConfiguracao.status() != QSettings::NoError)
        qWarning("The window's settings could not be written to %s", qPrintable(AConfiguracao.fileName()));
}

} // namespace

QString TCaminhosLembrados::Ler(TPapel APapel)
{
    const QString caminho = Configuracao().value(Chave(APapel)).toString();
    // A path that has become a folder, or is gone, reads as empty.
    return !caminho.isEmpty() && QFileInfo(caminho).isFile() ? caminho : QString();
}

void TCaminhosLembrados::Gravar(TPapel APapel, const QString& ACaminho)
{
    QSettings configuracao = Configuracao();
    configuracao.setValue(Chave(APapel), ACaminho);
    Sincronizar(configuracao);
}

void TCaminhosLembrados::Esquecer()
{
    QSettings configuracao = Configuracao();
    // Removing the group removes both keys, source and destination.
    configuracao.remove(QStringLiteral("caminhos"));
    Sincronizar(configuracao);
}
