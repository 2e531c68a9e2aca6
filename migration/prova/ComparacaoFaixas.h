#pragma once

#include "ProvaAntecipada.h"
#include "TabelaProva.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TConexao;

// One side of a table read by ranges of its rows' places (TTabelaProva::SQLFaixasLugar), in
// one snapshot, with the table's mark and whether it can be trusted (see TEscritores).
struct TFaixasLado {
    std::vector<std::pair<std::int64_t, std::int64_t>> Faixas; // per range: rows, sum of digests
    TMarcaTabela Marca;
    bool MarcaConfiavel = false;
};

// A table's ranges on both sides, read at once.
struct TComparacaoFaixas {
    TDivisao Divisao;
    TFaixasLado Origem;
    TFaixasLado Destino;

    // Every range holds as many rows on both sides, with the same sum of digests.
    bool Igual() const;
    // The ranges that differ, one bit each (bit r % 8 of byte r / 8).
    std::string Mascara() const;
    // The rows of the ranges that differ, the larger side's in each: what comparing them row by
    // row reads, and at most about eight times the rows that changed while few did.
    std::int64_t LinhasDiferentes() const;
};

// The ranges a table of that many rows (the larger side's) is split into, up to
// TTabelaProva::MaximoFaixas: intervals of eight values of the key's first column where the
// table allows them and its values, from the smallest to the largest on either side, are not
// much sparser than its rows; even slices of the places' fold otherwise, a power of two of
// them, about eight rows each.
TDivisao DivisaoPara(const TTabelaProva& tabela, std::int64_t linhas, std::int64_t menor,
                     std::int64_t maior);

TFaixasLado LerFaixas(TConexao& conexao, const TTabelaProva& tabela, TTabelaProva::TLado lado,
                      const TDivisao& divisao);

TComparacaoFaixas CompararFaixas(TConexao& origem, TConexao& destino, const TTabelaProva& tabela,
                                 const TDivisao& divisao);
