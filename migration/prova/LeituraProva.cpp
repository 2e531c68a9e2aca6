#include "LeituraProva.h"

#include "Consulta.h"

#include <algorithm>

TLeitura::~TLeitura()
{
    // Reached with the transaction open only when the reading failed: its own failure is what
    // the caller sees.
    try {
        FConexao.Rollback();
    } catch (const EBancoDados&) {
    }
}

std::vector<std::int64_t> LerLinha(TConexao& conexao, const std::string& sql)
{
    TConsulta consulta(&conexao, sql);
    consulta.Abrir();
    std::vector<std::int64_t> valores;
    for (std::size_t i = 0; i < consulta.NomesColunas().size(); ++i)
        valores.push_back(consulta.Campo(static_cast<int>(i)).ComoInteiro64());
    return valores;
}

std::vector<std::vector<std::int64_t>> LerLinhas(TConexao& conexao,
                                                 const std::vector<TLinhaUnida>& linhas)
{
    // Each row carries its place: the server does not promise the order of a union's parts.
    const std::size_t porVez = 50;
    std::vector<std::vector<std::int64_t>> lidas(linhas.size());
    for (std::size_t inicio = 0; inicio < linhas.size(); inicio += porVez) {
        const std::size_t fim = std::min(linhas.size(), inicio + porVez);
        std::string sql;
        for (std::size_t i = inicio; i < fim; ++i)
            sql += (i > inicio ? " union all select " : "select ") + std::to_string(i) + ", " +
                   linhas[i].Colunas + " from " + linhas[i].De;
        TConsulta consulta(&conexao, sql);
        consulta.Abrir();
        const std::size_t colunas = consulta.NomesColunas().size();
        for (; !consulta.Eof(); consulta.Proximo()) {
            std::vector<std::int64_t>& linha =
                lidas.at(static_cast<std::size_t>(consulta.Campo(0).ComoInteiro64()));
            for (std::size_t c = 1; c < colunas; ++c)
                linha.push_back(consulta.Campo(static_cast<int>(c)).ComoInteiro64());
        }
    }
    return lidas;
}
