#include "ContagemPar.h"

#include "Consulta.h"
#include "FormatoNumero.h"
#include "ListaTextos.h"
#include "NomeSql.h"
#include "RegistroChavesPendentes.h"

namespace {

// Below this, a destination holds no more than a clean database's own settings: nothing to
// warn of, whatever the source holds.
constexpr std::int64_t CMinimoDestino = 1000;
// A source with less than a tenth of the destination's rows: a run that loses nine rows in
// ten is never what a technician means.
constexpr std::int64_t CProporcao = 10;

std::int64_t Contar(TConexao& conexao, const std::string& tabela)
{
    TConsulta consulta(&conexao, "select count(*) from " + NomeSql(tabela));
    consulta.Abrir();
    return consulta.Campo(0).ComoInteiro64();
}

std::string Linhas(std::int64_t linhas)
{
    return Milhares(linhas) + (linhas == 1 ? " linha" : " linhas");
}

} // namespace

TLinhasPar ContarLinhasPar(TConexao& origem, TConexao& destino, const TListaTextos& excecoes)
{
    return ContarLinhasPar(origem, destino, LerCatalogoRelacoes(origem),
                           LerCatalogoRelacoes(destino), excecoes);
}

TLinhasPar ContarLinhasPar(TConexao& origem, TConexao& destino,
                           const TCatalogoRelacoes& tabelasOrigem,
                           const TCatalogoRelacoes& tabelasDestino, const TListaTextos& excecoes)
{
    TLinhasPar linhas;
    for (const auto& [tabela, relacao] : tabelasDestino) {
        if (relacao.Visao || excecoes.Contem(tabela) || tabela == "SCRIPTS" ||
            tabela == TRegistroChavesPendentes::Tabela)
            continue;
        linhas.Destino += Contar(destino, tabela);
        if (const auto naOrigem = tabelasOrigem.find(tabela);
            naOrigem != tabelasOrigem.end() && !naOrigem->second.Visao)
            linhas.Origem += Contar(origem, tabela);
    }
    return linhas;
}

std::string AvisoParSuspeito(const TLinhasPar& linhas)
{
    if (linhas.Destino < CMinimoDestino || linhas.Origem * CProporcao >= linhas.Destino)
        return {};
    return "a ORIGEM tem bem menos dados que o DESTINO (" + Linhas(linhas.Origem) + " contra " +
           Linhas(linhas.Destino) +
           " nas tabelas que a importação substitui); confira se os bancos de dados não estão "
           "trocados, pois a importação exclui os dados do DESTINO e põe no lugar os da ORIGEM";
}
