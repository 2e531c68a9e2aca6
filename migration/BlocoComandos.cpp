/*
 * Packs the statements into execute blocks whose text stays within TamanhoMaximo and sends each
 * block on the connection in turn. Each statement goes in as an execute statement of its own text,
 * quoted by LiteralSql.
 */
#include "BlocoComandos.h"

#include "Conexao.h"
#include "NomeSql.h"

namespace {

// Well below the largest statement text every supported server takes (64 KB before 4.0).
constexpr std::size_t TamanhoMaximo = 30000;

} // namespace

std::vector<std::string> BlocosComandos(const std::vector<std::string>& comandos)
{
    const std::string inicio = "execute block as begin\n";
    const std::string fim = "end";
    std::vector<std::string> blocos;
    std::string bloco;
    for (const std::string& comando : comandos) {
        const std::string linha = "execute statement " + LiteralSql(comando) + ";\n";
        // A line that would push the open block past the limit closes that block first. An empty
        // block always takes its line, so a statement longer than the limit still goes, alone in
        // its block.
        if (!bloco.empty() && bloco.size() + linha.size() + fim.size() > TamanhoMaximo) {
            blocos.push_back(bloco + fim);
            bloco.clear();
        }
        if (bloco.empty())
            bloco = inicio;
        bloco += linha;
    }
    // An empty list gives no blocks, so nothing is sent.
    if (!bloco.empty())
        blocos.push_back(bloco + fim);
    return blocos;
}

void ExecutarEmBlocos(TConexao& conexao, const std::vector<std::string>& comandos)
{
    for (const std::string& bloco : BlocosComandos(comandos))
        conexao.Executar(bloco);
}
