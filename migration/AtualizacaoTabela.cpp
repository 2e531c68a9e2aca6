/*
 * Brings one table up to date. The rows of the differing ranges are compared, the counts are
 * reported, and destination rows that are gone or changed are deleted. Then the shared
 * TCopiaTabela runs again with a filter that accepts only new or changed source rows.
 * TFiltroTemporario installs that filter and, on leaving scope, even by an exception, clears it
 * and the progress observer.
 */
#include "AtualizacaoTabela.h"

#include "Cancelamento.h"
#include "ComparacaoLinhas.h"
#include "CopiaTabela.h"
#include "ExclusaoRegistros.h"

#include <optional>

namespace {

// The row copy goes back to copying whole tables however the update ends.
class TFiltroTemporario {
public:
    TFiltroTemporario(TCopiaTabela& copia, TFiltroCopia filtro) : FCopia(copia)
    {
        FCopia.DefinirFiltro(std::move(filtro));
    }
    ~TFiltroTemporario()
    {
        FCopia.DefinirFiltro(std::nullopt);
        FCopia.DefinirObservadorProgresso({});
    }
    TFiltroTemporario(const TFiltroTemporario&) = delete;
    TFiltroTemporario& operator=(const TFiltroTemporario&) = delete;

private:
    TCopiaTabela& FCopia;
};

} // namespace

TAtualizacaoTabela::TAtualizacaoTabela(const TContextoMigracao& contexto, TCopiaTabela& copia)
    : FContexto(contexto), FCopia(copia)
{
}

TContagemLinhas TAtualizacaoTabela::Executar(
    const TTabelaProva& tabela, const TComparacaoFaixas& faixas, std::int64_t linhasDestino,
    const std::function<void(const TContagemLinhas&)>& antesDeGravar, const TProgresso& progresso)
{
    TConexao& origem = FContexto.ConexaoOrigem;
    TConexao& destino = FContexto.ConexaoDestino;
    TDiferencaLinhas diferenca =
        CompararLinhas(origem, destino, tabela, faixas.Divisao, faixas.Mascara());
    TContagemLinhas contagem;
    contagem.Inseridas = diferenca.Inseridas;
    contagem.Atualizadas = diferenca.Atualizadas;
    contagem.Excluidas = diferenca.Excluidas;
    // With 100 rows in the destination, 5 deleted and 3 updated, 92 are kept.
    contagem.Mantidas = linhasDestino - diferenca.Excluidas - diferenca.Atualizadas;
    if (antesDeGravar)
        antesDeGravar(contagem);

    // Every old row goes before the first new one: a changed row's key, or a unique value
    // that moved from one row to another, is free again by the time it is copied.
    const std::int64_t excluidas = ExcluirRegistros(destino, tabela.Nome, diferenca.Registros,
                                                    &FContexto.Cancelamento, progresso);
    // Nothing to copy: the update ends after the deletions, and the copy's filter is never set.
    if (diferenca.Chaves.empty() && diferenca.Digestos.empty())
        return contagem;

    TFiltroCopia filtro;
    filtro.Parametro = faixas.Mascara();
    if (tabela.ComparaPorChave()) {
        // A row passes when its key columns' bytes are among the differing keys. The lambda holds
        // references into diferenca, which lives until Executar returns.
        filtro.Aceitar = [&tabela, &chaves = diferenca.Chaves](const TLinhaLida& linha) {
            return chaves.count(linha.Bytes(tabela.Chave)) > 0;
        };
    } else {
        const std::size_t colunas = tabela.Colunas.size();
        // The two integers after the table's columns form a row digest. Each accepted row uses up
        // one of that digest's counts, so identical rows are copied only as often as they differ:
        // a count of 2 accepts two and rejects a third.
        filtro.Aceitar = [colunas, &digestos = diferenca.Digestos](const TLinhaLida& linha) {
            const auto achados =
                digestos.find({linha.Inteiro(colunas), linha.Inteiro(colunas + 1)});
            if (achados == digestos.end() || achados->second == 0)
                return false;
            --achados->second;
            return true;
        };
    }
    const TFiltroTemporario filtrando(FCopia, std::move(filtro));
    FCopia.Leitor().DefinirSQLLeitura(tabela.SQLCopiaMascara(faixas.Divisao));
    FCopia.Escritor().DefinirSQLLeitura(tabela.SQLCopia());
    if (progresso)
        FCopia.DefinirObservadorProgresso(
            [&progresso, excluidas](std::int64_t copiadas) { progresso(excluidas + copiadas); });
    FCopia.Executar();
    return contagem;
}
