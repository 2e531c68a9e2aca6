#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TConexao;

// The most rows a table the run takes for a small one holds: copied with others in one
// statement, its indexes left active, its check and its keys taken with others'.
constexpr std::int64_t TabelaPequenaAte = 5000;

// The tables that hold at most `limite` rows, by their rows: each counted up to one row past
// the limit, many tables a statement, so that a large table is never read to its end and a
// hundred small ones cost a few round trips. When a statement fails (a table the database
// lacks, say) its tables are left out, as if large: whoever reads them next tells why. The
// loss of the attachment is passed on.
std::map<std::string, std::int64_t> ContarAte(TConexao& conexao,
                                              const std::vector<std::string>& tabelas,
                                              std::int64_t limite);
