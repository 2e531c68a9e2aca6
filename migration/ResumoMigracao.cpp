/*
 * Builds the closing summary of a run from the per-table entries that TResumoMigracao collects.
 * Registrar appends entries in the run's order. AplicarProva later sets each entry's verdict where
 * the proof has one. Linhas turns the list into aligned columns followed by a totals line. Limpar
 * clears both the list and the started flag, so a new run begins empty. Column widths are counted
 * in UTF-8 code points so that accented headings still line up.
 */
#include "ResumoMigracao.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

double TResumoTabela::LinhasPorSegundo() const
{
    // A table timed at zero seconds gives a rate of 0 instead of dividing by zero; 5000 rows in
    // 2,5 s gives 2000.
    return Segundos > 0 ? static_cast<double>(Linhas) / Segundos : 0.0;
}

namespace {

std::string Quantos(std::int64_t numero, const char* singular, const char* plural)
{
    // Only exactly 1 takes the singular, so zero reads "0 excluídas".
    return std::to_string(numero) + " " + (numero == 1 ? singular : plural);
}

} // namespace

std::string TResumoTabela::TextoLinhas() const
{
    return Quantos(Inseridas, "linha inserida", "linhas inseridas") + ", " +
           Quantos(Atualizadas, "atualizada", "atualizadas") + ", " +
           Quantos(Excluidas, "excluída", "excluídas") + " e " +
           Quantos(Mantidas, "mantida", "mantidas");
}

const char* TResumoTabela::TextoCaminho(TCaminhoResumo caminho)
{
    switch (caminho) {
    case TCaminhoResumo::Servidor:
        return "servidor";
    case TCaminhoResumo::Cliente:
        return "cliente";
    case TCaminhoResumo::Mantida:
        return "mantida";
    case TCaminhoResumo::Atualizada:
        return "atualizada";
    }
    // Reached only for a value outside the listed enumerators, which leaves the cell empty.
    return "";
}

const char* TResumoTabela::TextoConferencia(TConferenciaResumo conferencia)
{
    switch (conferencia) {
    case TConferenciaResumo::Igual:
        return "igual";
    case TConferenciaResumo::Diferente:
        return "diferente";
    case TConferenciaResumo::NaoConferida:
        return "não conferida";
    }
    return "";
}

void TResumoMigracao::Limpar()
{
    FIniciado = false;
    FTabelas.clear();
}

void TResumoMigracao::Registrar(TResumoTabela tabela)
{
    FTabelas.push_back(std::move(tabela));
}

void TResumoMigracao::AplicarProva(const TResultadoProva& prova)
{
    // Tables the proof gives no verdict for keep the Conferencia they already had, which is
    // NaoConferida unless an earlier call set it.
    for (TResumoTabela& tabela : FTabelas)
        if (const TVereditoTabela* veredito = prova.Veredito(tabela.Tabela))
            tabela.Conferencia =
                veredito->Igual ? TConferenciaResumo::Igual : TConferenciaResumo::Diferente;
}

std::int64_t TResumoMigracao::TotalLinhas() const
{
    std::int64_t total = 0;
    for (const TResumoTabela& tabela : FTabelas)
        total += tabela.Linhas;
    return total;
}

double TResumoMigracao::TotalSegundos() const
{
    double total = 0;
    for (const TResumoTabela& tabela : FTabelas)
        total += tabela.Segundos;
    return total;
}

std::string TResumoMigracao::FormatarSegundos(double segundos)
{
    // Rounds to tenths before splitting into whole and decimal parts, so 9,96 s becomes 100 tenths
    // and reads "10,0", and 34,25 becomes 343 and reads "34,3". A negative input is clamped and
    // reads "0,0".
    const long long decimos = std::llround(std::max(segundos, 0.0) * 10);
    return std::to_string(decimos / 10) + "," + std::to_string(decimos % 10);
}

namespace {

// Display width of a UTF-8 text: its code points.
std::size_t Largura(const std::string& texto)
{
    return static_cast<std::size_t>(std::count_if(texto.begin(), texto.end(), [](char c) {
        // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "Excluídas",
        // which is 10 bytes, counts as 9.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string Esquerda(const std::string& texto, std::size_t largura)
{
    const std::size_t tem = Largura(texto);
    // Pads on the right up to the width; a text that is already as wide or wider comes back
    // unchanged and is never cut.
    return texto + std::string(largura > tem ? largura - tem : 0, ' ');
}

std::string Direita(const std::string& texto, std::size_t largura)
{
    const std::size_t tem = Largura(texto);
    return std::string(largura > tem ? largura - tem : 0, ' ') + texto;
}

} // namespace

std::vector<std::string> TResumoMigracao::Linhas() const
{
    // Left-aligned columns: the table's name, the way and the verdict; the rest are numbers.
    const std::vector<bool> aEsquerda = {true,  false, false, false, false,
                                         false, false, false, true,  true};
    // Row 0 holds the column names, so the widths below cover the headings too. Every row has the
    // same ten cells in the order aEsquerda expects.
    std::vector<std::vector<std::string>> colunas{{"Tabela", "Linhas", "Inseridas", "Atualizadas",
                                                   "Excluídas", "Mantidas", "Segundos",
                                                   "Linhas/s", "Caminho", "Conferência"}};
    // Only the four row-kind counts are summed here; the totals of Linhas and Segundos come from
    // TotalLinhas and TotalSegundos.
    TResumoTabela total;
    for (const TResumoTabela& tabela : FTabelas) {
        colunas.push_back({tabela.Tabela, std::to_string(tabela.Linhas),
                           std::to_string(tabela.Inseridas), std::to_string(tabela.Atualizadas),
                           std::to_string(tabela.Excluidas), std::to_string(tabela.Mantidas),
                           FormatarSegundos(tabela.Segundos),
                           std::to_string(std::llround(tabela.LinhasPorSegundo())),
                           TResumoTabela::TextoCaminho(tabela.Caminho),
                           TResumoTabela::TextoConferencia(tabela.Conferencia)});
        total.Inseridas += tabela.Inseridas;
        total.Atualizadas += tabela.Atualizadas;
        total.Excluidas += tabela.Excluidas;
        total.Mantidas += tabela.Mantidas;
    }
    // Each column is as wide as its widest cell across the heading and all table rows.
    std::vector<std::size_t> larguras(aEsquerda.size(), 0);
    for (const auto& c : colunas)
        for (std::size_t i = 0; i < c.size(); ++i)
            larguras[i] = std::max(larguras[i], Largura(c[i]));

    std::vector<std::string> linhas{"Resumo da importação:"};
    for (const auto& c : colunas) {
        std::string linha;
        for (std::size_t i = 0; i < c.size(); ++i) {
            // The last column is not padded: no line ends in blanks.
            const bool ultima = i + 1 == c.size();
            // Cells are separated by two spaces. Numbers are right-aligned, so in a column 6 wide,
            // "42" becomes four blanks followed by "42".
            linha += (i ? "  " : "") + (ultima      ? c[i]
                                        : aEsquerda[i] ? Esquerda(c[i], larguras[i])
                                                       : Direita(c[i], larguras[i]));
        }
        linhas.push_back(linha);
    }
    // For two tables this reads, for example, "Total: 2 tabelas, 1500 linhas (…), 12,3 s", using
    // the summed counts.
    linhas.push_back("Total: " + std::to_string(FTabelas.size()) + " tabelas, " +
                     std::to_string(TotalLinhas()) + " linhas (" + total.TextoLinhas() + "), " +
                     FormatarSegundos(TotalSegundos()) + " s");
    return linhas;
}
