#pragma once

#include <cstdint>
#include <optional>

// Where a run stands among the parts whose time the estimate adds up.
enum class TFaseExecucao {
    Preparacao,  // before the copy: nothing measured yet
    Copia,       // the tables' rows
    ConferenciaCopia, // the copy done, the digests read beside it still being read
    Chaves,      // the foreign keys created again
    Finalizacao, // triggers, replication, sequences: short statements
    Conferencia, // the proof of what the copy did not prove beside it
};

// What an estimate of the run's remaining time rests on, read at one moment. Every rate is one
// the run measured itself: the copy's rows per second, and the rows per second the proof beside
// the copy read, which also stands for the keys' creation (each reads its table once).
struct TMedidasEstimativa {
    TFaseExecucao Fase = TFaseExecucao::Preparacao;
    double DecorridoFase = 0;         // seconds since the phase began
    double DecorridoItem = 0;         // seconds on the item under way (a key, a table's digest)
    std::int64_t LinhasTotais = -1;   // rows of every table to copy; -1 not counted yet
    std::int64_t LinhasCopiadas = 0;
    double SegundosCopia = 0;
    std::int64_t LinhasChaves = 0;    // rows of the tables of the keys to create, once per key
    std::int64_t LinhasChavesFeitas = 0; // of them, those of the keys already created
    std::int64_t LinhasConferidas = 0; // rows the proof read beside the copy, both sides
    double SegundosConferencia = 0;    // the time those reads took
};

// The seconds the whole run still needs: the rest of the copy, the keys and the proof. None
// while it would rest on too little (the copy's first seconds, or its first rows), and none
// once the run has outlasted it: a number shown must be one the run can still keep.
std::optional<double> EstimarRestante(const TMedidasEstimativa& medidas);

// The least copy an estimate rests on: this many seconds, and this share of the rows.
inline constexpr double SegundosMinimosEstimativa = 5;
inline constexpr double FracaoMinimaEstimativa = 0.05;
