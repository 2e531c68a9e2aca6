/*
 * Reads single values out of a fetched row's message buffer by the offsets its TFormatoLinha
 * records, and runs a select whose rows go one at a time to a callback. LerLinhas prepares the
 * statement, binds the optional text input, opens a cursor and fetches every row into one reused
 * buffer. Each TLinhaLida handed to receber therefore points into that buffer and holds only until
 * the next fetch.
 */
#include "LinhaLida.h"

#include "Conexao.h"
#include "Firebird.h"
#include "FormatoLinha.h"
#include "ObservadorOcupado.h"
#include "Texto.h"

#include <cstring>

using namespace Firebird;

std::string TLinhaLida::Bytes(const std::vector<std::size_t>& colunas) const
{
    return BytesColunas(FFormato, FLinha, colunas);
}

std::string TLinhaLida::Texto(std::size_t coluna) const
{
    const TColunaMensagem& c = FFormato.Colunas.at(coluna);
    // The null indicator is a short stored apart from the value, and any nonzero value means NULL.
    if (*reinterpret_cast<const short*>(FLinha + c.DeslocamentoNulo))
        return {};
    const auto* dado = reinterpret_cast<const char*>(FLinha + c.Deslocamento);
    // A varchar starts with a two-byte length, read with memcpy so its alignment does not matter:
    // length 3 followed by "abc" yields "abc".
    if (c.Tipo == SQL_VARYING) {
        std::uint16_t tamanho;
        std::memcpy(&tamanho, dado, sizeof tamanho);
        return std::string(dado + sizeof tamanho, tamanho);
    }
    if (c.Tipo != SQL_TEXT)
        throw EBancoDados::DaCamada("A coluna " + std::to_string(coluna + 1) +
                                    " da leitura não é um texto.");
    // A fixed-length text returns all Tamanho bytes, padding included.
    return std::string(dado, c.Tamanho);
}

std::int64_t TLinhaLida::Inteiro(std::size_t coluna) const
{
    return InteiroColuna(FFormato, FLinha, coluna);
}

void LerLinhas(TConexao& conexao, const std::string& sql, const std::string* parametro,
               const std::function<void(const TLinhaLida&)>& receber)
{
    TTrabalhoBanco trabalho;
    const std::string texto = ConverterParaBanco(sql);
    TConexao::TEscopoTransacao escopo(conexao);
    conexao.Protegido([&] {
        fb::TStatus status;
        fb::TComando comando(conexao.Anexo()->prepare(
            &status, conexao.Transacao(), static_cast<unsigned>(texto.size()), texto.c_str(),
            TConexao::Dialeto, IStatement::PREPARE_PREFETCH_METADATA));
        fb::TMetadados entrada;
        std::vector<unsigned char> mensagem;
        if (parametro) {
            entrada.reset(comando->getInputMetadata(&status));
            mensagem = MensagemTexto(entrada.get(), *parametro);
        }
        fb::TMetadados saida(comando->getOutputMetadata(&status));
        const TFormatoLinha formato = TFormatoLinha::De(saida.get());
        std::vector<unsigned char> linha(formato.TamanhoMensagem);
        fb::TCursor cursor(comando->openCursor(&status, conexao.Transacao(), entrada.get(),
                                               mensagem.data(), saida.get(), 0));
        // Fetching ends as soon as fetchNext returns anything but RESULT_OK.
        while (cursor->fetchNext(&status, linha.data()) == IStatus::RESULT_OK)
            receber(TLinhaLida(formato, linha.data()));
        fb::Fechar(cursor, status);
        fb::Liberar(comando, status);
    });
    // Reached only after every row was received without throwing.
    escopo.Concluir();
}
