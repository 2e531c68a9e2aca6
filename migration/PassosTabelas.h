#pragma once

#include "ChaveEstrangeira.h"
#include "ContagemLimitada.h"
#include "ContagemOrigem.h"
#include "Consulta.h"
#include "ContextoMigracao.h"
#include "CatalogoRelacoes.h"
#include "ChavePrimaria.h"
#include "CopiaTabela.h"
#include "EnderecoExterno.h"
#include "ListaTextos.h"
#include "PassosIndices.h"
#include "ResultadoProva.h"
#include "ResumoMigracao.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class TProvaAntecipada;
class TProvaMigracao;

// Which tables are copied, and their copy: every user table of the destination but the
// reference tables it keeps as they are, emptied all first and then refilled one by one from
// the source, with the columns as the destination defines them. The one exception is the
// table of applied scripts, which holds the schema version every run checks first: it is
// emptied and refilled in one transaction, so that a run that ends part way leaves its old
// rows or its new ones, never none.
//
// The indexes of a refilled table that back no constraint are inactive while its rows go in
// (TPassosIndices).
//
// Given a proof, a table whose destination already holds the source's rows (count, then
// digest) is kept as it is: a run after one that failed part way copies only what is missing.
//
// Small tables (at most TabelaPequenaAte rows in the source) keep their indexes active but
// the unique ones (TPassosIndices), and those the destination's server pulls go in sets
// (TCopiaConjunto): on a table of a few dozen rows the statements around its copy cost more
// than its rows. A set's tables are logged once it is committed; a set the server refuses is
// undone and its tables copied one by one.
class TPassosTabelas {
public:
    // Another limit for what a small table is; below 0 no table is small, and every one is
    // copied on its own with its indexes set inactive, as large tables are.
    void DefinirLinhasTabelaPequena(std::int64_t linhas) noexcept { FLinhasTabelaPequena = linhas; }
    // At most that many tables or rows in one set.
    static constexpr std::size_t TabelasPorConjunto = 40;
    static constexpr std::int64_t LinhasPorConjunto = 20000;

    explicit TPassosTabelas(const TContextoMigracao& contexto);

    // Whether the destination's server can read the source itself, asked before anything
    // changes: when it cannot (the server does not reach the source's path, or refuses the
    // external read), every table goes the client's way, so that no table fails for the way
    // it took after the tables were emptied.
    void DecidirCaminhoCopia();
    // Before the keys are dropped: reads the tables to copy and, given a proof, decides which
    // ones the run keeps (as ImportarTabelas would, with these keys); returns the identities
    // of the keys between tables the run leaves untouched (kept, or never copied), which may
    // stay in place. CarregarTabelas and ImportarTabelas then take what was decided.
    std::set<std::string> DecidirMantidas(const std::vector<TChaveEstrangeira>& chaves);
    void CarregarTabelas();
    void ImportarTabelas();

    // The select that copies one table: every column of the destination's table except the
    // computed ones and COD_ATUALIZACAO, which the destination fills itself.
    std::string GetSQLSelect(const std::string& tabela);

    // The tables the run copies, as CarregarTabelas found them.
    const TListaTextos& Tabelas() const noexcept { return FTabelas; }

    // The destination tables the run keeps as they are.
    const TListaTextos& Excecoes() const noexcept { return FExcecoes; }

    // The proof that tells which tables already equal the source's; none: every table is
    // emptied and refilled.
    void DefinirProva(TProvaMigracao* prova) noexcept { FProva = prova; }
    // The foreign keys the run creates again after the copy: a table is kept only when every
    // table it refers to is kept too, so that no kept row is left pointing at an emptied one.
    void DefinirChaves(std::vector<TChaveEstrangeira> chaves) { FChaves = std::move(chaves); }
    // The indexes the last ImportarTabelas could not activate again.
    const std::vector<std::string>& IndicesNaoReativados() const noexcept
    {
        return FIndices.NaoReativados();
    }
    // The verdicts of the tables this run kept as they were.
    const std::vector<TVereditoTabela>& Mantidas() const noexcept { return FMantidas; }
    // Each table's rows, time and way, as the copy went (the table it failed on included);
    // begun by ImportarTabelas.
    TResumoMigracao& Resumo() noexcept { return FResumo; }

private:
    void LerTabelas();
    void Decidir();
    void LimparTabela(const std::string& tabela);
    void ImportarTabela(const std::string& tabela);
    // Whether the table can go in a set: small, and one the server would pull on its own (a
    // primary key of ascending index among the copied columns, no blobs where the server
    // reads the source over the network).
    bool EmConjunto(const std::string& tabela) const;
    // Copies the tables of a set, or one by one when the server refuses the set; then what
    // follows each table's copy.
    void ImportarConjunto(const std::vector<std::string>& tabelas);
    void AposCopia(const std::string& tabela);
    std::int64_t CopiarTabelaVersao(const std::string& tabela);
    // The rows of every table to copy in the source, for the displays to measure the copy
    // by; counted right before it, on the source, which the run does not change meanwhile.
    bool Mantida(const std::string& tabela) const;
    // Kept, or never copied: the run writes nothing in it.
    bool Intocada(const std::string& tabela) const;
    void RegistrarMantida(const std::string& tabela);

    TContextoMigracao FContexto;
    // Both catalogues as CarregarTabelas read them: the copy's columns and what decides a
    // table's way, read once for all tables.
    TCatalogoRelacoes FCatalogoOrigem;
    TCatalogoRelacoes FCatalogoDestino;
    std::map<std::string, TChavePrimaria> FChavesOrigem;
    bool FCatalogoLido = false;
    bool FDecidida = false;          // the tables were read by DecidirMantidas
    bool FMantidasDecididas = false; // and the kept ones decided
    std::map<std::string, std::int64_t> FPequenas;
    std::int64_t FLinhasTabelaPequena = TabelaPequenaAte;
    // The proof read beside the copy, while the tables are copied.
    TProvaAntecipada* FAntecipada = nullptr;
    // How the destination's server reads the source; nothing when it cannot, and every table
    // then goes through this program.
    std::optional<TLeituraExterna> FLeituraExterna;
    TListaTextos FTabelas;
    // The count of the source beside the copy, while the tables are copied.
    TContagemOrigem* FContagem = nullptr;
    const TListaTextos FExcecoes;
    TConsulta sqlTabelas;
    TConsulta sqlSelectFields;
    TCopiaTabela batMove;
    TLadoCopia& batMoveReader;
    TLadoCopia& batMoveWriter;
    TProvaMigracao* FProva = nullptr;
    TPassosIndices FIndices;
    std::vector<TVereditoTabela> FMantidas;
    std::vector<TChaveEstrangeira> FChaves;
    TResumoMigracao FResumo;
};
