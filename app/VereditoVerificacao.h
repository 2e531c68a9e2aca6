#pragma once

#include "ProblemaVerificacao.h"

#include <QColor>
#include <QString>

#include <vector>

// What the check's result line adds to its totals, so that it stands out from the log's many
// lines and says what to do next: errors to correct before any run, warnings to read first,
// or the way clear; in the colour of each.
struct TVereditoVerificacao {
    QString Conselho;
    QColor Cor;

    static TVereditoVerificacao De(const std::vector<TProblemaVerificacao>& AProblemas);
};
