#pragma once

#include "ResultadoProva.h"

#include <cstdint>
#include <string>
#include <vector>

// How one table of a run reached the destination.
enum class TCaminhoResumo {
    Servidor, // pulled by the destination's server from the source's
    Cliente,  // read and sent by this program
    Mantida,  // it already equalled the source's and was kept as it was
    Atualizada, // brought up to date row by row: only its changed rows were written
};

// What the proof said of one table; a run that ended before the proof leaves it unproven.
enum class TConferenciaResumo { NaoConferida, Igual, Diferente };

// One table of a run's summary.
struct TResumoTabela {
    std::string Tabela;
    // Rows written by the copy; for a kept table, the rows it holds; for one brought up to
    // date, the rows it holds afterwards.
    std::int64_t Linhas = 0;
    double Segundos = 0;
    TCaminhoResumo Caminho = TCaminhoResumo::Cliente;
    TConferenciaResumo Conferencia = TConferenciaResumo::NaoConferida;
    // What happened to the destination's rows: copied in, written anew with the source's
    // values, deleted, left as they were. A refilled table's old rows count as deleted and
    // its new ones as inserted.
    std::int64_t Inseridas = 0;
    std::int64_t Atualizadas = 0;
    std::int64_t Excluidas = 0;
    std::int64_t Mantidas = 0;

    double LinhasPorSegundo() const;
    // "3 linhas inseridas, 1 atualizada, 0 excluídas e 1989 mantidas".
    std::string TextoLinhas() const;
    static const char* TextoCaminho(TCaminhoResumo caminho);
    static const char* TextoConferencia(TConferenciaResumo conferencia);
};

// The summary that closes a run's log: one entry per table the copy reached (the one it failed
// on included), in the run's order, and the totals.
class TResumoMigracao {
public:
    void Limpar();
    // The copy of the tables has begun: from now on the run ends with its summary.
    void Iniciar() { FIniciado = true; }
    bool Iniciado() const noexcept { return FIniciado; }

    void Registrar(TResumoTabela tabela);
    // The proof's verdicts on the tables it looked at; the others stay unproven.
    void AplicarProva(const TResultadoProva& prova);

    const std::vector<TResumoTabela>& Tabelas() const noexcept { return FTabelas; }
    std::int64_t TotalLinhas() const;
    double TotalSegundos() const;

    // The log's lines: the heading, the columns' names, one line per table with its columns
    // aligned, then the totals.
    std::vector<std::string> Linhas() const;

    // Seconds with one decimal and a comma, the way the operator writes them: "34,2".
    static std::string FormatarSegundos(double segundos);

private:
    bool FIniciado = false;
    std::vector<TResumoTabela> FTabelas;
};
