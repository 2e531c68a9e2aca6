#include "ComparacaoFaixas.h"

#include "Conexao.h"
#include "LeituraProva.h"
#include "LinhaLida.h"

#include <algorithm>

bool TComparacaoFaixas::Igual() const
{
    return Origem.Faixas == Destino.Faixas;
}

std::string TComparacaoFaixas::Mascara() const
{
    std::string mascara(static_cast<std::size_t>((Faixas + 7) / 8), '\0');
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

long long FaixasPara(std::int64_t linhas)
{
    long long faixas = 1;
    while (faixas < TTabelaProva::MaximoFaixas && faixas * 8 < linhas)
        faixas *= 2;
    return faixas;
}

TFaixasLado LerFaixas(TConexao& conexao, const TTabelaProva& tabela, TTabelaProva::TLado lado,
                      long long faixas)
{
    const TEscritores escritores = LerEscritores(conexao);
    TFaixasLado lido;
    lido.Marca = {0, 0};
    lido.Faixas.assign(static_cast<std::size_t>(faixas), {0, 0});
    EmLeitura(conexao, [&](TConexao& c) {
        LerLinhas(c, tabela.SQLFaixasLugar(lado, faixas), nullptr, [&](const TLinhaLida& linha) {
            const std::int64_t faixa = linha.Inteiro(0);
            if (faixa < 0 || faixa >= faixas)
                throw EBancoDados::DaCamada("Uma faixa da tabela " + tabela.Nome +
                                            " caiu fora das " + std::to_string(faixas) + ".");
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
                                 long long faixas)
{
    TComparacaoFaixas comparacao;
    comparacao.Faixas = faixas;
    auto [ladoOrigem, ladoDestino] = NosDoisLadosSemLeitura(
        origem, destino, [&tabela, faixas](TConexao& conexao, TTabelaProva::TLado lado) {
            return LerFaixas(conexao, tabela, lado, faixas);
        });
    comparacao.Origem = std::move(ladoOrigem);
    comparacao.Destino = std::move(ladoDestino);
    return comparacao;
}
