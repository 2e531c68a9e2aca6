/*
 * Builds and runs one execute block on the destination that copies a set of tables. For each table
 * the block reads the source through an external statement, inserts each row and counts it into
 * the outputs N1..Nk. Texto writes that text. Executar prepares it, fills its three OCTETS inputs
 * directly in the message buffer, executes it once and reads every count from the single output
 * row, all inside one transaction scope committed at the end.
 */
#include "CopiaConjunto.h"

#include "Firebird.h"
#include "NomeSql.h"
#include "ObservadorOcupado.h"
#include "Texto.h"

#include <cstring>

using namespace Firebird;

namespace {

std::string Octetos(const char* nome)
{
    // OCTETS carries the address and credentials as raw bytes, up to 1024 of them, with no
    // character set conversion.
    return std::string(nome) + " varchar(1024) character set OCTETS = ?";
}

void GravarTexto(unsigned char* mensagem, IMessageMetadata* meta, unsigned indice,
                 const std::string& texto)
{
    fb::TStatus status;
    // getLength is the varchar's byte capacity; text longer than that is refused rather than
    // written past its slot.
    if (texto.size() > meta->getLength(&status, indice))
        throw EBancoDados::DaCamada("O endereço ou as credenciais da ORIGEM são longos demais "
                                    "para a cópia pelo servidor.");
    unsigned char* dado = mensagem + meta->getOffset(&status, indice);
    // A varchar in a message is a 16-bit length followed by its bytes. The check above keeps the
    // size within capacity, so the cast cannot truncate.
    const auto tamanho = static_cast<std::uint16_t>(texto.size());
    std::memcpy(dado, &tamanho, sizeof tamanho);
    std::memcpy(dado + sizeof tamanho, texto.data(), texto.size());
    // A zeroed null indicator marks the parameter as present.
    std::memset(mensagem + meta->getNullOffset(&status, indice), 0, sizeof(short));
}

} // namespace

TCopiaConjunto::TCopiaConjunto(TConexao& destino, TLeituraExterna leitura,
                               const TPerfilConexao& perfil)
    : FDestino(destino), FLeitura(std::move(leitura)), FUsuario(perfil.Usuario),
      FSenha(perfil.Senha)
{
}

// One read of the source per table, writing each row as it comes and counting it; one row of
// results, the count of each table.
std::string TCopiaConjunto::Texto(const std::vector<TTabelaConjunto>& tabelas)
{
    std::string b = "execute block (" + Octetos("ORIGEM") + ", " + Octetos("USUARIO") + ", " +
                    Octetos("SENHA") + ")\nreturns (";
    for (std::size_t t = 0; t < tabelas.size(); ++t)
        b += (t ? ", N" : "N") + std::to_string(t + 1) + " integer";
    b += ")\nas\n";
    // Tables and columns are numbered from 1: table index 1, column index 2 gives V2_3.
    const auto variavel = [](std::size_t t, std::size_t c) {
        return "V" + std::to_string(t + 1) + "_" + std::to_string(c + 1);
    };
    // Each variable takes its destination column's type, so a fetched value is converted on
    // assignment.
    for (std::size_t t = 0; t < tabelas.size(); ++t)
        for (std::size_t c = 0; c < tabelas[t].Colunas.size(); ++c)
            b += "declare " + variavel(t, c) + " type of column " + NomeSql(tabelas[t].Tabela) +
                 "." + NomeSql(tabelas[t].Colunas[c]) + ";\n";
    b += "begin\n";
    for (std::size_t t = 0; t < tabelas.size(); ++t) {
        const TTabelaConjunto& tabela = tabelas[t];
        std::string colunas, alvos, valores;
        for (std::size_t c = 0; c < tabela.Colunas.size(); ++c) {
            colunas += (c ? "," : "") + NomeSql(tabela.Colunas[c]);
            alvos += (c ? ",:" : ":") + variavel(t, c);
        }
        const std::string n = "N" + std::to_string(t + 1);
        // The source select is passed as a quoted literal and runs on :ORIGEM with the parameter
        // credentials. Each row fills the variables, is inserted from them and increments Nt.
        b += n + " = 0;\nfor execute statement " +
             LiteralSql("select " + colunas + " from " + NomeSql(tabela.Tabela)) +
             "\non external :ORIGEM as user :USUARIO password :SENHA\ninto " + alvos +
             "\ndo begin\ninsert into " + NomeSql(tabela.Tabela) + " (" + colunas + ") values (" +
             alvos + ");\n" + n + " = " + n + " + 1;\nend\n";
    }
    // A single suspend after every table's loop returns the one row of counts.
    return b + "suspend;\nend";
}

std::vector<std::int64_t> TCopiaConjunto::Executar(const std::vector<TTabelaConjunto>& tabelas)
{
    // An empty set returns no counts without preparing anything.
    if (tabelas.empty())
        return {};
    TTrabalhoBanco trabalho;
    const std::string texto = ConverterParaBanco(Texto(tabelas));
    std::vector<std::int64_t> linhas;
    TConexao::TEscopoTransacao transacao(FDestino);
    FDestino.Protegido([&] {
        fb::TStatus status;
        fb::TComando comando(FDestino.Anexo()->prepare(
            &status, FDestino.Transacao(), static_cast<unsigned>(texto.size()), texto.c_str(),
            TConexao::Dialeto, IStatement::PREPARE_PREFETCH_METADATA));
        fb::TMetadados entrada(comando->getInputMetadata(&status));
        fb::TMetadados saida(comando->getOutputMetadata(&status));
        std::vector<unsigned char> parametros(entrada->getMessageLength(&status));
        std::vector<unsigned char> resultado(saida->getMessageLength(&status));
        GravarTexto(parametros.data(), entrada.get(), 0, FLeitura.Endereco);
        GravarTexto(parametros.data(), entrada.get(), 1, FUsuario);
        GravarTexto(parametros.data(), entrada.get(), 2, FSenha);
        comando->execute(&status, FDestino.Transacao(), entrada.get(), parametros.data(),
                         saida.get(), resultado.data());
        // Output field t is Nt, an integer, so four bytes are read at its offset and widened to 64
        // bits.
        for (unsigned t = 0; t < tabelas.size(); ++t) {
            std::int32_t n = 0;
            std::memcpy(&n, resultado.data() + saida->getOffset(&status, t), sizeof n);
            linhas.push_back(n);
        }
        fb::Liberar(comando, status);
    });
    // Reached only when the whole block succeeded, so every table's rows commit together.
    transacao.Concluir();
    return linhas;
}
