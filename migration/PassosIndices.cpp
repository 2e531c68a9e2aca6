/*
 * Sets the destination's indexes that back no constraint inactive before their tables are refilled
 * and active again afterwards, keeping the destination's pending-changes record in step. Desativar
 * merges the record's entries and the indexes to switch off into FIndices, writes the record, and
 * then issues each deactivation. Ativar and Concluir drain FIndices through Reativar, which
 * removes each rebuilt index from the record. On a server error with the connection still up,
 * Reativar keeps the index in FFalharam with a reason from MotivoFalha. Concluir comes last and
 * rewrites a non-empty record to the failed indexes.
 */
#include "PassosIndices.h"

#include "AcompanhamentoMigracao.h"
#include "Cancelamento.h"
#include "Conexao.h"
#include "Consulta.h"
#include "FormatoNumero.h"
#include "ListaTextos.h"
#include "NomeSql.h"
#include "ProblemaVerificacao.h"
#include "RegistroChavesPendentes.h"

#include <algorithm>

namespace {

// A constraint's index (primary, unique or foreign key) is the constraint's own business.
const char* const SQLIndicesAtivos =
    "select trim(I.RDB$RELATION_NAME), trim(I.RDB$INDEX_NAME), "
    "coalesce(I.RDB$UNIQUE_FLAG, 0) from RDB$INDICES I "
    "where coalesce(I.RDB$SYSTEM_FLAG, 0) = 0 and coalesce(I.RDB$INDEX_INACTIVE, 0) = 0 "
    "and not exists (select 1 from RDB$RELATION_CONSTRAINTS RC "
    "where RC.RDB$INDEX_NAME = I.RDB$INDEX_NAME) "
    "order by 1, 2";

// One row of SQLIndicesAtivos: the table and index names, and whether the server flags the index
// unique (flag 1, with NULL counted as not unique through coalesce).
struct TIndiceAtivo {
    TIndicePendente Indice;
    bool Unico = false;
};

// Reads every active, non-system index that no constraint uses, ordered by table and then by
// index; the names are trimmed in SQL before they are compared or joined.
std::vector<TIndiceAtivo> LerAtivos(TConexao& destino)
{
    TConsulta consulta(&destino, SQLIndicesAtivos);
    consulta.Abrir();
    std::vector<TIndiceAtivo> indices;
    for (; !consulta.Eof(); consulta.Proximo())
        indices.push_back({{consulta.Campo(0).ComoTexto(), consulta.Campo(1).ComoTexto()},
                           consulta.Campo(2).ComoInteiro() == 1});
    return indices;
}

} // namespace

TPassosIndices::TPassosIndices(const TContextoMigracao& contexto) : FContexto(contexto)
{
}

// Each entry is table, dot, index, such as CLIENTES.IDX_NOME; the set keeps them ordered and
// without repeats.
std::set<std::string> TPassosIndices::Ativos(TConexao& destino)
{
    std::set<std::string> nomes;
    for (const TIndiceAtivo& ativo : LerAtivos(destino))
        nomes.insert(ativo.Indice.Tabela + "." + ativo.Indice.Nome);
    return nomes;
}

void TPassosIndices::Desativar(const std::vector<std::string>& tabelas,
                               const std::vector<std::string>& pequenas)
{
    // The previous call's outcomes are dropped, so a second Desativar starts with empty lists;
    // FIndices is replaced from the record just below.
    FNaoReativados.clear();
    FFalharam.clear();
    TConexao& destino = FContexto.ConexaoDestino;
    TRegistroChavesPendentes registro(destino);
    // Starting from what the record already holds means indexes an earlier run left inactive are
    // brought back by this run too.
    FIndices = registro.Ler().Indices;
    std::vector<TIndicePendente> desativar;
    const auto entre = [](const std::vector<std::string>& lista, const std::string& tabela) {
        return std::find(lista.begin(), lista.end(), tabela) != lista.end();
    };
    for (TIndiceAtivo& ativo : LerAtivos(destino)) {
        TIndicePendente& indice = ativo.Indice;
        // An index is switched off when its table is refilled, or when it is unique and its table
        // is among the small ones. For example, unique IDX_A on small table T goes inactive, while
        // non-unique IDX_B on T stays active.
        if (!entre(tabelas, indice.Tabela) && !(ativo.Unico && entre(pequenas, indice.Tabela)))
            continue;
        desativar.push_back(indice);
        // Matched by name alone, so an index already in the record is not added a second time.
        if (std::none_of(FIndices.begin(), FIndices.end(), [&indice](const TIndicePendente& i) {
                return i.Nome == indice.Nome;
            }))
            FIndices.push_back(std::move(indice));
    }
    // With nothing to switch off, the record is not rewritten.
    if (desativar.empty())
        return;
    // Recorded before the first index goes inactive, so that no way of ending the run can
    // leave one inactive unknown to the next.
    registro.GravarIndices(FIndices);
    // Cancellation is checked before each statement, so a cancel stops between indexes, and those
    // already inactive are in the record written above.
    for (const TIndicePendente& indice : desativar) {
        FContexto.Cancelamento.Verificar();
        FContexto.Acompanhamento.AdicionarLog("Desativando índice... " + indice.Nome + " (" +
                                              indice.Tabela + ")");
        destino.Executar(indice.SQLDesativar());
    }
}

void TPassosIndices::Ativar(const std::string& tabela)
{
    // erase returns the next element, so the iterator is advanced only past other tables; a
    // reactivated index leaves FIndices whether it was rebuilt or failed.
    for (auto indice = FIndices.begin(); indice != FIndices.end();) {
        if (indice->Tabela != tabela) {
            ++indice;
            continue;
        }
        Reativar(*indice);
        indice = FIndices.erase(indice);
    }
}

void TPassosIndices::Concluir()
{
    // Takes from the front until nothing is left, reactivating the indexes of tables Ativar was
    // never called for, including ones only the record named.
    while (!FIndices.empty()) {
        Reativar(FIndices.front());
        FIndices.erase(FIndices.begin());
    }
    for (const std::string& linha : FNaoReativados)
        FContexto.Acompanhamento.AdicionarLog(linha);
    TRegistroChavesPendentes registro(FContexto.ConexaoDestino);
    // Rebuilt indexes were already removed one by one, so rewriting a non-empty record with
    // FFalharam leaves the failed indexes in it.
    if (!registro.Ler().Indices.empty())
        registro.GravarIndices(FFalharam);
}

void TPassosIndices::Reativar(const TIndicePendente& indice)
{
    // A cancel here leaves this index inactive and still recorded for the next run.
    FContexto.Cancelamento.Verificar();
    FContexto.Acompanhamento.AdicionarLog("Reativando índice... " + indice.Nome + " (" +
                                          indice.Tabela + ")");
    TConexao& destino = FContexto.ConexaoDestino;
    try {
        destino.Executar(indice.SQLAtivar());
    } catch (const EBancoDados& erro) {
        // Without the server nothing else can be done either.
        if (!destino.Conectado())
            throw;
        // With the connection still up, the failure belongs to this index: it is kept for the
        // record and the log, and the run goes on.
        FFalharam.push_back(indice);
        FNaoReativados.push_back("Índice " + indice.Nome + " (" + indice.Tabela +
                                 ") não reativado: " + MotivoFalha(indice, erro));
        return;
    }
    // Only a rebuilt index leaves the record, one at a time, so a run that ends later still knows
    // the rest.
    TRegistroChavesPendentes(destino).Remover(indice);
}

// Repeated values under a unique index are the usual reason on customers' data: how many, and
// which. Any other failure is told in the server's words.
std::string TPassosIndices::MotivoFalha(const TIndicePendente& indice, const EBancoDados& erro)
{
    // Any server error while looking for the repeats falls back to the server's own message,
    // through the catch at the end.
    try {
        TConexao& destino = FContexto.ConexaoDestino;
        // Lists the key columns in position order, joined to RDB$INDICES so that a non-unique
        // index yields no rows and keeps the server's message.
        TConsulta segmentos(&destino,
                            "select trim(S.RDB$FIELD_NAME) from RDB$INDEX_SEGMENTS S "
                            "join RDB$INDICES I on I.RDB$INDEX_NAME = S.RDB$INDEX_NAME "
                            "where S.RDB$INDEX_NAME = " +
                                LiteralSql(indice.Nome) +
                                " and I.RDB$UNIQUE_FLAG = 1 order by S.RDB$FIELD_POSITION");
        segmentos.Abrir();
        std::vector<std::string> campos;
        for (; !segmentos.Eof(); segmentos.Proximo())
            campos.push_back(segmentos.Campo(0).ComoTexto());
        if (campos.empty())
            return erro.what();
        std::vector<std::string> colunas;
        std::vector<std::string> preenchidas;
        for (const std::string& campo : campos) {
            colunas.push_back(NomeSql(campo));
            preenchidas.push_back(NomeSql(campo) + " is not null");
        }
        // A row with a NULL in the key repeats nothing under a unique index.
        const std::string repetidas = " from " + NomeSql(indice.Tabela) + " where " +
                                      Juntar(preenchidas, " and ") + " group by " +
                                      Juntar(colunas, ", ") + " having count(*) > 1";
        // Counts groups of repeated keys, not rows: keys 1, 1, 1, 2, 2, 3 give two groups.
        TConsulta contagem(&destino, "select count(*) from (select 1 as X" + repetidas + ")");
        contagem.Abrir();
        const std::int64_t chaves = contagem.Campo(0).ComoInteiro64();
        // No repeated key means the failure had another cause, so the server's words stand.
        if (chaves <= 0)
            return erro.what();
        // Up to MaximoChaves of the repeated keys, in key order, so the same data always names the
        // same examples.
        TConsulta exemplos(&destino, "select first " +
                                         std::to_string(TProblemaVerificacao::MaximoChaves) +
                                         " " + Juntar(colunas, ", ") + repetidas + " order by " +
                                         Juntar(colunas, ", "));
        exemplos.Abrir();
        std::vector<std::string> textos;
        for (; !exemplos.Eof(); exemplos.Proximo()) {
            std::string texto;
            // Each example reads as column=value pairs separated by spaces, such as COD=7 LOJA=2.
            for (std::size_t i = 0; i < campos.size(); ++i)
                texto += (i ? " " : "") + campos[i] + "=" +
                         exemplos.Campo(static_cast<int>(i)).ComoTexto();
            textos.push_back(texto);
        }
        // One repeated key gives the singular wording, such as "1 chave repetida (COD=7)"; larger
        // counts take the plural, with the number formatted by Milhares.
        return "índice único com valores repetidos na tabela " + indice.Tabela + "; " +
               Milhares(chaves) +
               (chaves == 1 ? " chave repetida (" : " chaves repetidas (") +
               Juntar(textos, "; ") + ").";
    } catch (const EBancoDados&) {
        return erro.what();
    }
}
