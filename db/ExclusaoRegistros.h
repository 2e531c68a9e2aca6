#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TCancelamento;
class TConexao;

// Deletes rows of one table of the destination by their records' db_keys (as the table's
// RDB$DB_KEY reads them, eight bytes each). The rows go in execute blocks of up to 255, in
// transactions of at most 10000 rows, each committed as it fills and the last at the end; a
// stop request is polled between blocks. Each db_key must find its row: one that finds none
// means the table changed under the caller, and fails the deletion, the open transaction
// rolled back. Returns the rows deleted; progresso is told them after every commit.
std::int64_t ExcluirRegistros(TConexao& destino, const std::string& tabela,
                              const std::vector<std::string>& registros,
                              const TCancelamento* cancelamento = nullptr,
                              const std::function<void(std::int64_t)>& progresso = {});
