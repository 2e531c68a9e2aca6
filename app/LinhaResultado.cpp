/*
 * This label shows one line. Mostrar turns CR LF into breaks and folds the breaks into blanks for
 * the line. The tooltip keeps the breaks as HTML. paintEvent draws the elided text itself.
 */
#include "LinhaResultado.h"

#include <QPainter>
#include <QStyle>

TLinhaResultado::TLinhaResultado(QWidget* AParent) : QLabel(AParent)
{
    setTextFormat(Qt::PlainText);
}

void TLinhaResultado::Mostrar(const QString& ATexto)
{
    QString linhas = ATexto;
    linhas.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // For example, "a\r\n  b" shows as "a b".
    setText(QString(linhas).replace('\n', ' ').simplified());
    // As rich text the tooltip wraps its long lines instead of running off the screen.
    setToolTip(QStringLiteral("<p>%1</p>").arg(linhas.trimmed().toHtmlEscaped().replace('\n', QStringLiteral("<br>"))));
}

void TLinhaResultado::Limpar()
{
    clear();
    setToolTip(QString());
}

QString TLinhaResultado::TextoVisivel() const
{
    // The text is elided to the contents rectangle's width, and text() itself is left whole.
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void TLinhaResultado::paintEvent(QPaintEvent*)
{
    QPainter pintor(this);
    style()->drawItemText(&pintor, contentsRect(), static_cast<int>(alignment()), palette(), isEnabled(),
                          TextoVisivel(), foregroundRole());
}
