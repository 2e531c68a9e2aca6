/*
 * Turns verification problems into log lines: one line per problem, and one line of totals.
 */
#include "ProblemaVerificacao.h"

#include "FormatoNumero.h"

#include <set>

namespace {

std::string Quantidade(std::int64_t n, const char* singular, const char* plural)
{
    // Picks the form by count: n = 1 gives "1 linha", n = 2 gives "2 linhas".
    return Milhares(n) + " " + (n == 1 ? singular : plural);
}

} // namespace

std::string TProblemaVerificacao::Linha() const
{
    std::string linha = Aviso ? "Aviso: " : "Erro: ";
    if (!Tabela.empty())
        linha += Tabela + (Alvo.empty() ? "" : ", " + Alvo) + ": ";
    linha += Descricao;
    // A negative Linhas means no row count is shown.
    if (Linhas >= 0)
        linha += "; " + Quantidade(Linhas, "linha", "linhas");
    if (!Chaves.empty()) {
        linha += " (";
        for (std::size_t i = 0; i < Chaves.size(); ++i)
            linha += (i ? "; " : "") + Chaves[i];
        linha += ")";
    }
    // Example: Aviso, Tabela T, Alvo "coluna X", Descricao d, Linhas 3 gives "Aviso: T, coluna X:
    // d; 3 linhas.".
    return linha + ".";
}

std::string LinhaTotais(const std::vector<TProblemaVerificacao>& problemas)
{
    if (problemas.empty())
        return "Verificação concluída: nenhum problema encontrado.";
    std::int64_t erros = 0;
    // A set, so a table with several problems counts once; problems without a table count in no
    // table.
    std::set<std::string> tabelas;
    for (const TProblemaVerificacao& problema : problemas) {
        erros += problema.Aviso ? 0 : 1;
        if (!problema.Tabela.empty())
            tabelas.insert(problema.Tabela);
    }
    // Warnings are whatever is not an error, so the two counts always add up to the number of
    // problems.
    const auto avisos = static_cast<std::int64_t>(problemas.size()) - erros;
    return "Verificação concluída: " + Quantidade(erros, "erro", "erros") + " e " +
           Quantidade(avisos, "aviso", "avisos") + " em " +
           Quantidade(static_cast<std::int64_t>(tabelas.size()), "tabela", "tabelas") + ".";
}
