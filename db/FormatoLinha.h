#pragma once

#include "ConjuntosCaracteres.h"

#include <firebird/Interface.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// How one column of a fetched row lies in the client's message buffer, and everything needed
// to describe the same value again in a message for another statement.
struct TColunaMensagem {
    unsigned Tipo = 0; // SQL_* without the nullable bit
    int Escala = 0;
    int SubTipo = 0;
    unsigned Tamanho = 0;
    unsigned ConjuntoCaracteres = 0;
    unsigned Deslocamento = 0;
    unsigned DeslocamentoNulo = 0;

    bool Blob() const noexcept { return Tipo == SQL_BLOB; }
};

// The layout of the rows a statement delivers, read once from its output metadata.
struct TFormatoLinha {
    std::vector<TColunaMensagem> Colunas;
    unsigned TamanhoMensagem = 0;
    bool TemBlob = false;

    static TFormatoLinha De(Firebird::IMessageMetadata* meta);
};

// The values of some columns of a row, as bytes that two rows share exactly when each of those
// columns holds the same value in both (read by statements that describe it alike): per column
// its NULL flag, then its value as the message lays it out, a varying text by its length.
std::string BytesColunas(const TFormatoLinha& formato, const unsigned char* linha,
                         const std::vector<std::size_t>& colunas);

// Column i of a row as a 64-bit integer: a smallint, integer or bigint without decimals (NULL
// reads as 0); any other type fails.
std::int64_t InteiroColuna(const TFormatoLinha& formato, const unsigned char* linha,
                           std::size_t i);

// A statement's input message with its one parameter, a text, holding these bytes.
std::vector<unsigned char> MensagemTexto(Firebird::IMessageMetadata* entrada,
                                         const std::string& valor);

// The name of a character set by id; an id the server did not list fails.
const std::string& NomeConjunto(unsigned id, const TConjuntosCaracteres& conjuntos);

// The SQL type that holds a column's value unchanged, as declared in an execute block header
// ("integer", "numeric(18,4)", "varchar(60) character set WIN1252", ...).
std::string DeclaracaoTipo(const TColunaMensagem& coluna, const TConjuntosCaracteres& conjuntos);
