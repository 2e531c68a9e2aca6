#pragma once

#include <QObject>
#include <QString>

// The picker of a database file: Qt's own dialog, built anew for every choice so that nothing
// of the last one (its selection, its name) is offered again; with everything it shows in
// Portuguese (Qt's translations give the buttons and headers; the type and date columns follow
// here), a file gone by the time it is confirmed reported through the message service, and no
// completer list left over the window once it closes.
class TSeletorArquivo : public QObject {
    Q_OBJECT

public:
    explicit TSeletorArquivo(QWidget* AJanela);

    // Opens on AArquivo when it names a file, otherwise with an empty name in APasta, or, without
    // one, in the folder of the file chosen last, so that Enter never picks a file the operator
    // did not mean. Empty when the operator cancelled.
    QString Escolher(const QString& ATitulo, const QString& AArquivo, const QString& APasta = {});

private:
    QWidget* FJanela;
    QString FPastaUltima;
};
