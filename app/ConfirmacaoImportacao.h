#pragma once

#include "ContagemPar.h"

#include <QString>

#include <optional>

// The question asked before a run: what it does to each database, with the rows it deletes
// from the destination and copies from the source, and, for a pair that looks swapped, a
// warning in plain words before the question itself.
class TConfirmacaoImportacao {
public:
    TConfirmacaoImportacao() = delete;

    // ALinhas: the pair's business rows; none when they could not be counted, AFalhaContagem
    // then says why.
    static QString Mensagem(const QString& AOrigem, const QString& ADestino,
                            const std::optional<TLinhasPar>& ALinhas, const QString& AFalhaContagem);
};
