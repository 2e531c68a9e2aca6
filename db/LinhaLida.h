#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TConexao;
struct TFormatoLinha;

// One row as a select delivered it, for code that looks at a few of its values without
// knowing the message's layout.
class TLinhaLida {
public:
    TLinhaLida(const TFormatoLinha& formato, const unsigned char* linha)
        : FFormato(formato), FLinha(linha)
    {
    }

    // These columns' values as bytes that two rows share exactly when each column holds the
    // same value in both, the rows read by statements that describe those columns alike.
    std::string Bytes(const std::vector<std::size_t>& colunas) const;
    // A text column's bytes as stored (a db_key's eight, say); NULL reads as empty.
    std::string Texto(std::size_t coluna) const;
    // A whole-number column (smallint, integer, bigint); NULL reads as 0.
    std::int64_t Inteiro(std::size_t coluna) const;

private:
    const TFormatoLinha& FFormato;
    const unsigned char* FLinha;
};

// Runs a select and hands each row to receber as it is fetched; a select that takes one input,
// a text, is given these bytes for it. Inside the connection's open transaction, or in one of
// its own.
void LerLinhas(TConexao& conexao, const std::string& sql, const std::string* parametro,
               const std::function<void(const TLinhaLida&)>& receber);
