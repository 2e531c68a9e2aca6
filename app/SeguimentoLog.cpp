#include "SeguimentoLog.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>

TSeguimentoLog::TSeguimentoLog(QPlainTextEdit* ALog) : QObject(ALog), FLog(ALog)
{
    FLog->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    FLog->installEventFilter(this);
    QScrollBar* rolagem = FLog->verticalScrollBar();
    // Whoever moved the view, where it ended says whether the end is followed.
    connect(rolagem, &QScrollBar::valueChanged, this,
            [this, rolagem](int AValor) { FSeguir = AValor >= rolagem->maximum(); });
    connect(rolagem, &QScrollBar::rangeChanged, this, [this, rolagem](int, int AMaximo) {
        if (FSeguir)
            rolagem->setValue(AMaximo);
    });
}

// The text cursor at the end keeps the last line just in view, a line short of the scroll
// bar's end: Ctrl+End goes all the way, and the log follows its end again. Ctrl+Home goes to
// the first line. With Shift, the keys select as usual.
bool TSeguimentoLog::eventFilter(QObject* AObjeto, QEvent* AEvento)
{
    if (AObjeto != FLog || AEvento->type() != QEvent::KeyPress)
        return QObject::eventFilter(AObjeto, AEvento);
    const auto* tecla = static_cast<QKeyEvent*>(AEvento);
    const bool fim = tecla->matches(QKeySequence::MoveToEndOfDocument);
    if (!fim && !tecla->matches(QKeySequence::MoveToStartOfDocument))
        return QObject::eventFilter(AObjeto, AEvento);
    QTextCursor cursor = FLog->textCursor();
    cursor.movePosition(fim ? QTextCursor::End : QTextCursor::Start);
    FLog->setTextCursor(cursor);
    if (fim)
        IrParaFim();
    else
        FLog->verticalScrollBar()->setValue(0);
    return true;
}

void TSeguimentoLog::IrParaFim()
{
    FSeguir = true;
    FLog->verticalScrollBar()->setValue(FLog->verticalScrollBar()->maximum());
}
