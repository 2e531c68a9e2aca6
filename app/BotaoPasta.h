#pragma once

#include <QToolButton>

class QAction;
class QLineEdit;

// The folder button inside the right end of a path box. Unlike the line edit's own icon
// buttons it takes the focus from the keyboard, so that Tab reaches it and Enter or Space on it
// open the picker; it shows the focus as the other controls do. It runs the action it is given,
// whose enabled state it follows.
class TBotaoPasta : public QToolButton {
    Q_OBJECT

public:
    TBotaoPasta(QLineEdit* AEdit, QAction* AAcao);

protected:
    bool eventFilter(QObject* AObjeto, QEvent* AEvento) override;
    void keyPressEvent(QKeyEvent* AEvento) override;

private:
    void Posicionar();

    QLineEdit* FEdit;
};
