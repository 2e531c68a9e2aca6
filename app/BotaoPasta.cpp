#include "BotaoPasta.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Room for the 16-pixel picture and the focus frame around it.
constexpr int CLargura = 22;

} // namespace

TBotaoPasta::TBotaoPasta(QLineEdit* AEdit, QAction* AAcao) : QToolButton(AEdit), FEdit(AEdit)
{
    setDefaultAction(AAcao);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::ArrowCursor);
    // The path's text never runs under the button.
    FEdit->setTextMargins(0, 0, CLargura, 0);
    FEdit->installEventFilter(this);
    Posicionar();
}

bool TBotaoPasta::eventFilter(QObject* AObjeto, QEvent* AEvento)
{
    if (AObjeto == FEdit && AEvento->type() == QEvent::Resize)
        Posicionar();
    return QToolButton::eventFilter(AObjeto, AEvento);
}

// A tool button answers Space only; Enter is what a keyboard user presses first.
void TBotaoPasta::keyPressEvent(QKeyEvent* AEvento)
{
    if ((AEvento->key() == Qt::Key_Return || AEvento->key() == Qt::Key_Enter) &&
        (AEvento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        AEvento->accept();
        if (isEnabled())
            click();
        return;
    }
    QToolButton::keyPressEvent(AEvento);
}

void TBotaoPasta::Posicionar()
{
    const int altura = FEdit->height() - 4;
    setGeometry(FEdit->width() - CLargura - 1, 2, CLargura, altura);
}
