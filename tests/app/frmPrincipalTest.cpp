/*
 * Qt Test suite for the main window, driven through a `TJanelaTeste` fixture that gives its
 * controls by name. It checks the designed geometry, texts, focus and Tab order, anchoring on
 * resize, the file pickers, the refusals of Iniciar and Verificar, closing during a run, Enter
 * handling, the smallest size, Qt's own Portuguese texts, and the last pair coming back in a new
 * window. Each test row gets a fresh window that is shown and active, made in `init` and destroyed
 * in `cleanup`. Modal pickers are answered by a zero-delay timer that finds the active modal
 * widget once the blocking call runs its event loop. Message dialogs are answered by callbacks
 * given to `TDialog::DefinirProximaResposta`.
 */
#include "Aplicacao.h"
#include "BancoTeste.h"
#include "Dialog.h"
#include "JanelaTeste.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

class TfrmPrincipalTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ControlsStartAsDesigned_data();
    void ControlsStartAsDesigned();
    void TextsFocusAndTabOrder();
    void AnchorsFollowTheWindowSize_data();
    void AnchorsFollowTheWindowSize();
    void PickerFillsTheBoxAndRemembersTheFile_data();
    void PickerFillsTheBoxAndRemembersTheFile();
    void CancellingThePickerKeepsTheText();
    void IniciarRefusesMissingOrEqualPaths_data();
    void IniciarRefusesMissingOrEqualPaths();
    void ClosingDuringARunAsksFirst_data();
    void ClosingDuringARunAsksFirst();
    void EnterStartsOnlyOnAFocusedCommand_data();
    void EnterStartsOnlyOnAFocusedCommand();
    void SmallestWindowKeepsFieldsButtonAndLogUsable();
    void QtOwnTextsArePortuguese();
    void LastPairIsThereAgainInTheNextSession();

private:
    // The window under test. `init` builds it for each row and `cleanup` drops it, so no row sees
    // another's text, log or size; `LastPairIsThereAgainInTheNextSession` also drops it partway
    // through.
    std::unique_ptr<TJanelaTeste> F;
};

void TfrmPrincipalTest::init()
{
    F = std::make_unique<TJanelaTeste>();
    F->Janela.show();
    // Focus and Tab tests need an active window, so a window that never activates fails here
    // rather than in a later comparison.
    QVERIFY(QTest::qWaitForWindowActive(&F->Janela));
}

void TfrmPrincipalTest::cleanup()
{
    // The responder is cleared after the window goes, because a callback left installed would
    // capture references to locals of a test that has already returned.
    F.reset();
    TDialog::DefinirProximaResposta(TDialog::TResponder());
}

void TfrmPrincipalTest::ControlsStartAsDesigned_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QRect>("geometria");
    // Positions are relative to the central widget at its designed 959 x 701, which
    // `ControlsStartAsDesigned` checks before each row.
    QTest::newRow("edtArquivoOrigem") << "edtArquivoOrigem" << QRect(16, 35, 836, 21);
    QTest::newRow("edtArquivoDestino") << "edtArquivoDestino" << QRect(16, 83, 836, 21);
    QTest::newRow("btnIniciar") << "btnIniciar" << QRect(872, 81, 75, 25);
    QTest::newRow("btnVerificar") << "btnVerificar" << QRect(872, 33, 75, 25);
    QTest::newRow("memInfo") << "memInfo" << QRect(16, 133, 931, 507);
    QTest::newRow("pgbTotal") << "pgbTotal" << QRect(16, 646, 931, 17);
    QTest::newRow("pgbAtual") << "pgbAtual" << QRect(16, 670, 931, 17);
}

void TfrmPrincipalTest::ControlsStartAsDesigned()
{
    QFETCH(QString, nome);
    QFETCH(QRect, geometria);
    // If the client area starts at any other size, the anchored controls move, and every row below
    // would fail for that reason alone.
    QCOMPARE(F->Janela.centralWidget()->size(), QSize(959, 701));
    QCOMPARE(F->Controle(nome.toLatin1().constData())->geometry(), geometria);
}

void TfrmPrincipalTest::TextsFocusAndTabOrder()
{
    QCOMPARE(F->Janela.windowTitle(),
             QString("Vorel NewDatabase (Importação para um banco de dados Vorel novo/limpo)"));
    // The labels fit their text at their places.
    const std::pair<const char*, QPoint> rotulos[] = {{"Label1", {16, 16}}, {"Label2", {16, 64}}};
    for (const auto& [nome, lugar] : rotulos) {
        auto* rotulo = F->Controle<QLabel>(nome);
        QCOMPARE(rotulo->pos(), lugar);
        // Each label is exactly its size hint, so a longer text grows the label instead of being
        // cut off.
        QCOMPARE(rotulo->size(), rotulo->sizeHint());
    }
    QCOMPARE(F->Controle<QLabel>("Label1")->text(), QString("Banco de dados de ORIGEM"));
    QCOMPARE(F->Controle<QLabel>("Label2")->text(), QString("Banco de dados de DESTINO"));
    QCOMPARE(F->Iniciar()->text(), QString("Iniciar"));
    for (QLineEdit* edit : {F->Origem(), F->Destino()}) {
        QVERIFY(edit->isReadOnly());
        QVERIFY(edit->text().isEmpty());
        // An empty box says what it is for and how to fill it.
        QVERIFY2(edit->placeholderText().endsWith(": Enter ou F4 escolhe o arquivo"), qPrintable(edit->placeholderText()));
        // The folder button is looked up by its box's name and comes back as an action. Its icon
        // must give a full 16 x 16 pixmap, so a missing icon fails here.
        QAction* pasta = F->BotaoPasta(edit->objectName().toLatin1().constData());
        QVERIFY(pasta);
        QCOMPARE(pasta->icon().pixmap(16).size(), QSize(16, 16));
    }
    QVERIFY(F->Log()->isReadOnly());
    QVERIFY(F->Log()->toPlainText().isEmpty());
    const QFontInfo fonteLog(F->Log()->font());
    QVERIFY(fonteLog.fixedPitch());
    QCOMPARE(F->Log()->font().pointSize(), 12);
    QCOMPARE(F->Total()->Posicao(), 0);
    QCOMPARE(F->Atual()->Posicao(), 0);

    // The work starts at the source's file; Tab goes as the eye reads, each box with its folder
    // button, and comes round again.
    QCOMPARE(QApplication::focusWidget(), F->Origem());
    // The last entry comes back to the source box, which proves the cycle wraps around. Shift+Tab
    // from there then lands on the log, the control before it.
    const char* esperados[] = {"btnPastaOrigem", "edtArquivoDestino", "btnPastaDestino", "btnVerificar",
                               "btnIniciar", "tabVista", "memInfo", "edtArquivoOrigem"};
    for (const char* proximo : esperados) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), F->Controle(proximo));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), F->Log());
}

void TfrmPrincipalTest::AnchorsFollowTheWindowSize_data()
{
    // The window grows by 241 x 199 and then shrinks to 600 x 400 (by -359 x -301).
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QRect>("maior");
    QTest::addColumn<QRect>("menor");
    // Traced from the designed 836 width: 836 + 241 = 1077 when larger, and 836 - 359 = 477 when
    // smaller. The x stays 16 because the box is anchored left and right.
    QTest::newRow("edtArquivoOrigem") << "edtArquivoOrigem" << QRect(16, 35, 1077, 21) << QRect(16, 35, 477, 21);
    // The buttons keep their size and follow the right edge: 872 + 241 = 1113, and 872 - 359 =
    // 513.
    QTest::newRow("btnIniciar") << "btnIniciar" << QRect(1113, 81, 75, 25) << QRect(513, 81, 75, 25);
    QTest::newRow("btnVerificar") << "btnVerificar" << QRect(1113, 33, 75, 25) << QRect(513, 33, 75, 25);
    // The log stretches both ways. Its height goes 507 + 199 = 706 when larger and 507 - 301 = 206
    // when smaller, while the progress bars below it move by the same 199 or -301 (for example 646
    // → 845 or 345).
    QTest::newRow("memInfo") << "memInfo" << QRect(16, 133, 1172, 706) << QRect(16, 133, 572, 206);
    QTest::newRow("pgbTotal") << "pgbTotal" << QRect(16, 845, 1172, 17) << QRect(16, 345, 572, 17);
    QTest::newRow("pgbAtual") << "pgbAtual" << QRect(16, 869, 1172, 17) << QRect(16, 369, 572, 17);
}

void TfrmPrincipalTest::AnchorsFollowTheWindowSize()
{
    QFETCH(QString, nome);
    QFETCH(QRect, maior);
    QFETCH(QRect, menor);
    QWidget* controle = F->Controle(nome.toLatin1().constData());
    F->Janela.resize(1200, 900);
    // The resize may reach the layout only after events are processed, so this waits for the new
    // size before any geometry is read.
    QTRY_COMPARE(F->Janela.centralWidget()->size(), QSize(1200, 900));
    QCOMPARE(controle->geometry(), maior);
    F->Janela.resize(600, 400);
    QTRY_COMPARE(F->Janela.centralWidget()->size(), QSize(600, 400));
    QCOMPARE(controle->geometry(), menor);
}

void TfrmPrincipalTest::PickerFillsTheBoxAndRemembersTheFile_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("origem") << "edtArquivoOrigem" << "Selecione o Arquivo de Origem";
    QTest::newRow("destino") << "edtArquivoDestino" << "Selecione o Arquivo de Destino";
}

void TfrmPrincipalTest::PickerFillsTheBoxAndRemembersTheFile()
{
    QFETCH(QString, edit);
    QFETCH(QString, titulo);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("banco.fdb");
    // Opening for writing creates an empty file, so the picker has a real file to select. The
    // temporary folder removes it when the test ends.
    QFile(arquivo).open(QIODevice::WriteOnly);

    QString tituloVisto;
    QStringList filtros;
    QStringList oferecidos;
    // Each call schedules one zero-delay callback that runs inside the modal picker's loop once
    // `trigger` opens it. The callback records the title, the filters and the preselected files,
    // then accepts with the file or cancels. The reference captures stay valid because the
    // comparisons after `trigger` rely on the picker having already closed.
    auto responder = [&](bool aceitar) {
        QTimer::singleShot(0, [&, aceitar] {
            auto* seletor = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(seletor);
            tituloVisto = seletor->windowTitle();
            filtros = seletor->nameFilters();
            oferecidos = seletor->selectedFiles();
            if (aceitar) {
                seletor->selectFile(arquivo);
                // `accept` is invoked through the meta-object, the way the dialog's own button
                // would reach it.
                QMetaObject::invokeMethod(seletor, "accept");
            } else {
                seletor->reject();
            }
        });
    };
    QAction* botao = F->BotaoPasta(edit.toLatin1().constData());
    responder(true);
    botao->trigger();
    QCOMPARE(tituloVisto, titulo);
    QCOMPARE(filtros, QStringList{"Firebird (*.fdb)"});
    QCOMPARE(F->Controle<QLineEdit>(edit.toLatin1().constData())->text(), arquivo);

    responder(false);
    botao->trigger();
    // On the second opening the picker preselects the file accepted before, which shows the choice
    // is remembered.
    QCOMPARE(oferecidos, QStringList{arquivo});
}

void TfrmPrincipalTest::CancellingThePickerKeepsTheText()
{
    F->Origem()->setText("/dados/anterior.fdb");
    QTimer::singleShot(0, [] {
        auto* seletor = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(seletor);
        // Escape goes through the picker's own key handling, not a direct `reject`, and the box
        // must keep its earlier text.
        QTest::keyClick(seletor, Qt::Key_Escape);
    });
    F->BotaoPasta("edtArquivoOrigem")->trigger();
    QCOMPARE(F->Origem()->text(), QString("/dados/anterior.fdb"));
}

void TfrmPrincipalTest::IniciarRefusesMissingOrEqualPaths_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("both empty") << "" << "" << "Banco de dados de ORIGEM não foi informado.";
    QTest::newRow("destination empty") << "/dados/a.fdb" << "" << "Banco de dados de DESTINO não foi informado.";
    QTest::newRow("same file") << "/dados/a.fdb" << "/dados/a.fdb"
                               << "Banco de dados de ORIGEM e DESTINO não podem ser iguais.";
    // "{pasta}" is a folder of the test's own, where a.fdb exists and link.fdb points to it.
    QTest::newRow("same file through a symbolic link")
        << "{pasta}/a.fdb" << "{pasta}/link.fdb" << "Banco de dados de ORIGEM e DESTINO não podem ser iguais.";
}

void TfrmPrincipalTest::IniciarRefusesMissingOrEqualPaths()
{
    QFETCH(QString, origem);
    QFETCH(QString, destino);
    QFETCH(QString, mensagem);
    QTemporaryDir pasta;
    QFile(pasta.filePath("a.fdb")).open(QIODevice::WriteOnly);
    // Creates a symbolic link to `a.fdb`, so the last row gives two different path strings for the
    // same file. The rows without `{pasta}` are unaffected by the two `replace` calls.
    QVERIFY(QFile::link(pasta.filePath("a.fdb"), pasta.filePath("link.fdb")));
    origem.replace("{pasta}", pasta.path());
    destino.replace("{pasta}", pasta.path());
    F->Origem()->setText(origem);
    F->Destino()->setText(destino);
    F->Log()->setPlainText("linha da execução anterior");

    // Refused at once, before any question; "Verificar" validates the same way.
    for (QPushButton* botao : {F->Iniciar(), F->Verificar()}) {
        QString vista;
        QString tituloVisto;
        bool comandosDesativados = false;
        // The callback runs while the refusal is on screen. It records what the window looks like
        // at that moment: Iniciar relabelled "Parar" and the other commands and folder buttons
        // disabled.
        TDialog::DefinirProximaResposta([&](TCustomMsgDialog& dialogo) {
            vista = dialogo.Mensagem();
            tituloVisto = dialogo.Titulo();
            // "Iniciar" is the command's stop meanwhile.
            comandosDesativados = F->Iniciar()->text() == "Parar" && !F->Verificar()->isEnabled() &&
                                  !F->BotaoPasta("edtArquivoOrigem")->isEnabled() &&
                                  !F->BotaoPasta("edtArquivoDestino")->isEnabled();
            return int(mrOk);
        });
        QVERIFY(F->Executar(botao));
        QCOMPARE(vista, mensagem);
        QCOMPARE(tituloVisto, QString("Atenção"));
        QVERIFY(comandosDesativados);
        // Once the message is dismissed, both commands are enabled again.
        QVERIFY(F->Iniciar()->isEnabled());
        QVERIFY(F->Verificar()->isEnabled());
        // The refusal is the command's log, under the pair it concerns, and is kept.
        const QStringList linhas = F->LinhasLog();
        // The expected log has five lines: the pair under test at indexes 1 and 2, the refusal at
        // 3, and the saved-log notice at 4.
        QCOMPARE(linhas.size(), 5);
        QVERIFY2(linhas[1].endsWith(" - ORIGEM: " + origem), qPrintable(linhas[1]));
        QVERIFY2(linhas[2].endsWith(" - DESTINO: " + destino), qPrintable(linhas[2]));
        QVERIFY2(linhas[3].endsWith(" - " + mensagem), qPrintable(linhas[3]));
        QVERIFY2(linhas[4].contains(" - Log gravado em "), qPrintable(linhas[4]));
    }
}

// The refusal's message holds the run open, so the window is closed while it is under way.
void TfrmPrincipalTest::ClosingDuringARunAsksFirst_data()
{
    QTest::addColumn<int>("resposta");
    QTest::newRow("no keeps the window") << int(mrNo);
    QTest::newRow("yes closes it after the run") << int(mrYes);
}

void TfrmPrincipalTest::ClosingDuringARunAsksFirst()
{
    QFETCH(int, resposta);
    QString pergunta;
    bool aberta = true;
    // With both paths empty, the run's first dialog is the refusal. While it holds the run open,
    // this callback installs the answer for the close confirmation and then asks the window to
    // close.
    TDialog::DefinirProximaResposta([&](TCustomMsgDialog&) {
        TDialog::DefinirProximaResposta([&](TCustomMsgDialog& confirmacao) {
            pergunta = confirmacao.Titulo();
            return resposta;
        });
        F->Janela.close();
        // Right after the close request the window is still visible in both rows. With "yes", it
        // closes only after `ExecutarIniciar` has finished.
        aberta = F->Janela.isVisible();
        return int(mrOk);
    });
    QVERIFY(F->ExecutarIniciar());
    QCOMPARE(pergunta, QString("Confirme"));
    QVERIFY(aberta);
    // After the run, the window is still open only when the answer was "no".
    QCOMPARE(F->Janela.isVisible(), resposta == mrNo);
}

void TfrmPrincipalTest::EnterStartsOnlyOnAFocusedCommand_data()
{
    QTest::addColumn<QString>("foco");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<bool>("inicia");
    QTest::newRow("Return on Iniciar") << "btnIniciar" << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter on Iniciar") << "btnIniciar" << int(Qt::Key_Enter) << true;
    QTest::newRow("Space on Iniciar") << "btnIniciar" << int(Qt::Key_Space) << true;
    QTest::newRow("Return on Verificar") << "btnVerificar" << int(Qt::Key_Return) << true;
    QTest::newRow("Return in the log") << "memInfo" << int(Qt::Key_Return) << false;
}

// Without paths, a started command shows its refusal at once.
void TfrmPrincipalTest::EnterStartsOnlyOnAFocusedCommand()
{
    QFETCH(QString, foco);
    QFETCH(int, tecla);
    QFETCH(bool, inicia);
    QWidget* controle = F->Controle(foco.toLatin1().constData());
    controle->setFocus();
    // The key is sent to the control that already has the focus, so the test covers the
    // focused-command rule rather than a default button.
    QCOMPARE(QApplication::focusWidget(), controle);

    QString vista;
    TDialog::DefinirProximaResposta([&](TCustomMsgDialog& dialogo) {
        vista = dialogo.Mensagem();
        return int(mrOk);
    });
    QSignalSpy fim(&F->Janela, &TfrmPrincipal::ExecucaoTerminada);
    QTest::keyClick(controle, Qt::Key(tecla));
    // The signal may already have fired during `keyClick`, because the refusal is answered
    // synchronously. In that case the count is checked first, which avoids waiting for a second
    // emission.
    if (inicia)
        QVERIFY(fim.count() == 1 || fim.wait(10000));
    else
        QVERIFY(!fim.wait(200));
    // The refusal text appears only when a command really started; otherwise no dialog was shown
    // and `vista` stays empty.
    QCOMPARE(vista, inicia ? QString("Banco de dados de ORIGEM não foi informado.") : QString());
}

void TfrmPrincipalTest::SmallestWindowKeepsFieldsButtonAndLogUsable()
{
    F->Janela.resize(100, 100);
    QWidget* cliente = F->Janela.centralWidget();
    // The window cannot go down to 100 x 100; it stops at the central widget's minimum size, which
    // must be smaller than the designed one.
    QTRY_COMPARE(cliente->size(), cliente->minimumSize());
    QVERIFY(cliente->width() < 959 && cliente->height() < 701);
    // The smallest window still fits a small screen.
    QVERIFY(F->Janela.frameGeometry().width() <= 800 && F->Janela.frameGeometry().height() <= 600);

    const QRect area = cliente->rect();
    // Every working control, including both progress bars, must lie wholly inside the client area
    // at the smallest size.
    for (QWidget* controle : std::initializer_list<QWidget*>{F->Origem(), F->Destino(), F->Iniciar(), F->Log(),
                                                             F->Total(), F->Atual()})
        QVERIFY2(area.contains(controle->geometry()), qPrintable(controle->objectName()));
    for (QLineEdit* edit : {F->Origem(), F->Destino()}) {
        QVERIFY(edit->width() >= 300);
        // Each box ends to the left of the Iniciar button, so the two never overlap.
        QVERIFY(edit->geometry().right() < F->Iniciar()->x());
    }
    QCOMPARE(F->Iniciar()->size(), QSize(75, 25));
    QVERIFY(F->Log()->y() > F->Destino()->geometry().bottom());
    QVERIFY(F->Total()->y() > F->Log()->geometry().bottom());
    QVERIFY(F->Atual()->y() > F->Total()->geometry().bottom());
    // Integer division counts only whole lines. For example, a 100 px viewport with a 19 px line
    // spacing gives 5, which just passes.
    const int linhasVisiveis = F->Log()->viewport()->height() / QFontMetrics(F->Log()->font()).lineSpacing();
    QVERIFY2(linhasVisiveis >= 5, qPrintable(QString::number(linhasVisiveis)));
}

// The file picker and the log's context menu are Qt's own; they speak Portuguese too.
void TfrmPrincipalTest::QtOwnTextsArePortuguese()
{
    QStringList rotulos;
    QStringList botoes;
    QTimer::singleShot(0, [&] {
        auto* seletor = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(seletor);
        // These are the object names Qt gives the file dialog's own labels. Reading them shows
        // whether its translation is loaded.
        for (const char* nome : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            rotulos << seletor->findChild<QLabel*>(nome)->text();
        for (QAbstractButton* botao : seletor->findChild<QDialogButtonBox*>()->buttons())
            botoes << botao->text();
        seletor->reject();
    });
    F->BotaoPasta("edtArquivoOrigem")->trigger();
    QCOMPARE(rotulos, (QStringList{"Procurar em:", "&Nome do arquivo:", "Arquivos do tipo:"}));
    // The buttons are sorted so the check does not depend on the order in which the button box
    // lays them out.
    botoes.sort();
    QCOMPARE(botoes, (QStringList{"&Abrir", "Cancelar"}));

    // Qt hands the caller ownership of the standard context menu, so the `unique_ptr` deletes it.
    std::unique_ptr<QMenu> menu(F->Log()->createStandardContextMenu());
    QStringList itens;
    for (const QAction* acao : menu->actions())
        if (!acao->isSeparator())
            itens << acao->text().section('\t', 0, 0);
    // With the log read-only, its menu offers only copying and selecting.
    QCOMPARE(itens, (QStringList{"&Copiar", "Selecionar tudo"}));
}

// The files chosen last are in their boxes when the tool starts again; a file gone since is not.
void TfrmPrincipalTest::LastPairIsThereAgainInTheNextSession()
{
    QTemporaryDir pasta;
    const QString origem = pasta.filePath("origem.fdb");
    const QString destino = pasta.filePath("destino.fdb");
    for (const QString& arquivo : {origem, destino})
        QFile(arquivo).open(QIODevice::WriteOnly);
    for (const auto& [edit, arquivo] : {std::pair{"edtArquivoOrigem", origem}, std::pair{"edtArquivoDestino", destino}}) {
        QTimer::singleShot(0, [arquivo] {
            auto* seletor = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(seletor);
            seletor->selectFile(arquivo);
            QMetaObject::invokeMethod(seletor, "accept");
        });
        // Both files are chosen through the pickers, the same way a user fills the boxes.
        F->BotaoPasta(edit)->trigger();
    }
    // The first window is gone before the next one is built, as if the tool had been started
    // again.
    F.reset();

    // Built directly and never shown; the boxes are checked straight after construction.
    auto segunda = std::make_unique<TfrmPrincipal>();
    QCOMPARE(segunda->findChild<QLineEdit*>("edtArquivoOrigem")->text(), origem);
    QCOMPARE(segunda->findChild<QLineEdit*>("edtArquivoDestino")->text(), destino);
    // The tooltip also carries the full path.
    QCOMPARE(segunda->findChild<QLineEdit*>("edtArquivoDestino")->toolTip(), destino);
    segunda.reset();

    // With the destination file deleted, the next window fills only the source box.
    QVERIFY(QFile::remove(destino));
    TfrmPrincipal terceira;
    QCOMPARE(terceira.findChild<QLineEdit*>("edtArquivoOrigem")->text(), origem);
    QCOMPARE(terceira.findChild<QLineEdit*>("edtArquivoDestino")->text(), QString());
}

int main(int argc, char** argv)
{
    // What the window keeps per user goes with this process's test folder.
    TBancoTeste::Pasta();
    TAplicacao aplicacao(argc, argv);
    TfrmPrincipalTest teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "frmPrincipalTest.moc"
