#pragma once

#include "Conexao.h"
#include "EnderecoExterno.h"

#include <cstdint>
#include <string>
#include <vector>

// A whole table to copy as one of a set: its name and the columns to fill, as the
// destination's catalogue names them (UTF-8).
struct TTabelaConjunto {
    std::string Tabela;
    std::vector<std::string> Colunas;
};

// Many small whole tables pulled by the destination's server from the source in one statement
// and one transaction. On a table of a few dozen rows the statements around its copy (prepare,
// execute, commit, the external attachment to the source) cost more than its rows: a set of
// them shares one of each. Each value goes through a variable of the destination column's type,
// converted on assignment as an insert of the source's value would convert it, as the copy of
// one table by the server does.
//
// All or nothing: a row the destination refuses fails the statement and the transaction is
// rolled back, leaving every table of the set as it was; the caller then copies them one by
// one, which names the row. The address and the credentials travel as parameters, never in
// the statement's text.
class TCopiaConjunto {
public:
    TCopiaConjunto(TConexao& destino, TLeituraExterna leitura, const TPerfilConexao& perfil);

    // The statement for those tables, as the server receives it (its length decides how many
    // tables one set can take).
    static std::string Texto(const std::vector<TTabelaConjunto>& tabelas);
    // The longest statement a set is given.
    static constexpr std::size_t TamanhoMaximo = 30000;

    // Copies the tables' rows, committed together; returns each table's rows, in order.
    std::vector<std::int64_t> Executar(const std::vector<TTabelaConjunto>& tabelas);

private:
    TConexao& FDestino;
    TLeituraExterna FLeitura;
    std::string FUsuario;
    std::string FSenha;
};
