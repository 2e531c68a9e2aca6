/*
 * Reads primary keys from the Firebird catalogue. Each PRIMARY KEY constraint is joined to its
 * index and that index's segments, and the segments are ordered by position so that columns come
 * out in key order. LerChavePrimaria takes one table's key and passes the table and column names
 * through the Texto conversions. LerChavesPrimarias takes every table's key in one query and
 * groups them by table name, with the names as the query returns them.
 */
#include "ChavePrimaria.h"

#include "Consulta.h"
#include "Texto.h"

TChavePrimaria LerChavePrimaria(TConexao& conexao, const std::string& tabela)
{
    TConsulta consulta(&conexao,
                       "select trim(S.RDB$FIELD_NAME), coalesce(I.RDB$INDEX_TYPE, 0) "
                       "from RDB$RELATION_CONSTRAINTS C "
                       "join RDB$INDICES I on I.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                       "join RDB$INDEX_SEGMENTS S on S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                       "where C.RDB$RELATION_NAME = :TABELA "
                       "and C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' order by S.RDB$FIELD_POSITION");
    // The table name is bound as a parameter, never spliced into the statement's text.
    consulta.Parametro("TABELA", ConverterDoBanco(tabela));
    consulta.Abrir();
    TChavePrimaria chave;
    for (; !consulta.Eof(); consulta.Proximo()) {
        chave.Colunas.push_back(ConverterParaBanco(consulta.Campo(0).ComoTexto()));
        // Every segment belongs to the same index, so each row carries the same index type and
        // overwriting is harmless. RDB$INDEX_TYPE 1 means descending, and coalesce turns a null
        // into 0, which reads as ascending. A table without a key returns no rows and gives empty
        // Colunas with Descendente false.
        chave.Descendente = consulta.Campo(1).ComoInteiro() == 1;
    }
    return chave;
}

std::map<std::string, TChavePrimaria> LerChavesPrimarias(TConexao& conexao)
{
    TConsulta consulta(&conexao,
                       "select trim(C.RDB$RELATION_NAME), trim(S.RDB$FIELD_NAME), "
                       "coalesce(I.RDB$INDEX_TYPE, 0) "
                       "from RDB$RELATION_CONSTRAINTS C "
                       "join RDB$INDICES I on I.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                       "join RDB$INDEX_SEGMENTS S on S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                       "where C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                       "order by 1, S.RDB$FIELD_POSITION");
    consulta.Abrir();
    std::map<std::string, TChavePrimaria> chaves;
    for (; !consulta.Eof(); consulta.Proximo()) {
        // operator[] creates a table's entry on its first row. Ordering by column 1 and then by
        // position keeps each table's rows together and in key order.
        TChavePrimaria& chave = chaves[consulta.Campo(0).ComoTexto()];
        chave.Colunas.push_back(consulta.Campo(1).ComoTexto());
        chave.Descendente = consulta.Campo(2).ComoInteiro() == 1;
    }
    return chaves;
}
