#pragma once

#include "Conexao.h"

#include <cstdint>
#include <optional>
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

// One select of one row: its columns (integers) and what follows "from" (a table, with its
// conditions).
struct TLinhaUnida {
    std::vector<std::string> Colunas;
    std::string De;
};
// The row of each select, in order, many selects a statement (a union, each part led by its
// place and filled up with zeros to the widest): for many small tables one round trip
// instead of one each.
std::vector<std::vector<std::int64_t>> LerLinhas(TConexao& conexao,
                                                 const std::vector<TLinhaUnida>& linhas);
// The same where a select may fail (a value that cannot be converted, say): a statement that
// fails gives way to each of its selects on its own, and a select that fails alone has no row.
// The loss of the attachment is passed on.
std::vector<std::optional<std::vector<std::int64_t>>>
LerLinhasToleradas(TConexao& conexao, const std::vector<TLinhaUnida>& linhas);
