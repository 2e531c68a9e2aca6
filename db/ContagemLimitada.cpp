/*
 * Counts rows in batches of 50 tables, one round trip per batch. Each batch is a single select
 * over RDB$DATABASE with one scalar subquery per table, and each subquery counts at most limite +
 * 1 rows, so a large table is never read to its end. Only tables at or under the limit are
 * returned.
 */
#include "ContagemLimitada.h"

#include "Conexao.h"
#include "Consulta.h"
#include "NomeSql.h"

#include <algorithm>

std::map<std::string, std::int64_t> ContarAte(TConexao& conexao,
                                              const std::vector<std::string>& tabelas,
                                              std::int64_t limite)
{
    std::map<std::string, std::int64_t> pequenas;
    const std::size_t porVez = 50;
    // With limite 5000 this gives "first 5001": a table counted at 5001 is over the limit and is
    // dropped.
    const std::string primeiras = std::to_string(limite + 1);
    for (std::size_t inicio = 0; inicio < tabelas.size(); inicio += porVez) {
        const std::size_t fim = std::min(tabelas.size(), inicio + porVez);
        std::string sql = "select ";
        for (std::size_t i = inicio; i < fim; ++i)
            sql += std::string(i > inicio ? ", " : "") + "(select count(*) from (select first " +
                   primeiras + " 1 as X from " + NomeSql(tabelas[i]) + "))";
        TConsulta consulta(&conexao, sql + " from RDB$DATABASE");
        try {
            consulta.Abrir();
        } catch (const EBancoDados&) {
            // A failing batch with the attachment still up is skipped, so its tables are absent; a
            // lost attachment is rethrown.
            if (!conexao.Conectado())
                throw;
            continue;
        }
        // The result has one row, and field i - inicio holds table i's count.
        for (std::size_t i = inicio; i < fim; ++i)
            if (const std::int64_t linhas =
                    consulta.Campo(static_cast<int>(i - inicio)).ComoInteiro64();
                linhas <= limite)
                pequenas[tabelas[i]] = linhas;
    }
    return pequenas;
}
