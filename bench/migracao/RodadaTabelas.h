#pragma once

class TGeracaoTabelas;

// What one round over many small tables measured.
struct TMedidaTabelas {
    double Copia = 0;       // the server's backup of the source
    double Restauracao = 0; // the server's restore of that backup
    double Migracao = 0;    // the run, its check and proof included
    double Retomada = 0;    // a run right after it, which keeps every table
};

// One round: a pair generated anew, the server's own backup and restore of the source, the
// migration, then a second run on the migrated pair. Prints each time and, when asked, where
// the run spent its time, by step and by kind of log line.
TMedidaTabelas RodadaTabelas(const TGeracaoTabelas& geracao, bool detalhar);
