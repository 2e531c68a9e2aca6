#pragma once

#include "Conexao.h"
#include "TabelaProva.h"

#include <cstdint>
#include <future>
#include <utility>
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

// The same reading on both databases at once, each on its own attachment: the source's on a
// thread of its own, the destination's on the caller's. Returns the source's result first.
// The function begins its own transactions.
template <typename TFuncao>
auto NosDoisLadosSemLeitura(TConexao& origem, TConexao& destino, TFuncao funcao)
{
    auto futuro = std::async(std::launch::async, [&origem, &funcao] {
        return funcao(origem, TTabelaProva::TLado::Origem);
    });
    auto doDestino = funcao(destino, TTabelaProva::TLado::Destino);
    return std::make_pair(futuro.get(), std::move(doDestino));
}

// The same, each side in one read-only snapshot.
template <typename TFuncao>
auto NosDoisLados(TConexao& origem, TConexao& destino, TFuncao funcao)
{
    return NosDoisLadosSemLeitura(origem, destino,
                                  [&funcao](TConexao& conexao, TTabelaProva::TLado lado) {
                                      return EmLeitura(
                                          conexao, [&](TConexao& c) { return funcao(c, lado); });
                                  });
}
