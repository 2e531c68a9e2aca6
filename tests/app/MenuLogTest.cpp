#include "Dialog.h"
#include "MenuLog.h"
#include "SeguimentoLog.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

// The log's context menu keeps Qt's own entries and adds the saving of the log as shown; the
// log follows its end while in view.
class TMenuLogTest : public QObject {
    Q_OBJECT

private slots:
    void MenuOffersSavingOnlyAnUnemptyLog();
    void SavedFileHoldsEveryDisplayLine();
    void AFolderThatCannotTakeTheFileIsTold();
    void SavingProposesTheKeptLogsNameAndSaysWhereItWent();
    void LogFollowsItsEndThroughAResizeUntilScrolledBack();
};

void TMenuLogTest::MenuOffersSavingOnlyAnUnemptyLog()
{
    QPlainTextEdit log;
    TMenuLog menuLog(&log);
    QCOMPARE(log.contextMenuPolicy(), Qt::CustomContextMenu);
    for (const bool comTexto : {false, true}) {
        if (comTexto)
            log.appendPlainText(QStringLiteral("10:00:00 - Importação concluída."));
        std::unique_ptr<QMenu> menu(menuLog.CriarMenu());
        auto* salvar = menu->findChild<QAction*>(QStringLiteral("actSalvarLog"));
        QVERIFY(salvar);
        QCOMPARE(salvar->text(), QString::fromUtf8(TMenuLog::TextoSalvar));
        QCOMPARE(salvar->isEnabled(), comTexto);
        QVERIFY(menu->actions().size() > 2); // Qt's own entries come first
    }
}

void TMenuLogTest::SavedFileHoldsEveryDisplayLine()
{
    QTemporaryDir pasta;
    QPlainTextEdit log;
    log.appendPlainText(QStringLiteral("10:00:00 - Ocorreu um erro: \nSão Paulo"));
    log.appendPlainText(QStringLiteral("10:00:01 - Log gravado em /tmp/x.log."));
    const QString caminho = pasta.filePath(QStringLiteral("log.txt"));
    QCOMPARE(TMenuLog::Gravar(&log, caminho), QString());
    QFile arquivo(caminho);
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(arquivo.readAll()),
             QStringLiteral("10:00:00 - Ocorreu um erro: \nSão Paulo\n"
                            "10:00:01 - Log gravado em /tmp/x.log.\n"));
}

void TMenuLogTest::AFolderThatCannotTakeTheFileIsTold()
{
    QTemporaryDir pasta;
    QPlainTextEdit log;
    log.appendPlainText(QStringLiteral("linha"));
    QVERIFY(!TMenuLog::Gravar(&log, pasta.filePath(QStringLiteral("falta/log.txt"))).isEmpty());
}

// "Salvar log..." offers the name of the file the log was kept in; once saved, a message says
// where. The next save opens in the folder saved to.
void TMenuLogTest::SavingProposesTheKeptLogsNameAndSaysWhereItWent()
{
    QTemporaryDir pasta;
    QPlainTextEdit log;
    log.appendPlainText(QStringLiteral("10:00:00 - Importação concluída."));
    TMenuLog menuLog(&log);
    menuLog.DefinirNomeProposto([] { return QStringLiteral("2026-12-01_100000_destino.log"); });
    QStringList propostos;
    QStringList pastas;
    QString mensagem;
    QString destino;
    for (int vez = 0; vez < 2; ++vez) {
        destino = pasta.filePath(QStringLiteral("salvo-%1.log").arg(vez));
        QTimer::singleShot(0, [&] {
            auto* seletor = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(seletor);
            propostos << seletor->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            pastas << seletor->directory().absolutePath();
            seletor->selectFile(destino);
            QMetaObject::invokeMethod(seletor, "accept");
        });
        TDialog::DefinirProximaResposta([&mensagem](TCustomMsgDialog& ADialogo) {
            mensagem = ADialogo.Mensagem();
            return static_cast<int>(mrOk);
        });
        std::unique_ptr<QMenu> menu(menuLog.CriarMenu());
        menu->findChild<QAction*>(QStringLiteral("actSalvarLog"))->trigger();
        QCOMPARE(mensagem, QStringLiteral("Log salvo em %1.").arg(destino));
    }
    QCOMPARE(propostos, (QStringList{"2026-12-01_100000_destino.log", "2026-12-01_100000_destino.log"}));
    QCOMPARE(pastas.value(1), QDir(pasta.path()).absolutePath());
    QFile arquivo(destino);
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(arquivo.readAll()), QStringLiteral("10:00:00 - Importação concluída.\n"));
}

// The newest line stays in view as lines come in and when a narrower log rewraps them; once
// scrolled back, the log stays put, resize or not, until Ctrl+End brings it to its end again;
// Ctrl+Home goes to the start.
void TMenuLogTest::LogFollowsItsEndThroughAResizeUntilScrolledBack()
{
    QPlainTextEdit log;
    log.setReadOnly(true);
    log.resize(600, 200);
    TSeguimentoLog seguimento(&log);
    log.show();
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    QScrollBar* rolagem = log.verticalScrollBar();
    const auto acrescentar = [&log](int ALinhas) {
        for (int i = 0; i < ALinhas; ++i)
            log.appendPlainText(QStringLiteral("10:00:00 - ") + QString(150, QLatin1Char('x')));
    };
    const auto noFim = [rolagem] { return rolagem->maximum() > 0 && rolagem->value() == rolagem->maximum(); };

    acrescentar(60);
    QVERIFY(noFim());
    // Narrower and wider: the lines wrap anew and the end moves.
    for (int largura : {300, 500, 250}) {
        log.resize(largura, 200);
        QTest::qWait(50);
        QVERIFY2(noFim(), qPrintable(QString("%1: %2 de %3").arg(largura).arg(rolagem->value()).arg(rolagem->maximum())));
        acrescentar(1);
        QVERIFY(noFim());
    }

    rolagem->setValue(10);
    const int primeira = log.cursorForPosition(QPoint(1, 1)).blockNumber();
    acrescentar(5);
    log.resize(500, 150);
    QTest::qWait(50);
    QVERIFY(!noFim());
    QVERIFY(!seguimento.SeguindoFim());
    QCOMPARE(log.cursorForPosition(QPoint(1, 1)).blockNumber(), primeira);

    log.setFocus();
    QTest::keyClick(&log, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(noFim());
    acrescentar(5);
    QVERIFY(noFim());
    QTest::keyClick(&log, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(rolagem->value(), 0);
}

QTEST_MAIN(TMenuLogTest)
#include "MenuLogTest.moc"
