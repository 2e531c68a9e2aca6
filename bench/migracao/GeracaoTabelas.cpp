/*
 * Builds a fixed list of tables from a pseudo-random walk, each with its row count and the indexes
 * of the earlier tables its key columns refer to, then turns that list into SQL on a TConexao.
 * CriarEsquema must run before Preencher, since Preencher inserts into the tables and key columns
 * it creates; Chaves and Linhas only read the list.
 */
#include "GeracaoTabelas.h"

#include "Conexao.h"

#include <cstdio>

namespace {

std::string Nome(int indice)
{
    char nome[16];
    std::snprintf(nome, sizeof nome, "GER_%03d", indice + 1);
    return nome;
}

} // namespace

TGeracaoTabelas::TGeracaoTabelas(int tabelas)
{
    // A fixed walk, so that every round and every run builds the same schema.
    unsigned long semente = 12345;
    const auto proximo = [&semente] {
        semente = semente * 6364136223846793005UL + 1442695040888963407UL;
        return static_cast<int>((semente >> 33) % 1000003);
    };
    for (int i = 0; i < tabelas; ++i) {
        // One table in 25 (i = 24, 49, ...) gets 2000 rows; each other table gets 5 + (i*37) % 90,
        // so i = 1 gives 42 and i = 3 gives 5 + 111 % 90 = 26, always between 5 and 94.
        TTabela tabela{Nome(i), i % 25 == 24 ? 2000L : 5L + (i * 37L) % 90L, {}};
        // 1, 2, 2 keys in turn: 5/3 a table.
        const int chaves = i == 0 ? 0 : (i % 3 == 0 ? 1 : 2);
        for (int k = 0; k < chaves; ++k)
            tabela.Pais.push_back(proximo() % i);
        FTabelas.push_back(std::move(tabela));
    }
}

int TGeracaoTabelas::Chaves() const noexcept
{
    int chaves = 0;
    // With the 1, 2, 2 pattern, 10 tables give 0+2+2+1+2+2+1+2+2+1 = 15 keys.
    for (const TTabela& tabela : FTabelas)
        chaves += static_cast<int>(tabela.Pais.size());
    return chaves;
}

long TGeracaoTabelas::Linhas() const noexcept
{
    long linhas = 0;
    for (const TTabela& tabela : FTabelas)
        linhas += tabela.Linhas;
    return linhas;
}

// Each kind of object in one transaction of its own: a key needs its tables committed first.
void TGeracaoTabelas::CriarEsquema(TConexao& conexao) const
{
    const auto emUmaTransacao = [&conexao](const std::vector<std::string>& comandos) {
        conexao.IniciarTransacao();
        for (const std::string& comando : comandos)
            conexao.Executar(comando);
        conexao.Commit();
    };
    std::vector<std::string> tabelas, chaves, outros;
    for (std::size_t i = 0; i < FTabelas.size(); ++i) {
        const TTabela& tabela = FTabelas[i];
        std::string colunas = "ID integer not null primary key";
        for (std::size_t k = 0; k < tabela.Pais.size(); ++k) {
            const std::string coluna = "REF_" + std::to_string(k + 1);
            colunas += ", " + coluna + " integer";
            // Only a table's second key (k == 1) cascades deletes.
            chaves.push_back("alter table " + tabela.Nome + " add constraint FK_" + tabela.Nome +
                             "_" + std::to_string(k + 1) + " foreign key (" + coluna +
                             ") references " + FTabelas[tabela.Pais[k]].Nome + " (ID)" +
                             (k == 1 ? " on delete cascade" : ""));
        }
        colunas += ", NOME varchar(40), VALOR numeric(12,2), DATA date, ATIVO LOGICO";
        tabelas.push_back("create table " + tabela.Nome + " (" + colunas + ")");
        if (i % 3 == 0)
            outros.push_back("create index IX_" + tabela.Nome + "_NOME on " + tabela.Nome +
                             " (NOME)");
        if (i % 7 == 0)
            outros.push_back("create index IX_" + tabela.Nome + "_DATA on " + tabela.Nome +
                             " (DATA, VALOR)");
        // Tables at i = 7, 22, 37, ... get a sequence and a trigger that fills ID only when an
        // insert leaves it null; Preencher always gives ID.
        if (i % 15 == 7) {
            outros.push_back("create sequence SEQ_" + tabela.Nome);
            outros.push_back("create trigger " + tabela.Nome + "_BI for " + tabela.Nome +
                             " active before insert position 0 as begin if (new.ID is null) "
                             "then new.ID = gen_id(SEQ_" + tabela.Nome + ", 1); end");
        }
    }
    emUmaTransacao(tabelas);
    emUmaTransacao(chaves);
    emUmaTransacao(outros);
}

void TGeracaoTabelas::Preencher(TConexao& conexao) const
{
    conexao.IniciarTransacao();
    // List order fills parents before their children, since each key refers to an earlier table.
    for (const TTabela& tabela : FTabelas) {
        std::string colunas = "ID";
        std::string valores = ":i";
        for (std::size_t k = 0; k < tabela.Pais.size(); ++k) {
            colunas += ", REF_" + std::to_string(k + 1);
            // A key column is null when i is a multiple of 5, otherwise mod(i*(k+7), parent rows)
            // + 1, inside the parent's IDs 1..Linhas; for k = 0, i = 3 and a 42-row parent:
            // mod(21, 42) + 1 = 22.
            valores += ", iif(mod(:i, 5) = 0, null, mod(:i * " + std::to_string(k + 7) + ", " +
                       std::to_string(FTabelas[tabela.Pais[k]].Linhas) + ") + 1)";
        }
        colunas += ", NOME, VALOR, DATA, ATIVO";
        valores += ", 'Cadastro ' || :i, mod(:i * 13, 100000) / 100.0, "
                   "dateadd(mod(:i, 365) day to date '2025-01-01'), "
                   "iif(mod(:i, 3) = 0, null, 'S')";
        // One execute block per table loops i from 1 to Linhas on the server, so the client sends
        // one statement per table, not one per row.
        conexao.Executar("execute block as declare i integer = 1; begin while (i <= " +
                         std::to_string(tabela.Linhas) + ") do begin insert into " +
                         tabela.Nome + " (" + colunas + ") values (" + valores +
                         "); i = i + 1; end end");
    }
    conexao.Commit();
}
