/*
 * Tests the window's building blocks: TBarraProgresso clamps its position and hides its text once
 * the bar moves, TLinhaResultado elides a long line and keeps the whole text in a rich-text
 * tooltip, TPonteiroOcupado shows the wait cursor while TTrabalhoBanco objects live on any thread,
 * TEstiloVisual applies a named style or throws, and exceptions leaving an event handler reach the
 * message display. Messages are captured through TCaixaMensagem::DefinirObservador and dialogs are
 * answered through TDialog::DefinirProximaResposta. Both hooks are process-wide, so cleanup resets
 * them after every test to keep one test's captures and answers from reaching the next.
 */
#include "Aplicacao.h"
#include "BarraProgresso.h"
#include "CaixaMensagem.h"
#include "Dialog.h"
#include "EstiloVisual.h"
#include "LinhaResultado.h"
#include "ObservadorOcupado.h"
#include "PonteiroOcupado.h"

#include <QStyle>
#include <QTextDocument>
#include <QThread>
#include <QtTest>

#include <stdexcept>

// The window's building blocks: its progress bars, the busy pointer, the visual style and the
// application's general error display.
class TComponentesJanelaTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void BarNeverPassesItsMaximumAndShowsZeroAsEmpty_data();
    void BarNeverPassesItsMaximumAndShowsZeroAsEmpty();
    void CopyProgressShowsOnTheBarUntilItMoves();
    void ResultLineEndsInEllipsisAndShowsAllInItsTooltip();
    void BusyPointerFollowsDatabaseWorkFromAnyThread();
    void AMessageTakesTheBusyPointerAway();
    void CarbonStyleIsBuiltIn();
    void AMissingStyleFailsAndLeavesTheLookAlone();
    void ErrorsLeavingAnEventHandlerAreShownUnlessSilent_data();
    void ErrorsLeavingAnEventHandlerAreShownUnlessSilent();
};

void TComponentesJanelaTest::cleanup()
{
    TCaixaMensagem::DefinirObservador(nullptr);
    // A default-constructed TResponder clears any pending answer a test left unused.
    TDialog::DefinirProximaResposta(TDialog::TResponder());
}

void TComponentesJanelaTest::BarNeverPassesItsMaximumAndShowsZeroAsEmpty_data()
{
    QTest::addColumn<int>("maximo");
    QTest::addColumn<int>("posicao");
    QTest::addColumn<int>("posicaoVista");
    QTest::addColumn<int>("maximoQt");
    QTest::newRow("inside") << 11 << 5 << 5 << 11;
    // Position 12 past a maximum of 11 is shown as 11.
    QTest::newRow("past the maximum") << 11 << 12 << 11 << 11;
    // A negative position is shown as 0.
    QTest::newRow("negative") << 3 << -1 << 0 << 3;
    // Maximo() keeps reporting 0, but the Qt range becomes 0..1 and position 1 is shown as 0: an
    // empty bar instead of the busy animation.
    QTest::newRow("maximum zero") << 0 << 1 << 0 << 1;
}

void TComponentesJanelaTest::BarNeverPassesItsMaximumAndShowsZeroAsEmpty()
{
    QFETCH(int, maximo);
    QFETCH(int, posicao);
    QFETCH(int, posicaoVista);
    QFETCH(int, maximoQt);
    TBarraProgresso barra;
    barra.DefinirMaximo(maximo);
    barra.DefinirPosicao(posicao);
    QCOMPARE(barra.Maximo(), maximo);
    QCOMPARE(barra.Posicao(), posicaoVista);
    // Qt's bar turns into a busy animation when its minimum and maximum are both 0.
    QCOMPARE(barra.maximum(), maximoQt);
    QCOMPARE(barra.value(), posicaoVista);
    // The bar's percentage text stays hidden when no text has been set.
    QVERIFY(!barra.isTextVisible());
}

void TComponentesJanelaTest::CopyProgressShowsOnTheBarUntilItMoves()
{
    TBarraProgresso barra;
    barra.DefinirMaximo(3);
    barra.MostrarTexto("PEDIDOS: 20000 linhas, 45000 linhas/s");
    QVERIFY(barra.isTextVisible());
    QCOMPARE(barra.text(), QString("PEDIDOS: 20000 linhas, 45000 linhas/s"));
    // Any move of the position hides the text set by MostrarTexto.
    barra.DefinirPosicao(1);
    QVERIFY(!barra.isTextVisible());
}

// An error line longer than the room: the line shows its start and "…", the whole of it stays
// the label's text, and the tooltip keeps its lines apart.
void TComponentesJanelaTest::ResultLineEndsInEllipsisAndShowsAllInItsTooltip()
{
    TLinhaResultado linha;
    // A 300-pixel width is too narrow for the error, so it has to be elided.
    linha.resize(300, 17);
    const QString erro = "Ocorreu um erro: \r\nRestrição CHECK violada: uma linha da tabela EMPRESAS (linha de "
                         "chave EMPRESA = 4) não atende à restrição CK_EMPRESAS_ATE_3 do DESTINO.\r\nDetalhes do "
                         "servidor:\r\n[VorelDB][Phys][FB]Operation violates CHECK constraint <x> & <y>";
    linha.Mostrar(erro);
    // The line joins the error's lines: "Ocorreu um erro: \r\nRestrição" reads "Ocorreu um erro:
    // Restrição", with the CR LF dropped and the space before it kept.
    QVERIFY(linha.text().startsWith("Ocorreu um erro: Restrição CHECK violada: "));
    // The text keeps "<" and "&" as typed; only the rich-text tooltip must escape them, which the
    // round trip through QTextDocument below confirms.
    QVERIFY(linha.text().endsWith("<x> & <y>"));
    const QString visivel = linha.TextoVisivel();
    QVERIFY2(visivel.endsWith(QChar(0x2026)), qPrintable(visivel));
    QVERIFY(visivel.size() < linha.text().size());
    // The elided text fits inside the label's contents width.
    QVERIFY(linha.fontMetrics().horizontalAdvance(visivel) <= linha.contentsRect().width());
    QVERIFY(Qt::mightBeRichText(linha.toolTip()));
    QTextDocument dica;
    dica.setHtml(linha.toolTip());
    QCOMPARE(dica.toPlainText(), QString(erro).replace("\r\n", "\n"));

    linha.Mostrar("Importação concluída.");
    QCOMPARE(linha.TextoVisivel(), QString("Importação concluída."));
    linha.Limpar();
    QCOMPARE(linha.text(), QString());
    QCOMPARE(linha.toolTip(), QString());
}

void TComponentesJanelaTest::BusyPointerFollowsDatabaseWorkFromAnyThread()
{
    TPonteiroOcupado ponteiro;
    // Two nested TTrabalhoBanco objects are created and destroyed on another thread; the wait
    // cursor is expected on the GUI thread only after its events are processed.
    std::unique_ptr<QThread> trabalho(QThread::create([] {
        TTrabalhoBanco externo;
        TTrabalhoBanco interno;
    }));
    trabalho->start();
    QVERIFY(trabalho->wait());
    QCoreApplication::processEvents();
    QVERIFY(ponteiro.Mostrando());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // The cursor does not go away as soon as the work ends; it is removed later, so this is
    // polled.
    QTRY_VERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(!ponteiro.Mostrando());
}

void TComponentesJanelaTest::AMessageTakesTheBusyPointerAway()
{
    TPonteiroOcupado ponteiro;
    {
        TTrabalhoBanco trabalho;
        // On the GUI thread the cursor is set while the work object is still alive.
        QVERIFY(QApplication::overrideCursor() != nullptr);
        bool semPonteiro = false;
        // The observer runs when the message is shown and records whether the busy cursor had
        // already been removed at that moment.
        TCaixaMensagem::DefinirObservador([&](const QString&) {
            semPonteiro = QApplication::overrideCursor() == nullptr;
        });
        TCaixaMensagem::MostrarFalhaGatilho("PRODUTOS\r\nFalha no gatilho", nullptr);
        QVERIFY(semPonteiro);
    }
    QTRY_VERIFY(!ponteiro.Mostrando());
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

void TComponentesJanelaTest::CarbonStyleIsBuiltIn()
{
    auto& aplicacao = *qobject_cast<QApplication*>(QCoreApplication::instance());
    TEstiloVisual::Aplicar(aplicacao, "Carbon");
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor("#2b2e33"));
    QVERIFY(aplicacao.styleSheet().contains("QPushButton"));
}

void TComponentesJanelaTest::AMissingStyleFailsAndLeavesTheLookAlone()
{
    auto& aplicacao = *qobject_cast<QApplication*>(QCoreApplication::instance());
    // The current sheet and window color are saved to prove that a failed apply changes neither.
    const QString folha = aplicacao.styleSheet();
    const QColor janela = QApplication::palette().color(QPalette::Window);
    try {
        TEstiloVisual::Aplicar(aplicacao, "Inexistente");
        QFAIL("no failure");
    } catch (const std::runtime_error& erro) {
        QVERIFY2(QString::fromUtf8(erro.what()).startsWith("Não foi possível aplicar o estilo visual \"Inexistente\""),
                 erro.what());
    }
    QCOMPARE(aplicacao.styleSheet(), folha);
    QCOMPARE(QApplication::palette().color(QPalette::Window), janela);
}

namespace {

// An object whose handler fails with the exception it was given.
class TFalhaNoEvento : public QObject {
public:
    explicit TFalhaNoEvento(std::function<void()> AFalha) : FFalha(std::move(AFalha)) {}
    // Only QEvent::User triggers the failure; every event, including that one, is then passed on
    // to QObject.
    bool event(QEvent* AEvento) override
    {
        if (AEvento->type() == QEvent::User)
            FFalha();
        return QObject::event(AEvento);
    }

private:
    std::function<void()> FFalha;
};

} // namespace

void TComponentesJanelaTest::ErrorsLeavingAnEventHandlerAreShownUnlessSilent_data()
{
    QTest::addColumn<std::function<void()>>("falha");
    QTest::addColumn<QStringList>("caixas");
    QTest::newRow("failure") << std::function<void()>([] { throw std::runtime_error("Arquivo não encontrado"); })
                             << QStringList{"Arquivo não encontrado"};
    QTest::newRow("silent abort") << std::function<void()>([] { throw ESilentAbort(); }) << QStringList{};
    QTest::newRow("message service abort") << std::function<void()>([] {
        // The next answer is set before TDialog::Abort, so any dialog it opens is answered; the
        // row expects no box from the general error display.
        TDialog::DefinirProximaResposta(mrOk);
        TDialog::Abort("Banco de dados de ORIGEM não foi informado.", true);
    }) << QStringList{};
}

void TComponentesJanelaTest::ErrorsLeavingAnEventHandlerAreShownUnlessSilent()
{
    QFETCH(std::function<void()>, falha);
    QFETCH(QStringList, caixas);
    QStringList vistas;
    TCaixaMensagem::DefinirObservador([&](const QString& mensagem) { vistas << mensagem; });
    TFalhaNoEvento objeto(falha);
    QCoreApplication::postEvent(&objeto, new QEvent(QEvent::User));
    // Delivering the posted event synchronously makes the exception leave event() during this
    // call, and it must come out as messages seen by the observer instead of leaving the test.
    QCoreApplication::sendPostedEvents(&objeto, QEvent::User);
    QCOMPARE(vistas, caixas);
}

int main(int argc, char** argv)
{
    // No platform is forced here: these checks do not depend on the screen size.
    TAplicacao aplicacao(argc, argv);
    TComponentesJanelaTest teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "ComponentesJanelaTest.moc"
