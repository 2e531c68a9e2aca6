/*
 * Deletes rows of one destination table by their eight-byte db_keys, sending them to the server as
 * execute blocks that each delete a run of keys and report how many rows they removed.
 * ExcluirRegistros walks the key list in runs sized by three limits: the block limit, the keys
 * left, and the rows left before the next commit boundary. It prepares one statement per run
 * length and reuses it, and it checks each block's count against the keys it sent. It commits
 * whenever the running count reaches a multiple of 10000 or the list ends. A failure rolls back
 * the open transaction, unless the attachment was lost, and passes up with the table named.
 */
#include "ExclusaoRegistros.h"

#include "Cancelamento.h"
#include "Conexao.h"
#include "Firebird.h"
#include "NomeSql.h"
#include "ObservadorOcupado.h"
#include "Texto.h"

#include <algorithm>
#include <cstring>
#include <map>

using namespace Firebird;

namespace {

// Upper bound on keys in one execute block, and so on its parameters and delete statements.
constexpr std::size_t RegistrosPorBloco = 255;
// Rows per transaction; blocks are cut so that the running count lands exactly on each multiple of
// this.
constexpr std::int64_t RegistrosPorCommit = 10000;

// Builds a block whose parameters D0, D1, ... are char(8) octets; each deletes one row by
// RDB$DB_KEY and adds row_count to N, and suspend returns N as a single row. For registros = 2 the
// header reads "(D0 char(8) character set octets = ?, D1 char(8) character set octets = ?)".
// tabela is pasted into the text as given.
std::string TextoBloco(const std::string& tabela, std::size_t registros)
{
    std::string texto = "execute block (";
    for (std::size_t r = 0; r < registros; ++r)
        texto += (r ? ", D" : "D") + std::to_string(r) + " char(8) character set octets = ?";
    texto += ")\nreturns (N integer)\nas\nbegin\nN = 0;\n";
    for (std::size_t r = 0; r < registros; ++r)
        texto += "delete from " + tabela + " where RDB$DB_KEY = :D" + std::to_string(r) +
                 ";\nN = N + row_count;\n";
    return texto + "suspend;\nend";
}

// The rollback's own failure has nothing to add to the deletion's.
void Reverter(TConexao& destino) noexcept
{
    try {
        destino.Rollback();
    } catch (const EBancoDados&) {
    }
}

} // namespace

std::int64_t ExcluirRegistros(TConexao& destino, const std::string& tabela,
                              const std::vector<std::string>& registros,
                              const TCancelamento* cancelamento,
                              const std::function<void(std::int64_t)>& progresso)
{
    TTrabalhoBanco trabalho;
    // The name is converted once, in the form the server reads, for every block text.
    const std::string nome = ConverterParaBanco(NomeSql(tabela));
    std::int64_t excluidos = 0;
    try {
        destino.Protegido([&] {
            fb::TStatus status;
            // Prepared statements keyed by run length, each prepared on first use and reused
            // across transactions. With 255 per block, a transaction takes 39 blocks of 255 (9945
            // rows) and then one of 55, so few lengths ever occur.
            std::map<std::size_t, fb::TComando> comandos;
            for (std::size_t inicio = 0; inicio < registros.size();) {
                if (cancelamento)
                    cancelamento->Verificar();
                // A block never crosses a commit, so each commit closes 10000 rows.
                const auto ateCommit = static_cast<std::size_t>(
                    RegistrosPorCommit - excluidos % RegistrosPorCommit);
                // Example: with 9945 rows already deleted, ateCommit is 55, so the block holds 55
                // keys even when 255 remain.
                const std::size_t quantos =
                    std::min({RegistrosPorBloco, registros.size() - inicio, ateCommit});
                // Opens a transaction after each commit, and on the first block when none is open.
                if (!destino.EmTransacao())
                    destino.IniciarTransacao();
                fb::TComando& comando = comandos[quantos];
                if (!comando) {
                    const std::string texto = TextoBloco(nome, quantos);
                    comando.reset(destino.Anexo()->prepare(
                        &status, destino.Transacao(), static_cast<unsigned>(texto.size()),
                        texto.c_str(), TConexao::Dialeto, IStatement::PREPARE_PREFETCH_METADATA));
                }
                fb::TMetadados entrada(comando->getInputMetadata(&status));
                fb::TMetadados saida(comando->getOutputMetadata(&status));
                // The buffer is sized from the message length; each key and its NULL indicator are
                // written at the offsets the metadata gives.
                std::vector<unsigned char> parametros(entrada->getMessageLength(&status));
                for (std::size_t r = 0; r < quantos; ++r) {
                    const std::string& registro = registros[inicio + r];
                    // A db_key must fill the char(8) octets parameter exactly.
                    if (registro.size() != 8)
                        throw EBancoDados::DaCamada("Um registro a excluir não tem 8 bytes.");
                    const auto i = static_cast<unsigned>(r);
                    std::memcpy(parametros.data() + entrada->getOffset(&status, i),
                                registro.data(), registro.size());
                    // A zero indicator marks the parameter as not NULL.
                    std::memset(parametros.data() + entrada->getNullOffset(&status, i), 0,
                                sizeof(short));
                }
                std::vector<unsigned char> resultado(saida->getMessageLength(&status));
                comando->execute(&status, destino.Transacao(), entrada.get(), parametros.data(),
                                 saida.get(), resultado.data());
                // N is declared integer, so it is read as 32 bits from the first output column.
                std::int32_t feitos;
                std::memcpy(&feitos, resultado.data() + saida->getOffset(&status, 0),
                            sizeof feitos);
                // A key whose row is gone deletes nothing and leaves N short; 255 keys and N = 253
                // report 2 rows not found.
                if (static_cast<std::size_t>(feitos) != quantos)
                    throw EBancoDados::DaCamada(
                        "A tabela " + tabela + " mudou durante a atualização: " +
                        std::to_string(quantos - static_cast<std::size_t>(feitos)) +
                        " linha(s) a excluir não foram encontradas.");
                excluidos += feitos;
                inicio += quantos;
                // Because of the block sizing, the count hits each multiple of 10000 exactly.
                // Progress is reported only after a commit, with the running total.
                if (excluidos % RegistrosPorCommit == 0 || inicio == registros.size()) {
                    destino.Commit();
                    if (progresso)
                        progresso(excluidos);
                }
            }
            for (auto& [linhas, comando] : comandos)
                fb::Liberar(comando, status);
        });
    } catch (EBancoDados& erro) {
        // A lost attachment is let go by the protection already: a rollback sent on it now
        // could wait forever.
        if (!erro.PerdaDeConexao())
            Reverter(destino);
        // The table is given under the caller's name, not the converted one.
        erro.DefinirTabela(tabela);
        // The same object passes up, so the table set here goes with it.
        throw;
    } catch (...) {
        Reverter(destino);
        throw;
    }
    // On success this equals the number of keys given, since every block must delete its whole
    // run.
    return excluidos;
}
