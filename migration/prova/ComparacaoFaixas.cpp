/*
 * Splits a table's rows into ranges, reads each range's row count and digest sum on both
 * databases, and compares the two vectors range by range. DivisaoPara picks the split from the row
 * count and, where the table allows it, from the key's first column's smallest and largest values.
 * LerFaixas reads the writers first, then reads every range in one snapshot. It judges from that
 * first reading whether the mark can be trusted. CompararFaixas runs it on both sides at once.
 * Igual, Mascara and LinhasDiferentes only work on the two vectors it filled.
 */
#include "ComparacaoFaixas.h"

#include "Conexao.h"
#include "LeituraProva.h"
#include "LinhaLida.h"

#include <algorithm>
#include <cmath>

bool TComparacaoFaixas::Igual() const
{
    return Origem.Faixas == Destino.Faixas;
}

std::string TComparacaoFaixas::Mascara() const
{
    // One bit per range, rounded up to whole bytes: 20 ranges give 3 bytes, and bits past the last
    // range stay zero.
    std::string mascara(static_cast<std::size_t>((Divisao.Faixas + 7) / 8), '\0');
    // Stops at the shorter side, so a range only one side has sets no bit.
    for (std::size_t r = 0; r < Origem.Faixas.size() && r < Destino.Faixas.size(); ++r)
        if (Origem.Faixas[r] != Destino.Faixas[r])
            mascara[r / 8] = static_cast<char>(mascara[r / 8] | (1 << (r % 8)));
    return mascara;
}

std::int64_t TComparacaoFaixas::LinhasDiferentes() const
{
    std::int64_t linhas = 0;
    for (std::size_t r = 0; r < Origem.Faixas.size() && r < Destino.Faixas.size(); ++r)
        if (Origem.Faixas[r] != Destino.Faixas[r])
            linhas += std::max(Origem.Faixas[r].first, Destino.Faixas[r].first);
    return linhas;
}

TDivisao DivisaoPara(const TTabelaProva& tabela, std::int64_t linhas, std::int64_t menor,
                     std::int64_t maior)
{
    TDivisao divisao;
    // Doubles the count until each range holds about eight rows or the count reaches MaximoFaixas;
    // with no rows the loop does not run.
    while (divisao.Faixas < TTabelaProva::MaximoFaixas && divisao.Faixas * 8 < linhas)
        divisao.Faixas *= 2;
    // Without value intervals, or with no values at all (maior below menor), the slices just
    // computed are kept.
    if (!tabela.DividePorValor() || maior < menor)
        return divisao;
    // Past 64 values a row, most intervals would stand empty and a few hold most rows.
    const long double valores = static_cast<long double>(maior) - menor + 1;
    // At least one row, so an empty table does not divide by zero.
    const long double porLinha = valores / static_cast<long double>(std::max<std::int64_t>(linhas, 1));
    if (porLinha > 64)
        return divisao;
    // Eight values an interval, so that where the values lie close (a gap elsewhere widens the
    // span, not the rows of an interval) one holds some eight rows; fewer where the key's first
    // column repeats; more only past the most ranges a mask holds.
    const long double largura =
        std::max({1.0L, std::ceil(valores / TTabelaProva::MaximoFaixas),
                  std::min(8.0L, std::ceil(8 * porLinha))});
    divisao.Inicio = menor;
    divisao.Largura = static_cast<std::int64_t>(largura);
    // Rounded up so the last, partial interval still holds maior: 1000 values of width 8 give 125
    // ranges.
    divisao.Faixas = static_cast<long long>(std::ceil(valores / largura));
    return divisao;
}

TFaixasLado LerFaixas(TConexao& conexao, const TTabelaProva& tabela, TTabelaProva::TLado lado,
                      const TDivisao& divisao)
{
    const long long faixas = divisao.Faixas;
    // Read before the snapshot below, as TEscritores requires.
    const TEscritores escritores = LerEscritores(conexao);
    TFaixasLado lido;
    lido.Marca = {0, 0};
    // A range the query returns no row for stays at zero rows and zero digests.
    lido.Faixas.assign(static_cast<std::size_t>(faixas), {0, 0});
    EmLeitura(conexao, [&](TConexao& c) {
        LerLinhas(c, tabela.SQLFaixasLugar(lado, divisao), nullptr, [&](const TLinhaLida& linha) {
            const std::int64_t faixa = linha.Inteiro(0);
            // A range index outside the division fails the whole reading, naming the table.
            if (faixa < 0 || faixa >= faixas)
                throw EBancoDados::DaCamada("Uma faixa da tabela " + tabela.Nome +
                                            " caiu fora das " + std::to_string(faixas) + ".");
            // Columns: 0 the range, 1 its rows, 2 the sum of its digests, 3 its newest record
            // version.
            lido.Faixas[static_cast<std::size_t>(faixa)] = {linha.Inteiro(1), linha.Inteiro(2)};
            lido.Marca.Linhas += linha.Inteiro(1);
            lido.Marca.Versao = std::max(lido.Marca.Versao, linha.Inteiro(3));
        });
        return 0;
    });
    lido.MarcaConfiavel = escritores.Confiavel(lido.Marca.Versao);
    return lido;
}

TComparacaoFaixas CompararFaixas(TConexao& origem, TConexao& destino, const TTabelaProva& tabela,
                                 const TDivisao& divisao)
{
    TComparacaoFaixas comparacao;
    comparacao.Divisao = divisao;
    // Without a snapshot around it: LerFaixas begins its own transactions.
    auto [ladoOrigem, ladoDestino] = NosDoisLadosSemLeitura(
        origem, destino, [&tabela, &divisao](TConexao& conexao, TTabelaProva::TLado lado) {
            return LerFaixas(conexao, tabela, lado, divisao);
        });
    comparacao.Origem = std::move(ladoOrigem);
    comparacao.Destino = std::move(ladoDestino);
    return comparacao;
}
