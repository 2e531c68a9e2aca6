#pragma once

#include "ComparacaoFaixas.h"
#include "ContextoMigracao.h"
#include "TabelaProva.h"

#include <cstdint>
#include <functional>
#include <string>

class TCopiaTabela;

// What bringing one table up to date did to its rows.
struct TContagemLinhas {
    std::int64_t Inseridas = 0;   // rows only the source had, copied
    std::int64_t Atualizadas = 0; // rows the source holds otherwise: the old deleted, the new copied
    std::int64_t Excluidas = 0;   // rows only the destination had, deleted
    std::int64_t Mantidas = 0;    // rows left as they were
};

// Brings one table of the destination up to date with the source's row by row, where the look
// before the copy found only a part of it different: the rows of the ranges that differ are
// compared (TDiferencaLinhas), the destination's rows that the source no longer has or holds
// otherwise are deleted, and then the source's new and changed rows are copied through the
// run's row copy, reading only those ranges. The other rows are not written: their record
// versions stay as they were.
//
// Every statement commits its own work, as the copy does: a run that ends part way leaves the
// table with some rows deleted or copied, which the next run finds different and completes.
class TAtualizacaoTabela {
public:
    // Told the rows deleted and copied so far.
    using TProgresso = std::function<void(std::int64_t linhas)>;

    TAtualizacaoTabela(const TContextoMigracao& contexto, TCopiaTabela& copia);

    // linhasDestino: the destination's rows before, as the look counted them. antesDeGravar is
    // told the counts once the rows are compared, before anything is written.
    TContagemLinhas Executar(const TTabelaProva& tabela, const TComparacaoFaixas& faixas,
                             std::int64_t linhasDestino,
                             const std::function<void(const TContagemLinhas&)>& antesDeGravar,
                             const TProgresso& progresso);

private:
    TContextoMigracao FContexto;
    TCopiaTabela& FCopia;
};
