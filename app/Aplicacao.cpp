/*
 * The application object names the tool, sets the window icon and installs Qt's Brazilian
 * Portuguese translations during construction. After that, notify wraps each event's delivery. An
 * exception that escapes a handler is passed to ExibirErro, which shows it through the general
 * error display instead of letting it end the process.
 */
#include "Aplicacao.h"

#include "CaixaMensagem.h"
#include "SilentAbort.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>

#include <stdexcept>

TAplicacao::TAplicacao(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(TCaixaMensagem::TituloAplicacao());
    // The desktop entry the package installs: its icon stands for the window on the task bar.
    setDesktopFileName(QStringLiteral("vorel-newdatabase"));
    QIcon icone;
    // One resource file per size lets QIcon choose the image closest to what each place draws.
    for (const char* tamanho : {"16", "32", "256"})
        icone.addFile(QStringLiteral(":/vorel/janela/ICONE_") + QLatin1String(tamanho));
    setWindowIcon(icone);
    CarregarTraducoes();
}

// Without the translations the tool still works, in Qt's English: a warning says why.
void TAplicacao::CarregarTraducoes()
{
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // With the "_" prefix, the file sought in Qt's translations folder is qtbase_pt_BR.qm.
    if (!FTraducaoQt.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                          QStringLiteral("_"), pasta)) {
        qWarning("Qt's Brazilian Portuguese translations were not found in %s", qPrintable(pasta));
        return;
    }
    installTranslator(&FTraducaoQt);
}

bool TAplicacao::notify(QObject* AReceptor, QEvent* AEvento)
{
    try {
        return QApplication::notify(AReceptor, AEvento);
    } catch (...) {
        ExibirErro(std::current_exception());
        // False reports the event as unhandled, and the event loop goes on.
        return false;
    }
}

void TAplicacao::ExibirErro(std::exception_ptr AErro)
{
    // ESilentAbort is caught first and ends without a box. Any other std::exception shows its
    // what() text, and anything else shows a fixed sentence.
    try {
        std::rethrow_exception(AErro);
    } catch (const ESilentAbort&) {
    } catch (const std::exception& erro) {
        TCaixaMensagem::MostrarErro(QString::fromUtf8(erro.what()));
    } catch (...) {
        TCaixaMensagem::MostrarErro(QStringLiteral("Ocorreu um erro inesperado."));
    }
}
