#pragma once

#include <QLabel>

// The last command's result in one line beside the log's tabs: a text longer than the room
// ends in "…", and the whole text, its line breaks kept and long lines wrapped, is the tooltip.
// text() stays the whole line.
class TLinhaResultado : public QLabel {
    Q_OBJECT

public:
    explicit TLinhaResultado(QWidget* AParent = nullptr);

    // The line (the breaks of a text of several lines become blanks) and the tooltip.
    void Mostrar(const QString& ATexto);
    void Limpar();
    // What the room shows of the line.
    QString TextoVisivel() const;

protected:
    void paintEvent(QPaintEvent* AEvento) override;
};
