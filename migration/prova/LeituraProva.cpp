/*
 * Runs the readings of a proof: the first row of one select, or many single-row selects joined
 * into a few union statements. For those, the batched version tags every part with its place and
 * puts each row back in that place. The tolerant version retries a failed batch one part at a
 * time, so one failing part loses only its own row. TLeitura keeps a read-only transaction open
 * for a reading; if it is not concluded, it rolls back when destroyed.
 */
#include "LeituraProva.h"

#include "Consulta.h"
#include "ListaTextos.h"

#include <algorithm>

TLeitura::~TLeitura()
{
    // Reached with the transaction open only when the reading failed: its own failure is what
    // the caller sees.
    try {
        // The catch keeps a failing rollback from leaving the destructor during unwinding, which
        // would end the program.
        FConexao.Rollback();
    } catch (const EBancoDados&) {
    }
}

std::vector<std::int64_t> LerLinha(TConexao& conexao, const std::string& sql)
{
    // Only the row the query stands on after opening is read.
    TConsulta consulta(&conexao, sql);
    consulta.Abrir();
    std::vector<std::int64_t> valores;
    for (std::size_t i = 0; i < consulta.NomesColunas().size(); ++i)
        valores.push_back(consulta.Campo(static_cast<int>(i)).ComoInteiro64());
    return valores;
}

namespace {

std::string Select(const TLinhaUnida& linha)
{
    return "select " + Juntar(linha.Colunas, ", ") + " from " + linha.De;
}

// The parts of one statement, from `inicio`: as many as fit in its length.
std::size_t FimDoLote(const std::vector<TLinhaUnida>& linhas, std::size_t inicio)
{
    // A batch takes at most 50 parts and about 30000 characters; each part counts its select plus
    // 40 for the union and place column. Parts of 1000 characters each give 28 to a batch, since
    // 29 × 1040 = 30160. The first part is always taken, even alone over the limit.
    const std::size_t partesMaximas = 50;
    const std::size_t tamanhoMaximo = 30000;
    std::size_t tamanho = 0;
    std::size_t fim = inicio;
    while (fim < linhas.size() && fim - inicio < partesMaximas) {
        tamanho += Select(linhas[fim]).size() + 40;
        if (fim > inicio && tamanho > tamanhoMaximo)
            break;
        ++fim;
    }
    return fim;
}

// Each row carries its place: the server does not promise the order of a union's parts.
void LerLote(TConexao& conexao, const std::vector<TLinhaUnida>& linhas, std::size_t inicio,
             std::size_t fim, std::vector<std::optional<std::vector<std::int64_t>>>& lidas)
{
    // Union parts must have the same columns, so narrower parts are padded with zeros up to the
    // widest.
    std::size_t largura = 0;
    for (std::size_t i = inicio; i < fim; ++i)
        largura = std::max(largura, linhas[i].Colunas.size());
    std::string sql;
    for (std::size_t i = inicio; i < fim; ++i) {
        std::vector<std::string> colunas = linhas[i].Colunas;
        colunas.resize(largura, "cast(0 as bigint)");
        // The first column is the part's place in linhas, not in the batch.
        sql += (i > inicio ? " union all select " : "select ") + std::to_string(i) + ", " +
               Juntar(colunas, ", ") + " from " + linhas[i].De;
    }
    TConsulta consulta(&conexao, sql);
    consulta.Abrir();
    for (; !consulta.Eof(); consulta.Proximo()) {
        // A place outside linhas throws instead of writing elsewhere.
        const auto i = static_cast<std::size_t>(consulta.Campo(0).ComoInteiro64());
        std::vector<std::int64_t> linha;
        // Only the part's own columns are kept; the padding is dropped.
        for (std::size_t c = 0; c < linhas.at(i).Colunas.size(); ++c)
            linha.push_back(consulta.Campo(static_cast<int>(c + 1)).ComoInteiro64());
        // A part whose select returns no row stays empty.
        lidas.at(i) = std::move(linha);
    }
}

} // namespace

std::vector<std::vector<std::int64_t>> LerLinhas(TConexao& conexao,
                                                 const std::vector<TLinhaUnida>& linhas)
{
    std::vector<std::optional<std::vector<std::int64_t>>> lidas(linhas.size());
    for (std::size_t inicio = 0; inicio < linhas.size();) {
        const std::size_t fim = FimDoLote(linhas, inicio);
        LerLote(conexao, linhas, inicio, fim, lidas);
        inicio = fim;
    }
    std::vector<std::vector<std::int64_t>> valores;
    for (std::optional<std::vector<std::int64_t>>& linha : lidas)
        valores.push_back(linha.value_or(std::vector<std::int64_t>{}));
    return valores;
}

std::vector<std::optional<std::vector<std::int64_t>>>
LerLinhasToleradas(TConexao& conexao, const std::vector<TLinhaUnida>& linhas)
{
    std::vector<std::optional<std::vector<std::int64_t>>> lidas(linhas.size());
    for (std::size_t inicio = 0; inicio < linhas.size();) {
        const std::size_t fim = FimDoLote(linhas, inicio);
        try {
            LerLote(conexao, linhas, inicio, fim, lidas);
        } catch (const EBancoDados&) {
            // A lost attachment ends the whole reading. Any other failure of the batch is retried
            // one part at a time.
            if (!conexao.Conectado())
                throw;
            for (std::size_t i = inicio; i < fim; ++i) {
                try {
                    lidas[i] = LerLinha(conexao, Select(linhas[i]));
                } catch (const EBancoDados&) {
                    if (!conexao.Conectado())
                        throw;
                    // This part alone fails; the other parts of its batch keep their rows.
                    lidas[i] = std::nullopt;
                }
            }
        }
        inicio = fim;
    }
    return lidas;
}
