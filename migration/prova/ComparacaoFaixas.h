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
    long long Faixas = 0;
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

// The ranges a table of that many rows is split into: a power of two, about eight rows each,
// up to TTabelaProva::MaximoFaixas.
long long FaixasPara(std::int64_t linhas);

TFaixasLado LerFaixas(TConexao& conexao, const TTabelaProva& tabela, TTabelaProva::TLado lado,
                      long long faixas);

TComparacaoFaixas CompararFaixas(TConexao& origem, TConexao& destino, const TTabelaProva& tabela,
                                 long long faixas);
