#pragma once

#include "TabelaProva.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class TConexao;

// What brings one table of the destination up to date with the source's, row by row, within
// the ranges that differ: the destination's rows to delete, the source's rows to copy, and how
// many of each kind.
struct TDiferencaLinhas {
    // The destination's rows to delete, by their records' db_keys: the rows the source no
    // longer has, and the old state of the rows it changed.
    std::vector<std::string> Registros;
    // The source's rows to copy, for a table matched by key: their keys, as the bytes of the
    // key's columns (TLinhaLida::Bytes) in the order the table lists them.
    std::unordered_set<std::string> Chaves;
    // For a table compared without a key: how many rows to copy with each pair of digests.
    std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> Digestos;

    std::int64_t Inseridas = 0;   // rows only the source has
    std::int64_t Atualizadas = 0; // rows of one key the source holds otherwise
    std::int64_t Excluidas = 0;   // rows only the destination has
};

// Reads the rows of the ranges the mask flags on both sides at once, each side in one
// snapshot, and tells them apart: by key, each row's two digests compared; without a key, the
// rows counted by their two digests on each side.
TDiferencaLinhas CompararLinhas(TConexao& origem, TConexao& destino, const TTabelaProva& tabela,
                                const TDivisao& divisao, const std::string& mascara);
