#pragma once

#include "BancoTeste.h"

#include <string>

class TGeracaoTabelas;

// What one round over many small tables measured.
struct TMedidaTabelas {
    double Copia = 0;       // the server's backup of the source
    double Restauracao = 0; // the server's restore of that backup
    double Migracao = 0;    // the run, its check and proof included
    double Retomada = 0;    // a run right after it, which keeps every table
};

// The generated pair, made once: every round starts from a copy of its two files, so that a
// round costs no generation and every round meets the same pair.
class TParGerado {
public:
    explicit TParGerado(const TGeracaoTabelas& geracao);
    const std::string& Origem() const noexcept { return FOrigem.Caminho(); }
    const std::string& Destino() const noexcept { return FDestino.Caminho(); }

private:
    TBancoTeste FOrigem;
    TBancoTeste FDestino;
};

// One round on a copy of the pair: the server's own backup and restore of the source, the
// migration, then a second run on the migrated pair. Prints each time and, when asked, where
// the run spent its time, by step and by kind of log line.
TMedidaTabelas RodadaTabelas(const TParGerado& par, int vez, bool detalhar);
