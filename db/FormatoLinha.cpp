/*
 * Reads the layout of a statement's output message once, then uses it to pull values out of
 * fetched row buffers, to build an input message holding one text, and to write SQL type
 * declarations that reproduce a column's type. TFormatoLinha::De copies each column's type, scale,
 * subtype, length, character set and its two offsets. BytesColunas and InteiroColuna read raw rows
 * at those offsets, and DeclaracaoTipo turns the same description back into SQL text, looking up
 * character set names and widths in the server's list. Failures are raised as the layer's own
 * EBancoDados.
 */
#include "FormatoLinha.h"

#include "ErroBancoDados.h"
#include "Firebird.h"

#include <algorithm>
#include <cstring>

using namespace Firebird;

TFormatoLinha TFormatoLinha::De(IMessageMetadata* meta)
{
    fb::TStatus status;
    TFormatoLinha formato;
    const unsigned total = meta->getCount(&status);
    for (unsigned i = 0; i < total; ++i) {
        TColunaMensagem coluna;
        // The low bit of the SQL type is the nullable flag; clearing it lets comparisons with the
        // SQL_* constants hold for nullable and not-null columns alike.
        coluna.Tipo = meta->getType(&status, i) & ~1u;
        coluna.Escala = meta->getScale(&status, i);
        coluna.SubTipo = meta->getSubType(&status, i);
        coluna.Tamanho = meta->getLength(&status, i);
        coluna.ConjuntoCaracteres = ConjuntoDoId(meta->getCharSet(&status, i));
        coluna.Deslocamento = meta->getOffset(&status, i);
        coluna.DeslocamentoNulo = meta->getNullOffset(&status, i);
        // Stays true once any column is a blob.
        formato.TemBlob = formato.TemBlob || coluna.Blob();
        formato.Colunas.push_back(coluna);
    }
    formato.TamanhoMensagem = meta->getMessageLength(&status);
    return formato;
}

std::string BytesColunas(const TFormatoLinha& formato, const unsigned char* linha,
                         const std::vector<std::size_t>& colunas)
{
    std::string bytes;
    for (std::size_t c : colunas) {
        const TColunaMensagem& coluna = formato.Colunas.at(c);
        // A NULL adds only its flag byte 1, so two NULLs compare equal and a NULL never matches a
        // value, whose flag is 0.
        const bool nulo = *reinterpret_cast<const short*>(linha + coluna.DeslocamentoNulo) != 0;
        bytes += nulo ? '\1' : '\0';
        if (nulo)
            continue;
        const auto* dado = reinterpret_cast<const char*>(linha + coluna.Deslocamento);
        // Fixed-width types copy their whole declared length, so for a char that includes its
        // padding.
        std::size_t tamanho = coluna.Tamanho;
        // A varying text copies its 2-byte length and only the used bytes, so leftover bytes past
        // them cannot spoil equality; "abc" in a varchar of 10 adds 2 + 3 bytes. The min caps a
        // used length larger than the declared one.
        if (coluna.Tipo == SQL_VARYING) {
            std::uint16_t usado;
            std::memcpy(&usado, dado, sizeof usado);
            tamanho = sizeof usado + std::min<std::size_t>(usado, coluna.Tamanho);
        }
        bytes.append(dado, tamanho);
    }
    return bytes;
}

std::int64_t InteiroColuna(const TFormatoLinha& formato, const unsigned char* linha, std::size_t i)
{
    const TColunaMensagem& coluna = formato.Colunas.at(i);
    // A nonzero indicator means NULL, read as 0.
    if (*reinterpret_cast<const short*>(linha + coluna.DeslocamentoNulo))
        return 0;
    const unsigned char* dado = linha + coluna.Deslocamento;
    // A scaled column is refused, because its stored integer is not its value: numeric(9,2) stores
    // 12.34 as 1234 with scale -2.
    if (coluna.Escala == 0) {
        switch (coluna.Tipo) {
        case SQL_SHORT: {
            std::int16_t valor;
            std::memcpy(&valor, dado, sizeof valor);
            return valor;
        }
        case SQL_LONG: {
            std::int32_t valor;
            std::memcpy(&valor, dado, sizeof valor);
            return valor;
        }
        case SQL_INT64: {
            std::int64_t valor;
            std::memcpy(&valor, dado, sizeof valor);
            return valor;
        }
        default:
            break;
        }
    }
    // The column is named counting from 1.
    throw EBancoDados::DaCamada("A coluna " + std::to_string(i + 1) +
                                " da leitura não é um número inteiro.");
}

std::vector<unsigned char> MensagemTexto(IMessageMetadata* entrada, const std::string& valor)
{
    fb::TStatus status;
    // Accepts only a statement with exactly one parameter, a varchar whose declared byte length
    // can hold the bytes.
    if (entrada->getCount(&status) != 1 || (entrada->getType(&status, 0) & ~1u) != SQL_VARYING ||
        entrada->getLength(&status, 0) < valor.size())
        throw EBancoDados::DaCamada("A leitura não recebe um texto de " +
                                    std::to_string(valor.size()) + " bytes.");
    std::vector<unsigned char> mensagem(entrada->getMessageLength(&status));
    // The check above keeps the size within the declared varchar length.
    const auto tamanho = static_cast<std::uint16_t>(valor.size());
    unsigned char* dado = mensagem.data() + entrada->getOffset(&status, 0);
    // A varying parameter is laid out as a 16-bit length followed by the bytes.
    std::memcpy(dado, &tamanho, sizeof tamanho);
    std::memcpy(dado + sizeof tamanho, valor.data(), valor.size());
    // A zero indicator marks the parameter as not NULL.
    std::memset(mensagem.data() + entrada->getNullOffset(&status, 0), 0, sizeof(short));
    return mensagem;
}

const std::string& NomeConjunto(unsigned id, const TConjuntosCaracteres& conjuntos)
{
    auto achado = conjuntos.find(id);
    if (achado == conjuntos.end())
        throw EBancoDados::DaCamada("Conjunto de caracteres desconhecido: " + std::to_string(id) +
                                    ".");
    // The reference points into conjuntos and lives as long as that map does.
    return achado->second.Nome;
}

namespace {

// Characters of a text column: its byte length divided by its set's bytes per character, at least
// 1. An unlisted set counts one byte each. 240 bytes in a 4-byte set give 60; the inner max keeps
// a zero width from dividing.
unsigned Caracteres(const TColunaMensagem& coluna, const TConjuntosCaracteres& conjuntos)
{
    auto achado = conjuntos.find(coluna.ConjuntoCaracteres);
    const unsigned bytes = achado == conjuntos.end() ? 1 : achado->second.BytesPorCaractere;
    return std::max(1u, coluna.Tamanho / std::max(1u, bytes));
}

// A scale turns an integer type into numeric with the scale negated: integer with scale -2 gives
// numeric(9,2). The precision is the number of digits the storage type always holds.
std::string Numerico(const char* inteiro, unsigned precisao, int escala)
{
    if (escala == 0)
        return inteiro;
    return "numeric(" + std::to_string(precisao) + "," + std::to_string(-escala) + ")";
}

} // namespace

std::string DeclaracaoTipo(const TColunaMensagem& coluna, const TConjuntosCaracteres& conjuntos)
{
    switch (coluna.Tipo) {
    case SQL_TEXT:
        return "char(" + std::to_string(Caracteres(coluna, conjuntos)) + ") character set " +
               NomeConjunto(coluna.ConjuntoCaracteres, conjuntos);
    case SQL_VARYING:
        return "varchar(" + std::to_string(Caracteres(coluna, conjuntos)) + ") character set " +
               NomeConjunto(coluna.ConjuntoCaracteres, conjuntos);
    case SQL_SHORT:
        return Numerico("smallint", 4, coluna.Escala);
    case SQL_LONG:
        return Numerico("integer", 9, coluna.Escala);
    case SQL_INT64:
        return Numerico("bigint", 18, coluna.Escala);
    case SQL_FLOAT:
        return "float";
    case SQL_DOUBLE:
    // SQL_D_FLOAT is declared as double precision as well.
    case SQL_D_FLOAT:
        return "double precision";
    case SQL_TYPE_DATE:
        return "date";
    case SQL_TYPE_TIME:
        return "time";
    case SQL_TIMESTAMP:
        return "timestamp";
    case SQL_BOOLEAN:
        return "boolean";
    case SQL_BLOB:
        // Text blobs keep their character set; other subtypes are declared by number, such as
        // "blob sub_type 0".
        if (coluna.SubTipo == isc_blob_text)
            return "blob sub_type text character set " +
                   NomeConjunto(coluna.ConjuntoCaracteres, conjuntos);
        return "blob sub_type " + std::to_string(coluna.SubTipo);
    default:
        throw EBancoDados::DaCamada("A cópia não sabe transportar o tipo de coluna " +
                                    std::to_string(coluna.Tipo) + ".");
    }
}
