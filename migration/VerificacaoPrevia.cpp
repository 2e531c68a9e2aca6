/*
 * Runs the checks on both connections before a run and sorts every finding into impediments, which
 * stop the run, or warnings, which the run starts with. Verificar first checks read-only mode,
 * then reads each relation catalogue once. It passes both catalogues to VerificarTabelas, passes
 * the destination's to the foreign-key steps' check of pending keys, and passes both to
 * TabelasNaoCopiadas. It also queries the monitoring tables for other attachments. Every check
 * runs before the result returns, so the operator sees every reason in a single refusal instead of
 * one at a time.
 */
#include "VerificacaoPrevia.h"

#include "Conexao.h"
#include "Consulta.h"
#include "ListaTextos.h"
#include "NomeSql.h"
#include "PassosChavesEstrangeiras.h"

#include <utility>

namespace {

// Everyone else attached to the database, but the server's own workers.
const char* const SQLConexoes =
    "  select trim(MON$USER) as USUARIO,\r\n"
    "         trim(MON$REMOTE_ADDRESS) as ENDERECO,\r\n"
    "         trim(MON$REMOTE_PROCESS) as PROGRAMA,\r\n"
    "         lpad(extract(day from MON$TIMESTAMP), 2, '0') || '/' ||\r\n"
    "         lpad(extract(month from MON$TIMESTAMP), 2, '0') || '/' ||\r\n"
    "         extract(year from MON$TIMESTAMP) || ' ' ||\r\n"
    "         substring(cast(cast(MON$TIMESTAMP as time) as varchar(13)) from 1 for 8) as DESDE\r\n"
    "    from MON$ATTACHMENTS\r\n"
    "   where MON$ATTACHMENT_ID <> current_connection\r\n"
    "     and coalesce(MON$SYSTEM_FLAG, 0) = 0\r\n"
    "order by MON$TIMESTAMP\r\n";

// The name of a column type the copy cannot carry, or nothing when it can. The types of later
// server versions are named so that the operator knows what to change.
std::string TipoNaoTransportado(const TColunaCatalogo& coluna)
{
    // Arrays are refused whatever their element type, which is why this test comes before the
    // switch on the type code.
    if (coluna.Vetor)
        return "ARRAY";
    switch (coluna.Tipo) {
    case 7:   // smallint
    case 8:   // integer
    case 10:  // float
    case 11:  // d_float
    case 12:  // date
    case 13:  // time
    case 14:  // char
    case 16:  // bigint and numeric
    case 23:  // boolean
    case 27:  // double precision
    case 35:  // timestamp
    case 37:  // varchar
    case 261: // blob
        return {};
    case 24:
        return "DECFLOAT(16)";
    case 25:
        return "DECFLOAT(34)";
    case 26:
        return "INT128";
    case 28:
        return "TIME WITH TIME ZONE";
    case 29:
        return "TIMESTAMP WITH TIME ZONE";
    default:
        // Any code not listed is named by its number, so an unknown type still blocks the run
        // instead of passing silently.
        return "de código " + std::to_string(coluna.Tipo);
    }
}

std::vector<std::string> Conexoes(TConexao& conexao)
{
    TConsulta consulta(&conexao, SQLConexoes);
    consulta.Abrir();
    std::vector<std::string> conexoes;
    const auto valor = [&consulta](const char* coluna) {
        const std::string texto = consulta.Campo(coluna).ComoTexto();
        // A column that comes back empty shows as "?", so every part of the sentence stays filled.
        return texto.empty() ? std::string("?") : texto;
    };
    for (; !consulta.Eof(); consulta.Proximo())
        conexoes.push_back("usuário " + valor("USUARIO") + ", endereço " + valor("ENDERECO") +
                           ", programa " + valor("PROGRAMA") + ", desde " + valor("DESDE"));
    return conexoes;
}

} // namespace

const char* const TVerificacaoPrevia::ComoDescartarPendentes =
    "Essas chaves estrangeiras pendentes vêm de uma importação anterior neste DESTINO que não "
    "terminou. Depois de conferi-las, importe com a opção --descartar-chaves-pendentes da linha "
    "de comando para descartar o que está acima; as demais chaves pendentes são recriadas.";

namespace {

// A database in read-only mode takes no write, which the server tells only at the first one,
// part way: the source's NULL yes/no values, the destination's emptying.
bool SomenteLeitura(TConexao& conexao)
{
    TConsulta consulta(&conexao, "select MON$READ_ONLY from MON$DATABASE");
    consulta.Abrir();
    return consulta.Campo(0).ComoInteiro() != 0;
}

} // namespace

TResultadoVerificacaoPrevia TVerificacaoPrevia::Verificar()
{
    TResultadoVerificacaoPrevia resultado;
    // Both databases are checked even when the first is already read-only, and each adds its own
    // impediment naming its file through Banco().
    for (const auto& [conexao, texto] :
         {std::pair{&FContexto.ConexaoOrigem,
                    "O banco de dados de ORIGEM está em modo somente leitura (read-only), e a "
                    "importação grava nele: os campos do tipo boleano que estão nulos passam a "
                    "'N'."},
          std::pair{&FContexto.ConexaoDestino,
                    "O banco de dados de DESTINO está em modo somente leitura (read-only), e a "
                    "importação o esvazia e preenche."}})
        if (SomenteLeitura(*conexao))
            resultado.Impedimentos.push_back(std::string(texto) +
                                             " Tire-o desse modo (gfix -mode read_write e o "
                                             "arquivo " +
                                             conexao->Banco() + ") para importar.");
    // Each catalogue is read once and then shared by the table check, the pending-key check and
    // the search for uncopied tables.
    const TCatalogoRelacoes origem = LerCatalogoRelacoes(FContexto.ConexaoOrigem);
    const TCatalogoRelacoes destino = LerCatalogoRelacoes(FContexto.ConexaoDestino);
    for (const TImpedimentoTabela& impedimento : VerificarTabelas(origem, destino, FExcecoes))
        resultado.Impedimentos.push_back(impedimento.Texto);
    const std::vector<TImpedimentoTabela> pendentes = FChaves.ConferirPendentes(destino);
    // When discarding is chosen, each pending key becomes a warning prefixed "Descartado: ";
    // otherwise it becomes an impediment.
    for (const TImpedimentoTabela& pendente : pendentes)
        (FChaves.Descarte() ? resultado.Avisos : resultado.Impedimentos)
            .push_back(FChaves.Descarte() ? "Descartado: " + pendente.Texto : pendente.Texto);
    // The advice on how to discard is added once, after all the pending keys, and only when there
    // is at least one pending key and discarding was not chosen.
    if (!pendentes.empty() && !FChaves.Descarte())
        resultado.Impedimentos.push_back(ComoDescartarPendentes);
    // Other attachments to the destination block the run, while those to the source below only
    // produce warnings.
    for (const std::string& conexao : Conexoes(FContexto.ConexaoDestino))
        resultado.Impedimentos.push_back("O banco de dados de DESTINO está em uso por outra "
                                         "conexão: " +
                                         conexao + ".");
    for (const std::string& conexao : Conexoes(FContexto.ConexaoOrigem))
        resultado.Avisos.push_back("Atenção: o banco de dados de ORIGEM está em uso por outra "
                                   "conexão (" +
                                   conexao +
                                   "); a cópia de um banco em uso pode não ser consistente.");
    resultado.NaoCopiadas = TabelasNaoCopiadas(FContexto.ConexaoOrigem, origem, destino);
    return resultado;
}

std::vector<TTabelaNaoCopiada> TVerificacaoPrevia::TabelasNaoCopiadas(
    TConexao& conexaoOrigem, const TCatalogoRelacoes& origem, const TCatalogoRelacoes& destino)
{
    std::vector<TTabelaNaoCopiada> naoCopiadas;
    // A source table is counted only when the destination lacks it or has that name only as a
    // view. Tables with zero rows are left out, so a missing empty table produces no entry.
    for (const auto& [tabela, relacao] : origem) {
        if (relacao.Visao)
            continue;
        if (const auto noDestino = destino.find(tabela);
            noDestino != destino.end() && !noDestino->second.Visao)
            continue;
        // One count query is sent per candidate table, with the name passed through NomeSql.
        TConsulta consulta(&conexaoOrigem, "select count(*) from " + NomeSql(tabela));
        consulta.Abrir();
        if (const std::int64_t linhas = consulta.Campo(0).ComoInteiro64(); linhas > 0)
            naoCopiadas.push_back({tabela, linhas});
    }
    return naoCopiadas;
}

std::vector<TImpedimentoTabela> TVerificacaoPrevia::VerificarTabelas(
    const TCatalogoRelacoes& origem, const TCatalogoRelacoes& destino,
    const TListaTextos& excecoes)
{
    std::vector<TImpedimentoTabela> impedimentos;
    // This walks the destination, not the source; extra source tables are left to
    // TabelasNaoCopiadas. Views and excepted tables are skipped.
    for (const auto& [tabela, relacao] : destino) {
        if (relacao.Visao || excecoes.Contem(tabela))
            continue;
        const auto fonte = origem.find(tabela);
        if (fonte == origem.end()) {
            impedimentos.push_back({tabela, {},
                                    "A tabela " + tabela + " do DESTINO não existe na ORIGEM."});
            continue;
        }
        bool algumaCopiada = false;
        for (const TColunaCatalogo& coluna : relacao.Colunas) {
            // Only columns that Copiada accepts are checked. A table where none are accepted gets
            // the single impediment at the end instead.
            if (!coluna.Copiada())
                continue;
            algumaCopiada = true;
            const std::string nome = tabela + "." + coluna.Nome;
            const TColunaCatalogo* lida = fonte->second.Coluna(coluna.Nome);
            if (!lida) {
                impedimentos.push_back(
                    {tabela, coluna.Nome,
                     "A coluna " + nome + " do DESTINO não existe na ORIGEM."});
                continue;
            }
            // Both sides' types are checked, so a column that cannot be carried on either side
            // yields two impediments, one for each side.
            for (const auto& [lado, vista] : {std::pair{"do DESTINO", &coluna}, {"da ORIGEM", lida}}) {
                const std::string tipo = TipoNaoTransportado(*vista);
                if (!tipo.empty())
                    impedimentos.push_back({tabela,
                                            coluna.Nome,
                                            "A coluna " + nome + " " + lado + " é do tipo " +
                                                tipo + ", que a importação não sabe copiar."});
            }
        }
        if (!algumaCopiada)
            impedimentos.push_back({tabela, {},
                                    "A tabela " + tabela + " do DESTINO não tem colunas a copiar."});
    }
    return impedimentos;
}

std::string TVerificacaoPrevia::Mensagem(const std::vector<std::string>& impedimentos)
{
    // Each reason follows on its own line as "- text", joined by CR LF under this heading; an
    // empty list gives the heading alone.
    std::string mensagem = "A importação não pode ser iniciada:";
    for (const std::string& impedimento : impedimentos)
        mensagem += "\r\n- " + impedimento;
    return mensagem;
}
