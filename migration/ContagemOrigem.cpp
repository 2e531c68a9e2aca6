/*
 * Counts the rows of each listed table on a background task with its own connection to the same
 * profile and database, so the caller can go on working while it reads. Each count is stored under
 * the lock, where Linhas reads it, and is also reported to the progress object. The destructor
 * asks the task to stop and then waits for it. Concluir waits and rethrows whatever the task
 * threw.
 */
#include "ContagemOrigem.h"

#include "AcompanhamentoMigracao.h"
#include "Conexao.h"
#include "LeituraProva.h"
#include "NomeSql.h"

#include <algorithm>

TContagemOrigem::TContagemOrigem(const TConexao& origem, std::vector<std::string> tabelas,
                                 TAcompanhamentoMigracao& acompanhamento)
    : FTabelas(std::move(tabelas))
{
    // The profile and database are copied into the task, so it never uses the caller's connection.
    // The progress object is held by reference and must outlive this object, whose destructor
    // waits for the task.
    FTarefa = std::async(std::launch::async,
                         [this, perfil = origem.Perfil(), banco = origem.Banco(),
                          &acompanhamento] { Contar(perfil, banco, acompanhamento); });
}

TContagemOrigem::~TContagemOrigem()
{
    // The flag is checked only between batches of 50 tables, so the wait can last up to one
    // batch's reading.
    FAbandonar.store(true);
    if (FTarefa.valid())
        FTarefa.wait();
}

void TContagemOrigem::Contar(const TPerfilConexao& perfil, const std::string& banco,
                             TAcompanhamentoMigracao& acompanhamento)
{
    TConexao conexao(perfil);
    conexao.DefinirBanco(banco);
    std::int64_t total = 0;
    // Many tables a statement: a small table's count costs less than its round trip.
    const std::size_t porVez = 50;
    for (std::size_t inicio = 0; inicio < FTabelas.size(); inicio += porVez) {
        // An abandoned count never reaches DefinirLinhasTotais, so no total is reported for it.
        if (FAbandonar.load())
            return;
        const std::size_t fim = std::min(FTabelas.size(), inicio + porVez);
        std::vector<TLinhaUnida> contagens;
        for (std::size_t t = inicio; t < fim; ++t)
            contagens.push_back({{"count(*)"}, NomeSql(FTabelas[t])});
        const std::vector<std::vector<std::int64_t>> lidas = LerLinhas(conexao, contagens);
        for (std::size_t t = inicio; t < fim; ++t) {
            const std::string& tabela = FTabelas[t];
            // One row per table, in the batch's order, each holding its single count; at throws on
            // a row that came back empty.
            const std::int64_t linhas = lidas[t - inicio].at(0);
            {
                std::lock_guard trava(FTrava);
                FLinhas[tabela] = linhas;
            }
            acompanhamento.RegistrarLinhasTabela(tabela, linhas);
            total += linhas;
        }
    }
    acompanhamento.DefinirLinhasTotais(total);
}

std::int64_t TContagemOrigem::Linhas(const std::string& tabela) const
{
    std::lock_guard trava(FTrava);
    const auto contada = FLinhas.find(tabela);
    // -1 for a table that has not been counted yet or is not in the list.
    return contada == FLinhas.end() ? -1 : contada->second;
}

void TContagemOrigem::Concluir()
{
    if (FTarefa.valid())
        FTarefa.get();
}
