#pragma once

#include <string>
#include <vector>

class TConexao;

// A schema of many tables, most of them small, as customers' databases have them: N tables
// GER_001... of which one in 25 holds 2,000 rows and the others 5 to 94; about 5/3 N foreign
// keys, each to an earlier table; a secondary index on one table in three and a second on one
// in seven; a trigger and a sequence on one table in fifteen.
class TGeracaoTabelas {
public:
    explicit TGeracaoTabelas(int tabelas);

    // Creates the tables, their keys, indexes, triggers and sequences.
    void CriarEsquema(TConexao& conexao) const;
    // Fills every table, parents first, so that every key's rows have their parent.
    void Preencher(TConexao& conexao) const;

    int Tabelas() const noexcept { return static_cast<int>(FTabelas.size()); }
    int Chaves() const noexcept;
    long Linhas() const noexcept;

private:
    struct TTabela {
        std::string Nome;
        long Linhas;
        std::vector<int> Pais; // indexes of the tables each key column refers to
    };
    std::vector<TTabela> FTabelas;
};
