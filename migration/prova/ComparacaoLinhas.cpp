/*
 * Reads the rows of the flagged ranges on both databases at once, each side in one snapshot, and
 * finds what differs. Each row is kept with its db_key on the destination, its key's bytes where
 * the table has a key, and its two digests. A table with a key is compared row by row. The
 * comparison matches keys and compares digests. Without a key, the two sides are compared as
 * multisets of digest pairs. Both ways fill one TDiferencaLinhas with the rows to delete, the rows
 * to copy, and their counts.
 */
#include "ComparacaoLinhas.h"

#include "Conexao.h"
#include "LeituraProva.h"
#include "LinhaLida.h"

#include <numeric>
#include <unordered_map>

namespace {

using TLado = TTabelaProva::TLado;
using TDigestos = std::pair<std::int64_t, std::int64_t>;

// One row of a range that differs, as its side read it.
struct TLinhaFaixa {
    std::string Registro; // the destination's db_key; empty on the source
    std::string Chave;    // the key's bytes; empty without a key
    TDigestos Digestos;
};

// The destination's columns are db_key, the key columns, then two digests; the source's lack
// db_key. With a two-column key, the destination's digests are columns 3 and 4 and the source's 2
// and 3.
std::vector<TLinhaFaixa> LerLinhasFaixas(TConexao& conexao, const TTabelaProva& tabela,
                                         TLado lado, const TDivisao& divisao,
                                         const std::string& mascara)
{
    const bool destino = lado == TLado::Destino;
    // No key columns when the table is compared by digests, so Chave stays empty.
    const std::size_t chave = tabela.ComparaPorChave() ? tabela.Chave.size() : 0;
    std::vector<std::size_t> colunasChave(chave);
    std::iota(colunasChave.begin(), colunasChave.end(), destino ? 1 : 0);
    const std::size_t digestos = colunasChave.size() + (destino ? 1 : 0);
    std::vector<TLinhaFaixa> linhas;
    LerLinhas(conexao, tabela.SQLLinhasMascara(lado, divisao), &mascara,
              [&](const TLinhaLida& linha) {
                  TLinhaFaixa lida;
                  if (destino)
                      lida.Registro = linha.Texto(0);
                  if (chave)
                      lida.Chave = linha.Bytes(colunasChave);
                  lida.Digestos = {linha.Inteiro(digestos), linha.Inteiro(digestos + 1)};
                  linhas.push_back(std::move(lida));
              });
    return linhas;
}

void PorChave(std::vector<TLinhaFaixa>& origem, std::vector<TLinhaFaixa>& destino,
              TDiferencaLinhas& diferenca)
{
    // Each key maps to its destination row; emplace keeps the first row of a repeated key. The
    // pointers stay valid because destino is not resized while the map is used.
    std::unordered_map<std::string, TLinhaFaixa*> doDestino;
    doDestino.reserve(destino.size());
    for (TLinhaFaixa& linha : destino)
        doDestino.emplace(linha.Chave, &linha);
    for (TLinhaFaixa& linha : origem) {
        const auto achada = doDestino.find(linha.Chave);
        // A key the destination lacks is a row to copy.
        if (achada == doDestino.end()) {
            ++diferenca.Inseridas;
            diferenca.Chaves.insert(std::move(linha.Chave));
            continue;
        }
        // A key both sides have with different digests counts as one update. The destination row
        // is deleted by its db_key and the source row copied again.
        if (achada->second->Digestos != linha.Digestos) {
            ++diferenca.Atualizadas;
            diferenca.Registros.push_back(std::move(achada->second->Registro));
            diferenca.Chaves.insert(std::move(linha.Chave));
        }
        // Erased once matched, so whatever remains exists only on the destination.
        doDestino.erase(achada);
    }
    for (auto& [chave, linha] : doDestino) {
        ++diferenca.Excluidas;
        diferenca.Registros.push_back(std::move(linha->Registro));
    }
}

void PorDigestos(const std::vector<TLinhaFaixa>& origem, std::vector<TLinhaFaixa>& destino,
                 TDiferencaLinhas& diferenca)
{
    // Counts how many source rows carry each pair of digests.
    std::map<TDigestos, std::int64_t> daOrigem;
    for (const TLinhaFaixa& linha : origem)
        ++daOrigem[linha.Digestos];
    for (TLinhaFaixa& linha : destino) {
        const auto achada = daOrigem.find(linha.Digestos);
        // Each destination row consumes one source row with the same pair: a pair twice at the
        // source and three times at the destination leaves one destination row to delete.
        if (achada != daOrigem.end() && achada->second > 0) {
            --achada->second;
            continue;
        }
        ++diferenca.Excluidas;
        diferenca.Registros.push_back(std::move(linha.Registro));
    }
    // Counts still above zero are source rows the destination lacks, copied later by their
    // digests.
    for (const auto& [digestos, faltam] : daOrigem)
        if (faltam > 0) {
            diferenca.Inseridas += faltam;
            diferenca.Digestos[digestos] = faltam;
        }
}

} // namespace

TDiferencaLinhas CompararLinhas(TConexao& origem, TConexao& destino, const TTabelaProva& tabela,
                                const TDivisao& divisao, const std::string& mascara)
{
    auto [linhasOrigem, linhasDestino] =
        NosDoisLados(origem, destino, [&](TConexao& conexao, TLado lado) {
            return LerLinhasFaixas(conexao, tabela, lado, divisao, mascara);
        });
    TDiferencaLinhas diferenca;
    if (tabela.ComparaPorChave())
        PorChave(linhasOrigem, linhasDestino, diferenca);
    else
        PorDigestos(linhasOrigem, linhasDestino, diferenca);
    return diferenca;
}
