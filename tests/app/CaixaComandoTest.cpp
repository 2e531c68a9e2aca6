/*
 * Tests the box that splits a refused replication trigger's text into a header (table and error)
 * and the statement, and two other boxes, on an offscreen platform whose configuration gives a
 * small screen. Each test shows a real window, waits until it is exposed, and compares its
 * geometry, frame included, with the screen's available area. The pending keys' box is built
 * directly, while the failure message is reached by installing a next-answer hook before
 * TDialog::Error, so the hook can measure the dialog while it is open and then answer it. main
 * must set the platform before the application object exists.
 */
#include "Aplicacao.h"
#include "CaixaComando.h"
#include "CaixaMensagem.h"
#include "CustomMsgDialog.h"
#include "Dialog.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <QtTest>

// The box of a refused replication trigger on a small screen (1024 x 600, framed windows).
class TCaixaComandoTest : public QObject {
    Q_OBJECT

private slots:
    void BoxFitsTheScreenWithTableErrorAndStatement_data();
    void BoxFitsTheScreenWithTableErrorAndStatement();
    void EnterClosesTheShownBox();
    void BoxesLeaveRoomOnTheSmallScreen_data();
    void BoxesLeaveRoomOnTheSmallScreen();
    void StatementsBehindTheirButtonShowOnlyWhenAsked();
};

namespace {

// A trigger statement of the usual length, with CR LF line breaks.
QString Comando()
{
    // Four opening lines, 80 IF lines and END make 85 lines, enough that the statement area has to
    // scroll instead of the box growing past the screen.
    QStringList linhas{"CREATE OR ALTER TRIGGER PRODUTOS_RPL FOR PRODUTOS", "ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0",
                       "AS", "BEGIN"};
    for (int i = 0; i < 80; ++i)
        linhas << QString("  IF (NEW.CAMPO_%1 IS DISTINCT FROM OLD.CAMPO_%1) THEN ALTERADO = 'S';").arg(i);
    linhas << "END";
    // CR LF breaks, so the tests expect the widgets to show and copy the text with each CR LF
    // turned into LF.
    return linhas.join("\r\n");
}

} // namespace

void TCaixaComandoTest::BoxFitsTheScreenWithTableErrorAndStatement_data()
{
    QTest::addColumn<QString>("cabecalho");
    QTest::addColumn<QString>("comando");
    // The header itself quotes the statement's opening, so the split must not cut there:
    // Cabecalho() has to return this whole header.
    QTest::newRow("error quoting the statement's opening")
        << "PRODUTOS\r\n[Firebird][Cliente][Erro] unsuccessful metadata update\r\nCREATE OR ALTER TRIGGER "
           "PRODUTOS_RPL failed\r\nColumn unknown\r\nCAMPO_7"
        << Comando();
    QTest::newRow("one-line error") << "PRODUTOS\r\n[Firebird][Cliente][Erro] Table unknown" << Comando();
    // With no statement the joined text is the header alone, and the statement area must stay
    // hidden.
    QTest::newRow("no statement") << "PRODUTOS\r\n[Firebird][Cliente][Erro] Table unknown" << QString();
}

void TCaixaComandoTest::BoxFitsTheScreenWithTableErrorAndStatement()
{
    QFETCH(QString, cabecalho);
    QFETCH(QString, comando);
    // The CR LF separator is added only when there is a statement, so the "no statement" row
    // passes exactly the header.
    const auto dividida =
        TCaixaComando::DeFalhaGatilho(comando.isEmpty() ? cabecalho : cabecalho + "\r\n" + comando);
    TCaixaComando& caixa = *dividida;
    QCOMPARE(caixa.Cabecalho(), cabecalho);
    QCOMPARE(caixa.Comando(), comando);
    QCOMPARE(caixa.windowTitle(), QString("Vorel NewDatabase"));

    caixa.show();
    QVERIFY(QTest::qWaitForWindowExposed(&caixa));
    const QRect areaUtil = caixa.screen()->availableGeometry();
    // Checked first: the fit assertions below only mean something on the configured 1024 x 600
    // area.
    QCOMPARE(areaUtil.size(), QSize(1024, 600));
    const QMargins moldura = caixa.windowHandle()->frameMargins();
    // A frame with a nonzero top proves the window is decorated, so the fit check includes the
    // title bar and not just the client area.
    QVERIFY(moldura.top() > 0);
    QVERIFY2(areaUtil.contains(caixa.geometry().marginsAdded(moldura)),
             qPrintable(QString("%1x%2").arg(caixa.width()).arg(caixa.height())));

    // The table, the error and the button are in view.
    auto* rotulo = caixa.findChild<QLabel*>("lblCabecalho");
    QCOMPARE(rotulo->text(), QString(cabecalho).replace("\r\n", "\n"));
    QVERIFY(rotulo->isVisible());
    QVERIFY(caixa.rect().contains(rotulo->geometry()));
    // The wrapped header is not clipped: the label is at least as tall as its text needs at its
    // width.
    QVERIFY(rotulo->height() >= rotulo->heightForWidth(rotulo->width()));
    QPushButton* ok = caixa.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QVERIFY(ok->isVisible());
    // The button's position is relative to its button box, so it is mapped into the box's
    // coordinates before the containment check.
    QVERIFY(caixa.rect().contains(QRect(ok->mapTo(&caixa, QPoint(0, 0)), ok->size())));

    // The statement scrolls and can be copied whole.
    auto* area = caixa.findChild<QPlainTextEdit*>("memComando");
    QCOMPARE(area->isVisible(), !comando.isEmpty());
    if (comando.isEmpty())
        return;
    QVERIFY(area->isReadOnly());
    // A nonzero scroll range shows the 85-line statement scrolls inside the box.
    QVERIFY(area->verticalScrollBar()->maximum() > 0);
    QVERIFY(area->textInteractionFlags() & Qt::TextSelectableByMouse);
    area->selectAll();
    area->copy();
    QCOMPARE(QApplication::clipboard()->text(), QString(comando).replace("\r\n", "\n"));
}

// The box takes the focus on its button: Enter closes it, as on any message.
void TCaixaComandoTest::EnterClosesTheShownBox()
{
    QString vista;
    // MostrarFalhaGatilho blocks in its modal loop, and a zero-delay timer fires inside that loop,
    // so the box can be found as the active modal widget and closed by Return on whatever holds
    // the focus.
    QTimer::singleShot(0, [&] {
        auto* caixa = qobject_cast<TCaixaComando*>(QApplication::activeModalWidget());
        QVERIFY(caixa);
        vista = caixa->Cabecalho();
        QTest::keyClick(caixa->focusWidget(), Qt::Key_Return);
    });
    TCaixaMensagem::MostrarFalhaGatilho("PRODUTOS\r\nTable unknown\r\n" + Comando(), nullptr);
    // Only the header part, without the statement, reached the box's Cabecalho().
    QCOMPARE(vista, QString("PRODUTOS\r\nTable unknown"));
}

// The pending keys' box and a failure's message, shown on the small screen, leave part of the
// screen free around them.
void TCaixaComandoTest::BoxesLeaveRoomOnTheSmallScreen_data()
{
    QTest::addColumn<bool>("comandos");
    QTest::newRow("pending foreign keys") << true;
    QTest::newRow("failure message") << false;
}

void TCaixaComandoTest::BoxesLeaveRoomOnTheSmallScreen()
{
    QFETCH(bool, comandos);
    // On the 600-pixel available height the framed box may take at most 0.85 x 600 = 510 pixels.
    constexpr double CParteMaxima = 0.85;
    QRect vista;
    QRect area;
    // Both branches are measured the same way: shown, exposed, then the screen area and the
    // frame-inclusive geometry are recorded.
    const auto medir = [&](QWidget& ACaixa) {
        ACaixa.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ACaixa));
        area = ACaixa.screen()->availableGeometry();
        vista = ACaixa.geometry().marginsAdded(ACaixa.windowHandle()->frameMargins());
    };
    if (comandos) {
        QStringList chaves;
        for (int i = 0; i < 40; ++i)
            chaves << QString("alter table TABELA_%1 add constraint FK_TABELA_%1 foreign key (EMPRESA, CODIGO) "
                              "references CLIENTES (EMPRESA, CLI_CODIGO);").arg(i);
        TCaixaComando caixa("Chaves estrangeiras excluídas do DESTINO e ainda não recriadas, guardadas em\r\n"
                            "/home/tecnico/.local/share/Vorel/NewDatabase/chaves-pendentes/destino.txt\r\n"
                            "A próxima importação neste DESTINO as recria.",
                            chaves.join("\r\n"), nullptr);
        medir(caixa);
    } else {
        // The hook receives the dialog that TDialog::Error opens; it measures it while it is shown
        // and returns mrOk as the answer, so the call returns without any user input.
        TDialog::DefinirProximaResposta([&](TCustomMsgDialog& ADialogo) {
            medir(ADialogo);
            return static_cast<int>(mrOk);
        });
        TDialog::Error("Arquivo que não é um banco de dados: o arquivo escolhido não é um banco de dados Firebird "
                       "que este servidor abra.\r\nEscolha o arquivo .fdb correto e clique em \"Iniciar\" "
                       "novamente; nada foi alterado.\r\nBanco de dados de ORIGEM não pôde ser lido: "
                       "/home/tecnico/bancos/origem.fdb\r\n[VorelDB][Phys][FB]file /home/tecnico/bancos/origem.fdb "
                       "is not a valid database",
                       true);
    }
    QCOMPARE(area.size(), QSize(1024, 600));
    QVERIFY2(area.contains(vista), qPrintable(QString("%1x%2").arg(vista.width()).arg(vista.height())));
    QVERIFY2(vista.height() <= CParteMaxima * area.height(), qPrintable(QString::number(vista.height())));
}

// The pending keys' box opens on its plain words alone; "Mostrar comandos" brings the statements
// and the box grows for them, still on the screen; a second press puts them away.
void TCaixaComandoTest::StatementsBehindTheirButtonShowOnlyWhenAsked()
{
    QStringList chaves;
    for (int i = 0; i < 40; ++i)
        chaves << QString("alter table TABELA_%1 add constraint FK_TABELA_%1 foreign key (EMPRESA, CODIGO) "
                          "references CLIENTES (EMPRESA, CLI_CODIGO);").arg(i);
    // Recolhidos makes the box open with its statements hidden behind the btnComandos button.
    TCaixaComando caixa("Faltam 40 chaves estrangeiras no DESTINO.\r\nA próxima importação neste DESTINO cria as "
                        "que faltam.",
                        chaves.join("\r\n"), nullptr, TCaixaComando::TComandos::Recolhidos);
    caixa.show();
    QVERIFY(QTest::qWaitForWindowExposed(&caixa));
    auto* area = caixa.findChild<QPlainTextEdit*>("memComando");
    auto* botao = caixa.findChild<QPushButton*>("btnComandos");
    QVERIFY(botao);
    QCOMPARE(botao->text(), QString("Mostrar comandos"));
    QVERIFY(!area->isVisible());
    // Collapsed height, kept so the growth after the first click can be checked.
    const int fechada = caixa.height();

    QTest::mouseClick(botao, Qt::LeftButton);
    QVERIFY(area->isVisible());
    QCOMPARE(botao->text(), QString("Ocultar comandos"));
    QVERIFY2(caixa.height() > fechada, qPrintable(QString("%1 -> %2").arg(fechada).arg(caixa.height())));
    // Polled, because the grown window's position on the screen may settle only after further
    // events.
    QTRY_VERIFY(caixa.screen()->availableGeometry().contains(
        caixa.geometry().marginsAdded(caixa.windowHandle()->frameMargins())));
    QVERIFY(area->verticalScrollBar()->maximum() > 0);

    QTest::mouseClick(botao, Qt::LeftButton);
    QVERIFY(!area->isVisible());
    QCOMPARE(botao->text(), QString("Mostrar comandos"));
}

int main(int argc, char** argv)
{
    // Set before TAplicacao is constructed, since Qt reads the platform when the application
    // starts; the configuration file path is a string literal joined at compile time.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VOREL_TELA_PEQUENA);
    TAplicacao aplicacao(argc, argv);
    TCaixaComandoTest teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "CaixaComandoTest.moc"
