/*
 * The log gets a custom context menu. Each right-click builds a fresh menu from Qt's standard one
 * plus a save action, runs it and deletes it. Salvar takes the proposed name from the callback.
 * The folder is the one saved to last, else the documents folder, else home. The file is written
 * through Gravar. A failure is reported through TCaixaMensagem, and success through TDialog::Info.
 */
#include "MenuLog.h"

#include "CaixaMensagem.h"
#include "Dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QStandardPaths>

// With the log as parent, this object is destroyed along with it.
TMenuLog::TMenuLog(QPlainTextEdit* ALog) : QObject(ALog), FLog(ALog)
{
    FLog->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FLog, &QWidget::customContextMenuRequested, this, [this](const QPoint& APosicao) {
        QMenu* menu = CriarMenu();
        menu->exec(FLog->viewport()->mapToGlobal(APosicao));
        // exec blocks until the menu closes, so the chosen action has already run when the menu is
        // deleted.
        delete menu;
    });
}

QMenu* TMenuLog::CriarMenu()
{
    QMenu* menu = FLog->createStandardContextMenu();
    menu->addSeparator();
    QAction* salvar = menu->addAction(QString::fromUtf8(TextoSalvar));
    salvar->setObjectName(QStringLiteral("actSalvarLog"));
    // On an empty log the save entry is shown but disabled.
    salvar->setEnabled(!FLog->document()->isEmpty());
    connect(salvar, &QAction::triggered, this, &TMenuLog::Salvar);
    return menu;
}

QString TMenuLog::Gravar(const QPlainTextEdit* ALog, const QString& ACaminho)
{
    // Written aside and put in place at the end: a failure never leaves half a log over a
    // file the operator had.
    QSaveFile arquivo(ACaminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Text))
        return arquivo.errorString();
    // toPlainText has no final newline, so one is added to end the last line.
    arquivo.write(ALog->toPlainText().toUtf8() + '\n');
    if (!arquivo.commit())
        return arquivo.errorString();
    return {};
}

// Proposed in the folder saved to last, at first the user's documents.
void TMenuLog::Salvar()
{
    QWidget* janela = FLog->window();
    QString nome = FNomeProposto ? FNomeProposto() : QString();
    if (nome.isEmpty())
        nome = QStringLiteral("log.txt");
    QString pasta = FPasta;
    if (pasta.isEmpty())
        pasta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // FPasta is checked as well, so a folder removed since the last save falls back to home.
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir())
        pasta = QDir::homePath();
    const QString caminho = QFileDialog::getSaveFileName(
        janela, QStringLiteral("Salvar log"), QDir(pasta).filePath(nome),
        QStringLiteral("Arquivos de log (*.log *.txt);;Todos os arquivos (*)"), nullptr,
        QFileDialog::DontUseNativeDialog);
    if (caminho.isEmpty())
        return;
    const QString falha = Gravar(FLog, caminho);
    if (!falha.isEmpty()) {
        TCaixaMensagem::MostrarErro(QStringLiteral("O log não pôde ser salvo em %1: %2")
                                        .arg(QDir::toNativeSeparators(caminho), falha));
        return;
    }
    // The folder is remembered only after a successful write, so a failed save keeps the earlier
    // proposal.
    FPasta = QFileInfo(caminho).absolutePath();
    TDialog::Info(QStringLiteral("Log salvo em %1.").arg(QDir::toNativeSeparators(caminho)), true);
}
