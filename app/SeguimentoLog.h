#pragma once

#include <QObject>

class QPlainTextEdit;

// Keeps the log's newest line in view for as long as the operator has not scrolled back from
// it: as lines come in, and when the log's size changes (a resize rewraps its lines and moves
// its end). Scrolled back, the log stays where the operator put it until he returns to its end
// (Ctrl+End, the scroll bar, the mouse wheel). The keys that move through a document (Ctrl+Home,
// Ctrl+End, Page Up, Page Down, the arrows) move through the log too.
class TSeguimentoLog : public QObject {
    Q_OBJECT

public:
    explicit TSeguimentoLog(QPlainTextEdit* ALog);

    bool SeguindoFim() const noexcept { return FSeguir; }
    // Puts the end in view and follows it again (the error line of a failure must be seen).
    void IrParaFim();

protected:
    bool eventFilter(QObject* AObjeto, QEvent* AEvento) override;

private:
    QPlainTextEdit* FLog;
    bool FSeguir = true;
};
