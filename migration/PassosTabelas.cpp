/*
 * Drives a migration run's table copy. CarregarTabelas lists the destination's user tables minus
 * the exceptions and the pending-changes table, and DecidirCaminhoCopia settles whether the
 * destination's server reads the source. With a proof, ImportarTabelas first sorts the tables into
 * kept, updated row by row, or refilled, and drops any kept table that refers to one not kept. It
 * then switches off the refilled tables' indexes, empties the refilled ones, and copies or updates
 * each table, reactivating its indexes right after and optionally proving it during the copy.
 * FResumo gets one entry per table, failed ones included.
 */
#include "PassosTabelas.h"

#include "AcompanhamentoMigracao.h"
#include "AtualizacaoTabela.h"
#include "Cancelamento.h"
#include "Conexao.h"
#include "ContagemOrigem.h"
#include "CopiaExterna.h"
#include "EnderecoExterno.h"
#include "NomeSql.h"
#include "ProvaMigracao.h"
#include "RegistroChavesPendentes.h"
#include "Utilidades.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace {

// The table of applied scripts is never updated row by row and never emptied apart from its copy,
// so its delete and its refill share one transaction.
const char* const TabelaVersao = "SCRIPTS";

// The longest statement Firebird 3 prepares is 64 KB; the texts are counted in the program's
// UTF-8, which is never shorter than the server's WIN1252.
constexpr std::size_t MaximoTextoComando = 60000;

// Every user table of the destination, in name order, with views left out by the null view source.
const char* const SQLTabelas =
    "  select RDB$RELATION_NAME as TABELA\r\n"
    "    from RDB$RELATIONS\r\n"
    "   where RDB$SYSTEM_FLAG = 0\r\n"
    "     and RDB$VIEW_SOURCE is null\r\n"
    "order by 1\r\n";

// One column name per row, in the table's own column order, so that each name can be written
// into the select as it needs to be.
const char* const SQLCamposInicio =
    "select RF.RDB$FIELD_NAME  from RDB$RELATION_FIELDS RF  join RDB$FIELDS FI    on "
    "FI.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE where RF.RDB$RELATION_NAME = ";
// Ends the column query that follows the quoted table name; ordering by position gives the reader
// and the writer the same column order.
const char* const SQLCamposFim =
    "   and FI.RDB$COMPUTED_SOURCE is null   and trim(RF.RDB$FIELD_NAME) <> 'COD_ATUALIZACAO'"
    " order by RF.RDB$FIELD_POSITION";

} // namespace

// batMove is declared before batMoveReader and batMoveWriter, so it is built before they bind to
// its sides.
TPassosTabelas::TPassosTabelas(const TContextoMigracao& contexto)
    : FContexto(contexto),
      FExcecoes{"ANP",
                "ATALHOS_COMANDOS",
                "BANCO",
                "BLOQUEIOS",
                "BLOQUEIOS_ITENS",
                "CARTEIRA",
                "CEST",
                "CEST_NCM",
                "CFOP",
                "CIDADES",
                "CODIGO_SITUACAO_TRIBUTARIA",
                "CST_CSOSN",
                "DRE",
                "ESTADO",
                "IMPOSTO",
                "NCM",
                "PAISES",
                "SERVICOS",
                "SQL_HISTORICO",
                "TERMINAL_CONECTADO",
                "URL_CONSULTA_CTE",
                "URL_CONSULTA_NFCE",
                "VALES_PDV"},
      sqlTabelas(&contexto.ConexaoDestino, SQLTabelas),
      sqlSelectFields(&contexto.ConexaoDestino),
      batMove(contexto.ConexaoOrigem, contexto.ConexaoDestino),
      batMoveReader(batMove.Leitor()),
      batMoveWriter(batMove.Escritor()),
      FIndices(contexto)
{
    batMove.DefinirCancelamento(&contexto.Cancelamento);
}

void TPassosTabelas::DecidirCaminhoCopia()
{
    TConexao& origem = FContexto.ConexaoOrigem;
    // Empty when the destination's server cannot open the source, and ImportarTabela then copies
    // every table through this program.
    FLeituraExterna =
        EscolherLeituraExterna(FContexto.ConexaoDestino, origem.Perfil(), origem.Banco());
    if (!FLeituraExterna)
        FContexto.Acompanhamento.AdicionarLog(
            "O servidor do DESTINO não abre a ORIGEM; as tabelas serão copiadas por este "
            "programa.");
}

void TPassosTabelas::CarregarTabelas()
{
    TAcompanhamentoMigracao& acompanhamento = FContexto.Acompanhamento;
    acompanhamento.AdicionarLog("Carregando tabelas...");
    acompanhamento.Reiniciar(TBarra::Atual, 1);

    // The list is rebuilt on each call, and the query is closed first in case an earlier call left
    // it open.
    FTabelas.Limpar();
    sqlTabelas.Fechar();
    sqlTabelas.Abrir();
    PercorrerDataSet(sqlTabelas, [this] {
        const std::string tabela = sqlTabelas.Campo("TABELA").ComoTexto();
        // The pending-changes table is never copied: emptying it would lose the indexes it records
        // as inactive.
        if (!FExcecoes.Contem(tabela) && tabela != TRegistroChavesPendentes::Tabela)
            FTabelas.Adicionar(tabela);
    });
    sqlTabelas.Fechar();

    acompanhamento.Avancar(TBarra::Atual);
    acompanhamento.Avancar(TBarra::Total);
}

void TPassosTabelas::ImportarTabelas()
{
    TAcompanhamentoMigracao& acompanhamento = FContexto.Acompanhamento;
    // The previous call's verdicts are dropped, so a repeated call decides again from scratch.
    FMantidas.clear();
    FOcupadas.clear();
    FResumo.Limpar();
    FResumo.Iniciar();
    if (FProva) {
        FProva->Reiniciar();
        CompararTabelas();
        // Repeats until a pass removes nothing, since dropping one kept table can leave another
        // kept table referring to it. If A refers to B, B refers to C, and C is refilled, one pass
        // may drop B and the next one drop A.
        for (bool mudou = true; mudou;) {
            mudou = false;
            for (const TChaveEstrangeira& chave : FChaves) {
                // A self-reference, a table not kept, a kept referenced table, or a referenced
                // table the run does not copy cannot leave a kept row pointing at emptied rows.
                if (chave.Tabela == chave.TabelaReferenciada || !Mantida(chave.Tabela) ||
                    Mantida(chave.TabelaReferenciada) || !FTabelas.Contem(chave.TabelaReferenciada))
                    continue;
                // The find cannot miss, since Mantida has just found the table; FMantidas is not
                // the vector being walked.
                FMantidas.erase(std::find_if(FMantidas.begin(), FMantidas.end(),
                                             [&chave](const TVereditoTabela& veredito) {
                                                 return veredito.Tabela == chave.Tabela;
                                             }));
                mudou = true;
            }
        }
    }

    // Only these tables have their indexes switched off and their source rows counted.
    std::vector<std::string> recarregadas;
    for (const std::string& tabela : FTabelas)
        if (!Mantida(tabela) && !Atualizada(tabela))
            recarregadas.push_back(tabela);
    // Read before Desativar, so the proof holds the indexes that must be active once the run is
    // over.
    if (FProva)
        FProva->DefinirIndicesAtivos(TPassosIndices::Ativos(FContexto.ConexaoDestino));
    FIndices.Desativar(recarregadas);

    acompanhamento.Reiniciar(TBarra::Atual, FTabelas.Quantidade());
    // A first pass empties every refilled table before any copy starts; kept and updated tables
    // are only logged.
    for (const std::string& tabela : FTabelas) {
        if (Mantida(tabela))
            acompanhamento.AdicionarLog("Mantendo tabela igual à da ORIGEM... " + tabela);
        else if (Atualizada(tabela))
            acompanhamento.AdicionarLog("Mantendo as linhas iguais às da ORIGEM... " + tabela);
        else
            LimparTabela(tabela);
        acompanhamento.Avancar(TBarra::Atual);
    }

    TContagemOrigem contagem(FContexto.ConexaoOrigem, recarregadas, acompanhamento);
    // Resets FContagem however the function ends, so no pointer to the local count outlives it.
    struct TEsquecerContagem {
        TContagemOrigem*& Contagem;
        ~TEsquecerContagem() { Contagem = nullptr; }
    } esquecer{FContagem};
    FContagem = &contagem;
    std::vector<std::string> tabelasChaves;
    for (const TChaveEstrangeira& chave : FChaves)
        tabelasChaves.push_back(chave.Tabela);
    acompanhamento.DefinirTabelasChaves(std::move(tabelasChaves));
    // Built only with a proof: each copied table is checked as soon as its rows are in, and the
    // rows and seconds are reported to the display.
    std::optional<TProvaAntecipada> antecipada;
    if (FProva)
        antecipada.emplace(FContexto.ConexaoOrigem, FContexto.ConexaoDestino,
                           [&acompanhamento](std::int64_t linhas, double segundos) {
                               acompanhamento.RegistrarConferencia(linhas, segundos);
                           });
    acompanhamento.Reiniciar(TBarra::Atual, FTabelas.Quantidade());
    for (const std::string& tabela : FTabelas) {
        if (Mantida(tabela)) {
            RegistrarMantida(tabela);
        } else {
            bool provada = false;
            if (Atualizada(tabela)) {
                AtualizarTabela(tabela);
                // FProva is set here, because Atualizada needs an FOcupadas entry and only
                // CompararTabelas under a proof fills one. A table proved by its own update is not
                // proved again below.
                provada = FProva->ProvarAtualizada(tabela, *FOcupadas.at(tabela).Faixas);
            } else {
                ImportarTabela(tabela);
            }
            // The table's indexes go active right after its rows are in, before the early proof
            // reads it.
            FIndices.Ativar(tabela);
            if (antecipada && !provada)
                antecipada->Provar(FProva->Tabela(tabela));
        }
        acompanhamento.Avancar(TBarra::Atual);
    }
    contagem.Concluir();
    if (antecipada) {
        // The last tables' digests may still be read: the display names that wait.
        acompanhamento.DefinirFase(TFaseExecucao::ConferenciaCopia);
        acompanhamento.DefinirAtividade("Conferindo as últimas tabelas copiadas...");
        std::string interrupcao;
        FProva->DefinirAntecipadas(antecipada->Concluir(interrupcao));
        // A non-empty text means the early proof stopped, and the tables it did not reach are left
        // for the final proof.
        if (!interrupcao.empty())
            acompanhamento.AdicionarLog("Conferência durante a cópia interrompida: " +
                                        interrupcao +
                                        " As tabelas restantes serão conferidas no final.");
    }
    // Runs after every table, reactivating what Ativar did not reach and leaving the failures in
    // the record.
    FIndices.Concluir();

    acompanhamento.AdicionarLog("Tabelas importadas: " + std::to_string(FTabelas.Quantidade()) +
                                ".");
    acompanhamento.Avancar(TBarra::Total);
}

// The look before the copy: which tables the destination already holds equal (kept), which
// differ in few enough rows to be brought up to date row by row, and, by omission, which are
// emptied and refilled. The bar counts the tables whose digests are read.
void TPassosTabelas::CompararTabelas()
{
    TAcompanhamentoMigracao& acompanhamento = FContexto.Acompanhamento;
    acompanhamento.Reiniciar(TBarra::Atual, FTabelas.Quantidade());
    for (TTabelaOcupada& ocupada : FProva->CompararOcupadas(
             {FTabelas.begin(), FTabelas.end()}, ParcelaMaximaAtualizacao,
             [&acompanhamento](const std::string& tabela) {
                 acompanhamento.DefinirAtividade("Comparando a tabela " + tabela +
                                                 " com a da ORIGEM...");
                 acompanhamento.Avancar(TBarra::Atual);
             })) {
        // A table equal on both sides becomes a kept verdict carrying both row counts.
        if (ocupada.Igual()) {
            TVereditoTabela veredito;
            veredito.Tabela = ocupada.Tabela;
            veredito.Igual = true;
            veredito.LinhasOrigem = ocupada.LinhasOrigem;
            veredito.LinhasDestino = ocupada.LinhasDestino;
            veredito.Mantida = true;
            FMantidas.push_back(std::move(veredito));
        } else if (ocupada.Faixas) {
            // Past the share, the rows the update would read and write cost more than
            // emptying the table and copying it whole. A table so wide that the update's
            // statements would pass the server's limit is refilled too.
            const std::int64_t maior = std::max(ocupada.LinhasOrigem, ocupada.LinhasDestino);
            const TTabelaProva& tabela = FProva->Tabela(ocupada.Tabela);
            const TDivisao& divisao = ocupada.Faixas->Divisao;
            // The longest statement the update would send, measured against MaximoTextoComando
            // below.
            const std::size_t texto = std::max(
                {tabela.SQLLinhasMascara(TTabelaProva::TLado::Origem, divisao).size(),
                 tabela.SQLLinhasMascara(TTabelaProva::TLado::Destino, divisao).size(),
                 tabela.SQLCopiaMascara(divisao).size(),
                 tabela.SQLFaixasMascara(TTabelaProva::TLado::Destino, divisao, 0).size()});
            // With 1000 source rows and 800 destination rows, maior is 1000, so 501 differing rows
            // (more than 500) or a statement longer than 60000 characters drop the ranges and send
            // the table to be refilled.
            if (static_cast<double>(ocupada.Faixas->LinhasDiferentes()) >
                    ParcelaMaximaAtualizacao * static_cast<double>(maior) ||
                texto > MaximoTextoComando)
                ocupada.Faixas.reset();
        }
        // Every occupied table is stored, refilled ones included, so LinhasAntes can still report
        // their earlier rows.
        FOcupadas.emplace(ocupada.Tabela, std::move(ocupada));
    }
}

// A row-by-row update needs ranges that passed the checks, a table that is neither equal nor kept,
// and a table other than the scripts table.
bool TPassosTabelas::Atualizada(const std::string& tabela) const
{
    if (Mantida(tabela) || tabela == TabelaVersao)
        return false;
    const auto ocupada = FOcupadas.find(tabela);
    return ocupada != FOcupadas.end() && ocupada->second.Faixas && !ocupada->second.Igual();
}

std::int64_t TPassosTabelas::LinhasAntes(const std::string& tabela) const
{
    const auto ocupada = FOcupadas.find(tabela);
    // Zero for a table the destination held no rows of, or when the run had no proof.
    return ocupada == FOcupadas.end() ? 0 : ocupada->second.LinhasDestino;
}

bool TPassosTabelas::Mantida(const std::string& tabela) const
{
    for (const TVereditoTabela& veredito : FMantidas)
        if (veredito.Tabela == tabela)
            return true;
    return false;
}

// A kept table reports its destination rows both as its total and as unchanged, with no time and
// no inserts, updates or deletes.
void TPassosTabelas::RegistrarMantida(const std::string& tabela)
{
    for (const TVereditoTabela& veredito : FMantidas)
        if (veredito.Tabela == tabela)
            FResumo.Registrar({tabela, veredito.LinhasDestino, 0, TCaminhoResumo::Mantida,
                               TConferenciaResumo::NaoConferida, 0, 0, 0,
                               veredito.LinhasDestino});
}

void TPassosTabelas::LimparTabela(const std::string& tabela)
{
    FContexto.Cancelamento.Verificar();
    FContexto.Acompanhamento.AdicionarLog("Limpando tabela... " + tabela);
    // The scripts table is skipped here, because CopiarTabelaVersao deletes its rows in the same
    // transaction as the refill.
    if (tabela != TabelaVersao)
        FContexto.ConexaoDestino.Executar("delete FROM " + NomeSql(tabela));
}

std::string TPassosTabelas::GetSQLSelect(const std::string& tabela)
{
    sqlSelectFields.Fechar();
    // The table name goes in as a literal, and each column passes through NomeSql before it is
    // written into the select.
    sqlSelectFields.DefinirSQL(SQLCamposInicio + LiteralSql(tabela) + SQLCamposFim);
    sqlSelectFields.Abrir();
    std::string campos;
    PercorrerDataSet(sqlSelectFields, [&campos](TConsulta& consulta) {
        // Columns are joined with commas in position order.
        if (!campos.empty())
            campos += ',';
        campos += NomeSql(consulta.Campo(0).ComoTexto());
    });
    sqlSelectFields.Fechar();
    return "select " + campos + " from " + NomeSql(tabela);
}

void TPassosTabelas::ImportarTabela(const std::string& tabela)
{
    FContexto.Cancelamento.Verificar();
    FContexto.Acompanhamento.AdicionarLog("Importando tabela... " + tabela);
    const std::string sql = GetSQLSelect(tabela);
    // Reader and writer get the same select, so both sides name the same columns in the same
    // order.
    batMoveReader.DefinirSQLLeitura(sql);
    batMoveWriter.DefinirSQLLeitura(sql);

    TAcompanhamentoMigracao& acompanhamento = FContexto.Acompanhamento;
    IRelatorioMigracao& relatorio = acompanhamento.Relatorio();
    // Passes -1 when no source count is running.
    acompanhamento.IniciarTabela(tabela, FContagem ? FContagem->Linhas(tabela) : -1);
    const auto inicio = std::chrono::steady_clock::now();
    std::int64_t escritas = 0;
    TCopiaExterna copia(batMove);
    if (FLeituraExterna)
        copia.DefinirLeituraExterna(*FLeituraExterna);
    copia.DefinirCancelamento(&FContexto.Cancelamento);
    // Keeps escritas at the last reported count, so a failed copy is still summed up. The rate is
    // rows over elapsed seconds, so 50000 rows in 10 s give 5000 per second, and zero elapsed time
    // gives 0 instead of a division by zero.
    copia.DefinirObservadorProgresso([&acompanhamento, &relatorio, &tabela, &escritas,
                                      inicio](std::int64_t linhas) {
        escritas = linhas;
        const std::chrono::duration<double> decorrido = std::chrono::steady_clock::now() - inicio;
        const double porSegundo =
            decorrido.count() > 0 ? static_cast<double>(linhas) / decorrido.count() : 0.0;
        acompanhamento.ProgressoTabela(linhas, porSegundo);
        relatorio.ProgressoCopia(tabela, linhas, porSegundo);
    });

    // A table the copy fails on is summed up too, with the rows it had committed.
    const bool pelaCopiaExterna = FLeituraExterna && tabela != TabelaVersao;
    const auto registrar = [&] {
        const std::chrono::duration<double> decorrido = std::chrono::steady_clock::now() - inicio;
        // The server's way is reported only when the external copy ran and says it took that path.
        const bool servidor = pelaCopiaExterna && copia.Caminho() == TCaminhoCopia::Servidor;
        // When the scripts table wrote nothing, it reports no earlier rows deleted, since the
        // rollback kept them.
        FResumo.Registrar({tabela, escritas, decorrido.count(),
                           servidor ? TCaminhoResumo::Servidor : TCaminhoResumo::Cliente,
                           TConferenciaResumo::NaoConferida, escritas, 0,
                           tabela == TabelaVersao && escritas == 0 ? 0 : LinhasAntes(tabela), 0});
    };
    try {
        // Three ways: the destination's server reads the source, this program copies the rows, or
        // the scripts table goes through its own transaction.
        if (pelaCopiaExterna)
            escritas = copia.Executar();
        else if (tabela != TabelaVersao)
            escritas = batMove.Executar();
        else
            escritas = CopiarTabelaVersao(tabela);
    } catch (...) {
        // The version table's rows go in one transaction, which the failure rolled back.
        if (tabela == TabelaVersao)
            escritas = 0;
        registrar();
        throw;
    }
    // Only a copy that succeeded closes the table on the display; both outcomes register the
    // summary.
    acompanhamento.ConcluirTabela();
    registrar();
}

void TPassosTabelas::AtualizarTabela(const std::string& tabela)
{
    FContexto.Cancelamento.Verificar();
    TAcompanhamentoMigracao& acompanhamento = FContexto.Acompanhamento;
    IRelatorioMigracao& relatorio = acompanhamento.Relatorio();
    acompanhamento.AdicionarLog("Atualizando tabela... " + tabela);
    // The rows of the ranges that differ are read on both sides first; the counts of the rows
    // to write follow.
    acompanhamento.DefinirAtividade("Comparando as linhas da tabela " + tabela +
                                    " com as da ORIGEM...");
    // at would throw without an entry, which Atualizada has already ruled out.
    const TTabelaOcupada& ocupada = FOcupadas.at(tabela);
    const auto inicio = std::chrono::steady_clock::now();
    const auto segundos = [&inicio] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    };
    std::int64_t gravadas = 0;
    TContagemLinhas contagem;
    try {
        TAtualizacaoTabela atualizacao(FContexto, batMove);
        contagem = atualizacao.Executar(
            FProva->Tabela(tabela), *ocupada.Faixas, ocupada.LinhasDestino,
            [&](const TContagemLinhas& aGravar) {
                // The work total counts each update twice: 10 inserts, 5 updates and 3 deletes
                // give 23.
                acompanhamento.IniciarTabela(tabela, aGravar.Inseridas + 2 * aGravar.Atualizadas +
                                                         aGravar.Excluidas);
            },
            [&](std::int64_t linhas) {
                gravadas = linhas;
                const double porSegundo =
                    segundos() > 0 ? static_cast<double>(linhas) / segundos() : 0.0;
                acompanhamento.ProgressoTabela(linhas, porSegundo);
                relatorio.ProgressoCopia(tabela, linhas, porSegundo);
            });
    } catch (...) {
        // A table the update fails on is summed up too, with the rows it had deleted and
        // copied.
        FResumo.Registrar({tabela, gravadas, segundos(), TCaminhoResumo::Atualizada});
        throw;
    }
    acompanhamento.ConcluirTabela();
    // The table ends with kept plus updated plus inserted rows, since deleted rows leave it.
    const TResumoTabela resumo{tabela,
                               contagem.Mantidas + contagem.Atualizadas + contagem.Inseridas,
                               segundos(),
                               TCaminhoResumo::Atualizada,
                               TConferenciaResumo::NaoConferida,
                               contagem.Inseridas,
                               contagem.Atualizadas,
                               contagem.Excluidas,
                               contagem.Mantidas};
    acompanhamento.AdicionarLog("Tabela " + tabela + " atualizada: " + resumo.TextoLinhas() + ".");
    FResumo.Registrar(resumo);
}

std::int64_t TPassosTabelas::CopiarTabelaVersao(const std::string& tabela)
{
    // The version table takes the client's way: the row copy commits the transaction it finds
    // open together with its rows, and rolls it back when it fails.
    TConexao& destino = FContexto.ConexaoDestino;
    // This transaction is the one the row copy commits or rolls back, so the delete and the refill
    // succeed or fail together.
    destino.IniciarTransacao();
    try {
        destino.Executar("delete FROM " + NomeSql(tabela));
    } catch (...) {
        // The delete's own failure is what the caller must see; a rollback that also fails
        // (the server is gone, say) has nothing to add to it.
        try {
            destino.Rollback();
        } catch (const EBancoDados&) {
        }
        throw;
    }
    // A failure inside the copy is rolled back by the copy, so no rollback is needed here.
    return batMove.Executar();
}
