#pragma once

#include "CatalogoRelacoes.h"

#include <cstdint>
#include <string>

class TConexao;
class TListaTextos;

// The business rows of a pair: the rows of every table a run empties and refills (the
// destination's tables less the reference tables it keeps, the schema's version list and the
// tool's own record), in the destination as it stands, and in the source for those of them it
// has. What a run deletes from the destination and what it copies in their place.
struct TLinhasPar {
    std::int64_t Origem = 0;
    std::int64_t Destino = 0;
};

// Counts them on the two connections as they are (in their transactions, if open), given
// their catalogues or reading them.
TLinhasPar ContarLinhasPar(TConexao& origem, TConexao& destino, const TListaTextos& excecoes);
TLinhasPar ContarLinhasPar(TConexao& origem, TConexao& destino,
                           const TCatalogoRelacoes& catalogoOrigem,
                           const TCatalogoRelacoes& catalogoDestino, const TListaTextos& excecoes);

// A pair whose source holds far fewer business rows than its destination (an empty or clean
// source over a filled destination, the two files swapped) is most likely a mistake that the
// run would make for good: the warning that says so in plain words, with both counts; empty
// for a pair that does not look so.
std::string AvisoParSuspeito(const TLinhasPar& linhas);
