#pragma once

#include "Conexao.h"

#include <cstdint>
#include <string>
#include <vector>

// One read-only snapshot on a connection for the length of a reading.
class TLeitura {
public:
    explicit TLeitura(TConexao& conexao) : FConexao(conexao) { conexao.IniciarTransacaoLeitura(); }
    ~TLeitura();
    TLeitura(const TLeitura&) = delete;
    TLeitura& operator=(const TLeitura&) = delete;
    void Concluir() { FConexao.Commit(); }

private:
    TConexao& FConexao;
};

template <typename TFuncao>
auto EmLeitura(TConexao& conexao, TFuncao&& funcao)
{
    TLeitura leitura(conexao);
    auto resultado = funcao(conexao);
    leitura.Concluir();
    return resultado;
}

// The first row of a select, every column as a 64-bit integer (NULL as 0).
std::vector<std::int64_t> LerLinha(TConexao& conexao, const std::string& sql);

// One select of one row each: its columns (integers, the same number for all) and what follows
// "from" (a table, with its conditions).
struct TLinhaUnida {
    std::string Colunas;
    std::string De;
};
// The row of each select, in order, many selects a statement: for many small tables one round
// trip instead of one each.
std::vector<std::vector<std::int64_t>> LerLinhas(TConexao& conexao,
                                                 const std::vector<TLinhaUnida>& linhas);
