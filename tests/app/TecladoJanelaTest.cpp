#include "Aplicacao.h"
#include "BancoTeste.h"
#include "CaixaMensagem.h"
#include "Dialog.h"
#include "JanelaTeste.h"

#include <QFileDialog>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>

// The window driven from the keyboard alone, as a technician without a mouse meets it: every
// control in reach of Tab, the pickers opened from the keys, a whole run started and its summary
// reached.
class TTecladoJanelaTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void KeysOpenThePickerFromTheBoxAndItsButton_data();
    void KeysOpenThePickerFromTheBoxAndItsButton();
    void KeyboardAloneRunsAPairAndReachesTheSummary();
};

namespace {

QWidget* Foco()
{
    return QApplication::focusWidget();
}

QString NomeFoco()
{
    return Foco() ? Foco()->objectName() : QStringLiteral("(nenhum)");
}

// Once the picker is up and has the focus, types the full path where the picker put the focus
// (its name box) and confirms it with Enter, as a technician who pastes a path does. ATitulo
// gets the picker's title, AFoco the control that had the focus as it opened. A picker left
// open is closed, so that a failure never hangs the test.
void DigitarNoSeletor(const QString& ACaminho, QString* ATitulo, QString* AFoco)
{
    QTimer::singleShot(0, [ACaminho, ATitulo, AFoco] {
        auto* seletor = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!seletor)
            return;
        const bool comFoco = QTest::qWaitFor([seletor] { return Foco() && seletor->isAncestorOf(Foco()); }, 5000);
        *ATitulo = seletor->windowTitle();
        *AFoco = comFoco ? NomeFoco() : QStringLiteral("(fora do seletor)");
        if (*AFoco == "fileNameEdit") {
            QTest::keyClicks(Foco(), ACaminho);
            QTest::keyClick(Foco(), Qt::Key_Return);
        }
        if (seletor->isVisible())
            seletor->reject();
    });
}

void Tab(int AVezes = 1)
{
    for (int i = 0; i < AVezes; ++i)
        QTest::keyClick(Foco(), Qt::Key_Tab);
}

} // namespace

void TTecladoJanelaTest::init()
{
    TCaixaMensagem::DefinirObservador([](const QString&) {});
}

void TTecladoJanelaTest::cleanup()
{
    TCaixaMensagem::DefinirObservador(nullptr);
    TDialog::DefinirProximaResposta(TDialog::TResponder());
}

void TTecladoJanelaTest::KeysOpenThePickerFromTheBoxAndItsButton_data()
{
    QTest::addColumn<QString>("controle");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("titulo");
    const QString origem = "Selecione o Arquivo de Origem";
    const QString destino = "Selecione o Arquivo de Destino";
    QTest::newRow("Return in the source's box") << "edtArquivoOrigem" << int(Qt::Key_Return) << origem;
    QTest::newRow("keypad Enter in the destination's box") << "edtArquivoDestino" << int(Qt::Key_Enter) << destino;
    QTest::newRow("F4 in the source's box") << "edtArquivoOrigem" << int(Qt::Key_F4) << origem;
    QTest::newRow("F4 in the destination's box") << "edtArquivoDestino" << int(Qt::Key_F4) << destino;
    QTest::newRow("Return on the source's folder button") << "btnPastaOrigem" << int(Qt::Key_Return) << origem;
    QTest::newRow("Space on the destination's folder button") << "btnPastaDestino" << int(Qt::Key_Space) << destino;
}

// The picker takes a typed path; what it confirms goes into the box the keys came from.
void TTecladoJanelaTest::KeysOpenThePickerFromTheBoxAndItsButton()
{
    QFETCH(QString, controle);
    QFETCH(int, tecla);
    QFETCH(QString, titulo);
    TBancoTeste banco("teclado-seletor");
    const QString caminho = QString::fromStdString(banco.Caminho());
    TJanelaTeste f;
    f.Janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.Janela));
    QWidget* alvo = f.Controle(controle.toLatin1().constData());
    alvo->setFocus();
    QCOMPARE(Foco(), alvo);

    QString tituloVisto;
    QString focoVisto;
    DigitarNoSeletor(caminho, &tituloVisto, &focoVisto);
    QTest::keyClick(alvo, Qt::Key(tecla));

    QCOMPARE(tituloVisto, titulo);
    QCOMPARE(focoVisto, QString("fileNameEdit"));
    QLineEdit* caixa = titulo == "Selecione o Arquivo de Origem" ? f.Origem() : f.Destino();
    QCOMPARE(caixa->text(), caminho);
    QLineEdit* outra = caixa == f.Origem() ? f.Destino() : f.Origem();
    QCOMPARE(outra->text(), QString());
}

// From the window's first focus to the summary of a finished run, with keys only: the
// confirmation's "Sim" is the one answer given through the message service's hook.
void TTecladoJanelaTest::KeyboardAloneRunsAPairAndReachesTheSummary()
{
    TBancoTeste origem("teclado-origem");
    TBancoTeste destino("teclado-destino");
    destino.ExecutarScript("update EMPRESAS set NOME = NOME || '.';");
    TJanelaTeste f;
    f.Janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.Janela));
    QCOMPARE(Foco(), f.Origem());

    QString titulo;
    QString focoVisto;
    DigitarNoSeletor(QString::fromStdString(origem.Caminho()), &titulo, &focoVisto);
    QTest::keyClick(Foco(), Qt::Key_Return);
    QCOMPARE(focoVisto, QString("fileNameEdit"));
    QCOMPARE(f.Origem()->text(), QString::fromStdString(origem.Caminho()));
    // Back where it was once the window is active again (the offscreen platform has no window
    // manager to give it back the activation).
    f.Janela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.Janela));
    QCOMPARE(Foco(), f.Origem());

    Tab(2);
    QCOMPARE(Foco(), f.Destino());
    DigitarNoSeletor(QString::fromStdString(destino.Caminho()), &titulo, &focoVisto);
    QTest::keyClick(Foco(), Qt::Key_F4);
    QCOMPARE(titulo, QString("Selecione o Arquivo de Destino"));
    f.Janela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.Janela));
    QCOMPARE(Foco(), f.Destino());
    QCOMPARE(f.Destino()->text(), QString::fromStdString(destino.Caminho()));

    Tab(3);
    QCOMPARE(Foco(), f.Iniciar());
    QString pergunta;
    TDialog::DefinirProximaResposta([&pergunta](TCustomMsgDialog& ADialogo) {
        pergunta = ADialogo.Mensagem();
        return int(mrYes);
    });
    QSignalSpy fim(&f.Janela, &TfrmPrincipal::ExecucaoTerminada);
    QTest::keyClick(Foco(), Qt::Key_Return);
    QVERIFY(fim.count() == 1 || fim.wait(300000));
    QVERIFY2(pergunta.startsWith("A importação vai alterar os dois bancos de dados:"), qPrintable(pergunta));
    QVERIFY2(f.LinhasLog().filter(" - Importação concluída.").size() == 1, qPrintable(f.Log()->toPlainText()));

    // Ctrl+Tab goes to the summary and back, wherever the focus is.
    auto* vistas = f.Controle<QTabBar>("tabVista");
    auto* resumo = f.Controle<QTableWidget>("grdResumo");
    QTest::keyClick(Foco(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(vistas->currentIndex(), 1);
    QVERIFY(resumo->isVisible());
    QVERIFY(resumo->rowCount() > 0);
    QTest::keyClick(Foco(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(vistas->currentIndex(), 0);
    QVERIFY(f.Log()->isVisible());
}

int main(int argc, char** argv)
{
    TBancoTeste::Pasta();
    TAplicacao aplicacao(argc, argv);
    TTecladoJanelaTest teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "TecladoJanelaTest.moc"
