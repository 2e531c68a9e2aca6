/*
 * Proves that a destination database holds the same data and objects as its source, comparing what
 * each server computes on its own side rather than moving rows to the client. The destination's
 * catalogue is read once into FTabelas and reused by every comparison until Reiniciar clears it
 * along with the run's recorded state. CompararOcupadas and ProvarAtualizada run before or during
 * a rerun's copy and leave marked verdicts in FMarcasMantidas and FAtualizadas; DefinirAntecipadas
 * supplies FAntecipadas. Provar then reuses any of those whose marks have not moved on either
 * side, digests every other table through CompararTabelas, and appends the checks of sequences,
 * identities, pending keys, indexes, forced writes, triggers and structure.
 */
#include "ProvaMigracao.h"

#include "ConferenciaEstrutura.h"
#include "Conexao.h"
#include "Consulta.h"
#include "LeituraProva.h"
#include "LinhaLida.h"
#include "NomeSql.h"
#include "PassosChavesEstrangeiras.h"
#include "PassosIndices.h"
#include "RegistroChavesPendentes.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <future>
#include <optional>
#include <set>
#include <utility>

namespace {

using TLado = TTabelaProva::TLado;

// Tables the tool keeps for itself in the destination: never copied, never proven.
const char* const TabelasDaFerramenta[] = {"NEWDATABASE_CHAVES_PENDENTES"};

// Renders a row's key as "COLUNA=valor" pairs joined by spaces, taking the k-th key column's name
// and the query's k-th field; for Chave {0, 2} over columns ID, NOME, CODIGO this gives "ID=5
// CODIGO=7". The query must therefore list the key columns first, in key order.
std::string TextoChave(const TTabelaProva& tabela, const TConsulta& consulta)
{
    std::string texto;
    for (std::size_t k = 0; k < tabela.Chave.size(); ++k)
        texto += (k ? " " : "") + tabela.Colunas[tabela.Chave[k]].Nome + "=" +
                 consulta.Campo(static_cast<int>(k)).ComoTexto();
    return texto;
}

// Sequence values by name, read in one statement per two hundred sequences.
std::map<std::string, std::int64_t> ValoresSequenciadores(TConexao& conexao,
                                                          const std::vector<std::string>& nomes)
{
    std::map<std::string, std::int64_t> valores;
    const std::size_t porVez = 200;
    // For 450 names this issues three statements of 200, 200 and 50 columns; an empty list issues
    // none and returns an empty map. gen_id with an increment of 0 reads a Firebird sequence
    // without moving it.
    for (std::size_t inicio = 0; inicio < nomes.size(); inicio += porVez) {
        const std::size_t fim = std::min(nomes.size(), inicio + porVez);
        std::string sql = "select ";
        for (std::size_t i = inicio; i < fim; ++i)
            sql += std::string(i > inicio ? ", " : "") + "gen_id(" + NomeSql(nomes[i]) + ", 0)";
        const std::vector<std::int64_t> lidos = LerLinha(conexao, sql + " from RDB$DATABASE");
        for (std::size_t i = inicio; i < fim; ++i)
            valores[nomes[i]] = lidos[i - inicio];
    }
    return valores;
}

// Collects the first column of every row of the query, in the order the server returns them; an
// empty result gives an empty vector.
std::vector<std::string> Nomes(TConexao& conexao, const std::string& sql)
{
    TConsulta consulta(&conexao, sql);
    consulta.Abrir();
    std::vector<std::string> nomes;
    for (; !consulta.Eof(); consulta.Proximo())
        nomes.push_back(consulta.Campo(0).ComoTexto());
    return nomes;
}

// Identity columns by "TABELA.COLUNA", with the sequence behind each.
std::map<std::string, std::string> Identidades(TConexao& conexao)
{
    TConsulta consulta(&conexao,
                       "select trim(RDB$RELATION_NAME), trim(RDB$FIELD_NAME), "
                       "trim(RDB$GENERATOR_NAME) from RDB$RELATION_FIELDS "
                       "where RDB$IDENTITY_TYPE is not null and RDB$GENERATOR_NAME is not null");
    consulta.Abrir();
    std::map<std::string, std::string> identidades;
    // Keys are built as "TABELA.COLUNA" from the trimmed names, so ConferirIdentidades can split
    // them again at the first dot.
    for (; !consulta.Eof(); consulta.Proximo())
        identidades[consulta.Campo(0).ComoTexto() + "." + consulta.Campo(1).ComoTexto()] =
            consulta.Campo(2).ComoTexto();
    return identidades;
}

} // namespace

// Only references are kept: both connections must outlive this object, and every read goes through
// them.
TProvaMigracao::TProvaMigracao(TConexao& origem, TConexao& destino)
    : FOrigem(origem), FDestino(destino)
{
}

// Clears every recorded input and result as well as the cached catalogue, so a later run starts
// from nothing but what it sets again.
void TProvaMigracao::Reiniciar()
{
    FTabelas.clear();
    FCatalogoLido = false;
    FIndicesAtivos.clear();
    FEscritaForcadaEsperada = false;
    FAntecipadas.clear();
    FMarcasMantidas.clear();
    FAtualizadas.clear();
}

// The source's relation catalogue is read first and in its own read, then handed to
// LerTabelasProva so each destination table is described with what the source holds. The flag is
// set only after both reads succeed, so a failure leaves the next call to try again.
void TProvaMigracao::LerCatalogo()
{
    if (FCatalogoLido)
        return;
    const TCatalogoRelacoes origem =
        EmLeitura(FOrigem, [](TConexao& c) { return LerCatalogoRelacoes(c); });
    FTabelas = EmLeitura(FDestino, [&origem](TConexao& c) { return LerTabelasProva(c, origem); });
    FCatalogoLido = true;
}

// Reads the catalogue on first use and throws EBancoDados when the destination has no table of
// that name, which lets callers validate a name list before any data is read.
const TTabelaProva& TProvaMigracao::Tabela(const std::string& nome)
{
    LerCatalogo();
    const auto achada = FTabelas.find(nome);
    if (achada == FTabelas.end())
        throw EBancoDados::DaCamada("A tabela " + nome + " não existe no DESTINO.");
    return achada->second;
}

// Iterates the map, so the names come out in sorted order, without the excepted tables and without
// the tool's own.
std::vector<std::string> TProvaMigracao::TabelasCopiadas(const TListaTextos& excecoes)
{
    LerCatalogo();
    std::vector<std::string> tabelas;
    for (const auto& tabela : FTabelas)
        if (!excecoes.Contem(tabela.first) && !DaFerramenta(tabela.first))
            tabelas.push_back(tabela.first);
    return tabelas;
}

bool TProvaMigracao::DaFerramenta(const std::string& tabela)
{
    return std::find(std::begin(TabelasDaFerramenta), std::end(TabelasDaFerramenta), tabela) !=
           std::end(TabelasDaFerramenta);
}

// Resolving every name first makes an unknown table throw before either side is read.
std::vector<TVereditoTabela> TProvaMigracao::CompararTabelas(
    const std::vector<std::string>& nomes, bool procurarChaves)
{
    std::vector<const TTabelaProva*> tabelas;
    for (const std::string& nome : nomes)
        tabelas.push_back(&Tabela(nome));
    // A table whose digest fails on one side (a source value its destination type cannot
    // hold) is a table that differs, not a proof that ends: the others are still read.
    struct TResumo {
        // Starts with one zero so Valores[0] can be read as a row count even when the digest query
        // failed.
        std::vector<std::int64_t> Valores{0};
        std::string Falha;
    };
    // The lambda runs once per side and returns one digest per table in the order of tabelas; the
    // source's list comes first and the destination's second.
    const auto [origem, destino] =
        NosDoisLados(FOrigem, FDestino, [&tabelas](TConexao& conexao, TLado lado) {
            std::vector<TResumo> resumos;
            for (const TTabelaProva* tabela : tabelas) {
                TResumo resumo;
                try {
                    resumo.Valores = LerLinha(conexao, tabela->SQLResumo(lado));
                } catch (const EBancoDados& erro) {
                    resumo.Falha = std::string(lado == TLado::Origem ? "ORIGEM: " : "DESTINO: ") +
                                   erro.what();
                }
                resumos.push_back(std::move(resumo));
            }
            return resumos;
        });
    std::vector<TVereditoTabela> vereditos;
    for (std::size_t t = 0; t < tabelas.size(); ++t) {
        TVereditoTabela veredito;
        veredito.Tabela = tabelas[t]->Nome;
        veredito.LinhasOrigem = origem[t].Valores[0];
        veredito.LinhasDestino = destino[t].Valores[0];
        // A failure on the source is reported ahead of one on the destination; either makes the
        // table differ.
        veredito.Falha = origem[t].Falha.empty() ? destino[t].Falha : origem[t].Falha;
        // Equality compares the whole vectors, so the row counts, each column's value counts and
        // the summed digests must all match.
        veredito.Igual = veredito.Falha.empty() && origem[t].Valores == destino[t].Valores;
        // Keys are only searched for tables that differ without a read failure, when asked, and
        // that have a key to search by.
        if (!veredito.Igual && veredito.Falha.empty() && procurarChaves &&
            !tabelas[t]->Chave.empty())
            ProcurarChaves(*tabelas[t], veredito);
        vereditos.push_back(std::move(veredito));
    }
    return vereditos;
}

std::pair<std::vector<std::vector<std::int64_t>>, std::vector<std::vector<std::int64_t>>>
TProvaMigracao::Limites(const std::vector<std::string>& nomes)
{
    std::vector<const TTabelaProva*> tabelas;
    for (const std::string& nome : nomes)
        tabelas.push_back(&Tabela(nome));
    // Each inner vector is one row of SQLLimites; CompararOcupadas reads it as row count, lowest
    // and highest value.
    return NosDoisLados(FOrigem, FDestino, [&tabelas](TConexao& conexao, TLado) {
        std::vector<std::vector<std::int64_t>> limites;
        for (const TTabelaProva* tabela : tabelas)
            limites.push_back(LerLinha(conexao, tabela->SQLLimites()));
        return limites;
    });
}

std::pair<std::vector<TMarcaTabela>, std::vector<TMarcaTabela>>
TProvaMigracao::Marcas(const std::vector<std::string>& nomes)
{
    std::vector<const TTabelaProva*> tabelas;
    for (const std::string& nome : nomes)
        tabelas.push_back(&Tabela(nome));
    return NosDoisLados(FOrigem, FDestino, [&tabelas](TConexao& conexao, TLado) {
        std::vector<TMarcaTabela> marcas;
        for (const TTabelaProva* tabela : tabelas) {
            const std::vector<std::int64_t> valores = LerLinha(conexao, tabela->SQLMarca());
            // at() throws if the mark query returns fewer than two values; the pair is rows and
            // newest record version.
            marcas.push_back({valores.at(0), valores.at(1)});
        }
        return marcas;
    });
}

std::vector<TTabelaOcupada>
TProvaMigracao::CompararOcupadas(const std::vector<std::string>& nomes, double parcelaDiferente,
                                 const std::function<void(const std::string&)>& aoComparar)
{
    // Looks each name up only to throw on an unknown table before anything is counted.
    for (const std::string& nome : nomes)
        Tabela(nome);
    // A table the destination holds no row of is refilled whatever the source holds: it is
    // not counted at all. On a first run that spares reading every table of the source once
    // more (the first read after the NULL fill, which pays for that fill's old row versions).
    std::vector<std::string> ocupadas;
    // The exists subquery stops at the first row, so the count is 0 or 1 whatever the table's
    // size.
    for (const std::string& nome : nomes)
        if (LerLinha(FDestino, "select count(*) from RDB$DATABASE where exists (select 1 from " +
                                   NomeSql(nome) + ")")
                .at(0) > 0)
            ocupadas.push_back(nome);
    // Counts next: a table whose counts differ by more than the share is refilled without
    // reading its digests. They come with the bounds of an interval division.
    const auto [origem, destino] = Limites(ocupadas);
    std::vector<TTabelaOcupada> tabelas;
    for (std::size_t t = 0; t < ocupadas.size(); ++t) {
        TTabelaOcupada tabela;
        tabela.Tabela = ocupadas[t];
        tabela.LinhasOrigem = origem[t].at(0);
        tabela.LinhasDestino = destino[t].at(0);
        const std::int64_t maior = std::max(tabela.LinhasOrigem, tabela.LinhasDestino);
        const std::int64_t diferenca = std::max(tabela.LinhasOrigem, tabela.LinhasDestino) -
                                       std::min(tabela.LinhasOrigem, tabela.LinhasDestino);
        // For 1000 source rows and 960 destination rows with a share of 0.05, the difference 40 is
        // within 50, so the ranges are read; with 900 destination rows the difference 100 is not,
        // and Faixas stays empty.
        if (static_cast<double>(diferenca) <= parcelaDiferente * static_cast<double>(maior)) {
            if (aoComparar)
                aoComparar(tabela.Tabela);
            // The bounds of the sides that hold rows.
            std::int64_t menor = std::numeric_limits<std::int64_t>::max();
            std::int64_t maiorValor = std::numeric_limits<std::int64_t>::min();
            // A side with no rows contributes no bounds; when neither has rows menor and
            // maiorValor keep their extreme starting values.
            for (const std::vector<std::int64_t>* lado : {&origem[t], &destino[t]})
                if (lado->at(0) > 0) {
                    menor = std::min(menor, lado->at(1));
                    maiorValor = std::max(maiorValor, lado->at(2));
                }
            const TTabelaProva& prova = Tabela(tabela.Tabela);
            try {
                tabela.Faixas = CompararFaixas(FOrigem, FDestino, prova,
                                               DivisaoPara(prova, maior, menor, maiorValor));
            } catch (const EBancoDados&) {
                // A value the destination's type cannot hold: the table is refilled, and the
                // proof names the value.
                if (!FOrigem.Conectado() || !FDestino.Conectado())
                    throw;
            }
        }
        // Each kept table's digests were read with its marks, so that the end can tell
        // whether anything wrote it since; a table whose marks cannot tell that is digested
        // again then.
        if (tabela.Igual() && tabela.Faixas->Origem.MarcaConfiavel &&
            tabela.Faixas->Destino.MarcaConfiavel) {
            TTabelaAntecipada mantida;
            mantida.Veredito.Tabela = tabela.Tabela;
            mantida.Veredito.LinhasOrigem = tabela.LinhasOrigem;
            mantida.Veredito.LinhasDestino = tabela.LinhasDestino;
            mantida.Veredito.Igual = true;
            mantida.Origem = tabela.Faixas->Origem.Marca;
            mantida.Destino = tabela.Faixas->Destino.Marca;
            // Replaces any mark kept for this table by an earlier call.
            FMarcasMantidas[tabela.Tabela] = std::move(mantida);
        }
        tabelas.push_back(std::move(tabela));
    }
    return tabelas;
}

namespace {

// One side of a table as ProvarAtualizada reads it, in one snapshot.
struct TLadoAtualizado {
    // Read outside the snapshot, then checked against the mark's version to tell whether the marks
    // can be trusted.
    TEscritores Escritores;
    TMarcaTabela Marca;
    // Range number to the pair of values the mask query gives; on the destination these are
    // compared with the source's ranges as read earlier.
    std::map<long long, std::pair<std::int64_t, std::int64_t>> Faixas; // the mask's ranges
    std::int64_t Linhas = 0;       // all rows
    std::int64_t Novas = 0;        // rows newer than the look's mark
    std::int64_t NovasMascara = 0; // of them, in the mask's ranges
};

} // namespace

// Needs a key-compared table and trusted marks from the earlier look; otherwise it returns false
// at once and the table is proven in full.
bool TProvaMigracao::ProvarAtualizada(const std::string& nome, const TComparacaoFaixas& antes)
{
    const TTabelaProva& tabela = Tabela(nome);
    if (!tabela.ComparaPorChave() || !antes.Origem.MarcaConfiavel ||
        !antes.Destino.MarcaConfiavel)
        return false;
    const std::string mascara = antes.Mascara();
    const TDivisao& divisao = antes.Divisao;
    const long long faixas = divisao.Faixas;
    const auto [origem, destino] =
        NosDoisLadosSemLeitura(FOrigem, FDestino, [&](TConexao& conexao, TLado lado) {
            TLadoAtualizado lido;
            lido.Escritores = LerEscritores(conexao);
            // The mark and the destination's readings share one snapshot, so the counts and ranges
            // agree with the mark they are stored with. The source only reads its mark.
            EmLeitura(conexao, [&](TConexao& c) {
                const std::vector<std::int64_t> marca = LerLinha(c, tabela.SQLMarca());
                lido.Marca = {marca.at(0), marca.at(1)};
                if (lado == TLado::Origem)
                    return 0;
                // Rows with a version above the destination's earlier mark are the ones written
                // since the look.
                const std::int64_t versao = antes.Destino.Marca.Versao;
                LerLinhas(c, tabela.SQLFaixasMascara(lado, divisao, versao), &mascara,
                          [&lido](const TLinhaLida& linha) {
                              // Each returned row is one masked range; its fourth field counts
                              // that range's rows newer than the earlier mark, summed into
                              // NovasMascara.
                              lido.Faixas[linha.Inteiro(0)] = {linha.Inteiro(1), linha.Inteiro(2)};
                              lido.NovasMascara += linha.Inteiro(3);
                          });
                const std::vector<std::int64_t> novas = LerLinha(c, tabela.SQLNovasDesde(versao));
                lido.Linhas = novas.at(0);
                lido.Novas = novas.at(1);
                return 0;
            });
            return lido;
        });
    // Any write to the source since the look, or writers that make either mark untrustworthy,
    // means the rows cannot be vouched for without a full digest.
    if (origem.Marca != antes.Origem.Marca || !origem.Escritores.Confiavel(origem.Marca.Versao) ||
        !destino.Escritores.Confiavel(destino.Marca.Versao))
        return false;
    // The other ranges hold as many rows as the look found there, and none of them is newer
    // than its mark: every row newer lies in the mask's ranges.
    std::int64_t linhasFora = 0;
    std::int64_t linhasMascara = 0;
    for (long long faixa = 0; faixa < faixas; ++faixa) {
        const auto r = static_cast<std::size_t>(faixa);
        // Bit r%8 of byte r/8, lowest bit first: range 10 is bit 2 of byte 1. The mask must cover
        // every range up to divisao.Faixas.
        const bool naMascara = (static_cast<unsigned char>(mascara[r / 8]) >> (r % 8)) & 1;
        if (!naMascara) {
            // Ranges outside the mask are not read again: they contribute the row count the
            // destination had at the look.
            linhasFora += antes.Destino.Faixas[r].first;
            continue;
        }
        const auto achada = destino.Faixas.find(faixa);
        // A masked range the destination no longer returns has no rows, and counts as {0, 0}.
        const std::pair<std::int64_t, std::int64_t> agora =
            achada == destino.Faixas.end() ? std::pair<std::int64_t, std::int64_t>{0, 0}
                                           : achada->second;
        // The masked range must now equal what the source held at the look, not what the
        // destination held.
        if (agora != antes.Origem.Faixas[r])
            return false;
        linhasMascara += agora.first;
    }
    // With three ranges, the mask holding range 1, earlier destination counts of 10 and 5 in
    // ranges 0 and 2, and 7 rows now in range 1, the destination must now hold exactly 22 rows,
    // and every row newer than the mark must be among the masked ones.
    if (destino.Linhas - linhasMascara != linhasFora || destino.Novas != destino.NovasMascara)
        return false;
    TTabelaAntecipada provada;
    provada.Veredito.Tabela = nome;
    provada.Veredito.Igual = true;
    provada.Veredito.LinhasOrigem = origem.Marca.Linhas;
    provada.Veredito.LinhasDestino = destino.Marca.Linhas;
    // Stored with both sides' marks as read now, so Provar keeps this verdict only while neither
    // side is written again.
    provada.Veredito.Antecipada = true;
    provada.Origem = origem.Marca;
    provada.Destino = destino.Marca;
    FAtualizadas[nome] = std::move(provada);
    return true;
}

// Narrows a differing table down: the rows' digests summed per range of the key's hash on both
// sides, then the rows of the first ranges that differ read with their keys and compared.
void TProvaMigracao::ProcurarChaves(const TTabelaProva& tabela, TVereditoTabela& veredito)
{
    using TFaixas = std::map<long long, std::pair<std::int64_t, std::int64_t>>;
    // Each side returns range number to a pair of 64-bit values from SQLFaixas; the pairs are
    // compared whole.
    const auto [faixasOrigem, faixasDestino] =
        NosDoisLados(FOrigem, FDestino, [&tabela](TConexao& conexao, TLado lado) {
            TConsulta consulta(&conexao, tabela.SQLFaixas(lado));
            consulta.Abrir();
            TFaixas faixas;
            for (; !consulta.Eof(); consulta.Proximo())
                faixas[consulta.Campo(0).ComoInteiro64()] = {consulta.Campo(1).ComoInteiro64(),
                                                            consulta.Campo(2).ComoInteiro64()};
            return faixas;
        });
    std::set<long long> todas;
    for (const auto& faixa : faixasOrigem)
        todas.insert(faixa.first);
    for (const auto& faixa : faixasDestino)
        todas.insert(faixa.first);
    std::vector<long long> diferentes;
    // A range present on only one side differs, as does one whose pair differs. The set is
    // ordered, so the lowest-numbered differing ranges are taken, at most MaximoChaves of them.
    for (long long faixa : todas) {
        const auto o = faixasOrigem.find(faixa);
        const auto d = faixasDestino.find(faixa);
        if (o == faixasOrigem.end() || d == faixasDestino.end() || o->second != d->second)
            diferentes.push_back(faixa);
        if (diferentes.size() == TVereditoTabela::MaximoChaves)
            break;
    }
    if (diferentes.empty())
        return;

    using TLinhas = std::map<std::string, std::int64_t>;
    const auto [linhasOrigem, linhasDestino] =
        NosDoisLados(FOrigem, FDestino, [&](TConexao& conexao, TLado lado) {
            TConsulta consulta(&conexao, tabela.SQLLinhas(lado, diferentes));
            consulta.Abrir();
            TLinhas linhas;
            // The digest follows the key columns, so its field index is the number of key columns.
            const int digesto = static_cast<int>(tabela.Chave.size());
            for (; !consulta.Eof(); consulta.Proximo())
                linhas[TextoChave(tabela, consulta)] = consulta.Campo(digesto).ComoInteiro64();
            return linhas;
        });
    std::set<std::string> chaves;
    // A key differs when it is on one side only or when its row digests differ.
    for (const auto& [chave, digesto] : linhasOrigem) {
        const auto d = linhasDestino.find(chave);
        if (d == linhasDestino.end() || d->second != digesto)
            chaves.insert(chave);
    }
    for (const auto& linha : linhasDestino)
        if (!linhasOrigem.count(linha.first))
            chaves.insert(linha.first);
    // The set orders the keys by their text, so the listed keys are the first differing ones in
    // that order, capped at MaximoChaves.
    for (const std::string& chave : chaves) {
        if (veredito.ChavesDiferentes.size() == TVereditoTabela::MaximoChaves)
            break;
        veredito.ChavesDiferentes.push_back(chave);
    }
}

TResultadoProva TProvaMigracao::Provar(const std::vector<std::string>& tabelas,
                                       const std::vector<std::string>& mantidas)
{
    // The tool's own tables are neither proven nor reported.
    std::vector<std::string> aProvar;
    std::copy_if(tabelas.begin(), tabelas.end(), std::back_inserter(aProvar),
                 [](const std::string& tabela) { return !DaFerramenta(tabela); });
    const auto mantida = [&mantidas](const std::string& tabela) {
        return std::find(mantidas.begin(), mantidas.end(), tabela) != mantidas.end();
    };
    // A kept table's digest was compared by this run before it changed anything, with both
    // sides' marks; a table the run proved equal while it copied the others has its marks
    // too. Either keeps its verdict where neither side's mark moved since; every other table
    // is digested now.
    std::vector<std::string> copiadas;
    std::vector<std::string> marcadas;
    std::map<std::string, const TTabelaAntecipada*> lidas;
    for (const std::string& tabela : aProvar) {
        const auto antecipada = FAntecipadas.find(tabela);
        const auto conferida = FMarcasMantidas.find(tabela);
        const auto atualizada = FAtualizadas.find(tabela);
        // A kept table can reuse only the marks read when it was kept; a copied table prefers a
        // verdict from ProvarAtualizada over an early one, and an early one is used only if it
        // found the table equal. A kept table without recorded marks falls through to a full
        // digest.
        if (mantida(tabela) && conferida != FMarcasMantidas.end())
            lidas[tabela] = &conferida->second;
        else if (!mantida(tabela) && atualizada != FAtualizadas.end())
            lidas[tabela] = &atualizada->second;
        else if (!mantida(tabela) && antecipada != FAntecipadas.end() &&
                 antecipada->second.Veredito.Igual)
            lidas[tabela] = &antecipada->second;
        else
            copiadas.push_back(tabela);
        // Every table with a reusable verdict is queued so that all their current marks are read
        // in one call.
        if (lidas.count(tabela))
            marcadas.push_back(tabela);
    }
    std::vector<TVereditoTabela> vereditos;
    const auto [marcasOrigem, marcasDestino] = Marcas(marcadas);
    for (std::size_t t = 0; t < marcadas.size(); ++t) {
        const TTabelaAntecipada& lida = *lidas.at(marcadas[t]);
        // Both marks must match exactly what was recorded; a table written on either side since
        // then is digested again below.
        if (marcasOrigem[t] == lida.Origem && marcasDestino[t] == lida.Destino)
            vereditos.push_back(lida.Veredito);
        else
            copiadas.push_back(marcadas[t]);
    }
    // Differing tables are searched for their keys, so the report can name rows.
    for (TVereditoTabela& veredito : CompararTabelas(copiadas, true))
        vereditos.push_back(std::move(veredito));

    TResultadoProva resultado;
    // The verdicts are emitted in the order of the requested tables, whichever path produced each,
    // with Mantida set from the caller's list.
    for (const std::string& tabela : aProvar)
        for (TVereditoTabela& veredito : vereditos)
            if (veredito.Tabela == tabela) {
                veredito.Mantida = mantida(tabela);
                resultado.Tabelas.push_back(std::move(veredito));
                break;
            }
    const auto acrescentar = [&resultado](std::vector<std::string> linhas) {
        resultado.OutrasDiferencas.insert(resultado.OutrasDiferencas.end(), linhas.begin(),
                                          linhas.end());
    };
    // The object checks run after the tables, in this fixed order, and their messages are
    // concatenated in that order.
    acrescentar(ConferirSequenciadores());
    acrescentar(ConferirIdentidades(tabelas));
    acrescentar(ConferirChavesPendentes());
    acrescentar(ConferirIndices());
    acrescentar(ConferirEscritaForcada());
    acrescentar(ConferirGatilhos());
    acrescentar(TConferenciaEstrutura(FOrigem, FDestino).Diferencas());
    return resultado;
}

// Every user sequence of the source exists in the destination at the source's value, 0 and
// below included.
std::vector<std::string> TProvaMigracao::ConferirSequenciadores()
{
    // Only the destination's query treats a NULL system flag as a user sequence.
    const auto [origem, destino] = NosDoisLados(FOrigem, FDestino, [](TConexao& c, TLado lado) {
        const std::vector<std::string> nomes =
            Nomes(c, lado == TLado::Origem
                         ? "select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS "
                           "where RDB$SYSTEM_FLAG = 0 order by 1"
                         : "select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS "
                           "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by 1");
        return ValoresSequenciadores(c, nomes);
    });
    std::vector<std::string> diferencas;
    // Only the source's sequences are checked: a sequence that exists only in the destination is
    // not reported.
    for (const auto& [nome, valor] : origem) {
        const auto achado = destino.find(nome);
        if (achado == destino.end())
            diferencas.push_back("Sequenciador " + nome + " ausente no DESTINO.");
        else if (achado->second != valor)
            diferencas.push_back("Sequenciador " + nome + ": ORIGEM " + std::to_string(valor) +
                                 ", DESTINO " + std::to_string(achado->second) + ".");
    }
    return diferencas;
}

// Every identity column of a copied table continues at least where the source's does and
// above the largest value copied into it.
std::vector<std::string> TProvaMigracao::ConferirIdentidades(const std::vector<std::string>& tabelas)
{
    // The source's identities are read once, then each sequence's value in a read of its own.
    const std::map<std::string, std::string> identidadesOrigem =
        EmLeitura(FOrigem, [](TConexao& c) { return Identidades(c); });
    std::map<std::string, std::int64_t> valoresOrigem;
    for (const auto& [coluna, sequencia] : identidadesOrigem)
        valoresOrigem[coluna] = EmLeitura(FOrigem, [&sequencia](TConexao& c) {
            return LerLinha(c, "select gen_id(" + NomeSql(sequencia) + ", 0) from RDB$DATABASE")
                .at(0);
        });

    std::vector<std::string> diferencas;
    EmLeitura(FDestino, [&](TConexao& c) {
        for (const auto& [coluna, sequencia] : Identidades(c)) {
            // Splits the "TABELA.COLUNA" key at its first dot back into table and column.
            const std::string tabela = coluna.substr(0, coluna.find('.'));
            const std::string nome = coluna.substr(coluna.find('.') + 1);
            if (std::find(tabelas.begin(), tabelas.end(), tabela) == tabelas.end())
                continue;
            // Reads the sequence's current value and the column's largest value in one statement,
            // so both come from the same snapshot.
            const std::vector<std::int64_t> valores =
                LerLinha(c, "select gen_id(" + NomeSql(sequencia) + ", 0), (select max(" +
                                NomeSql(nome) + ") from " + NomeSql(tabela) +
                                ") from RDB$DATABASE");
            const auto naOrigem = valoresOrigem.find(coluna);
            // Being below the largest copied value is reported first and replaces the comparison
            // with the source; an identity absent on the source is checked only against that
            // largest value.
            if (valores[0] < valores[1])
                diferencas.push_back("Identidade " + coluna + ": DESTINO em " +
                                     std::to_string(valores[0]) + ", abaixo do maior valor (" +
                                     std::to_string(valores[1]) + ").");
            else if (naOrigem != valoresOrigem.end() && valores[0] < naOrigem->second)
                diferencas.push_back("Identidade " + coluna + ": ORIGEM " +
                                     std::to_string(naOrigem->second) + ", DESTINO " +
                                     std::to_string(valores[0]) + ".");
        }
        return 0;
    });
    return diferencas;
}

std::vector<std::string> TProvaMigracao::ConferirChavesPendentes()
{
    std::vector<std::string> diferencas;
    // Each foreign key still recorded as pending in the destination is reported with its
    // statement.
    for (const std::string& sql : TPassosChavesEstrangeiras::Pendentes(FDestino))
        diferencas.push_back("Chave estrangeira ausente no DESTINO: " + sql + ".");
    return diferencas;
}

// Forced writes a run switched off are on again, as the server says, and no run left them
// recorded as switched off.
std::vector<std::string> TProvaMigracao::ConferirEscritaForcada()
{
    // Fails when the destination's record still notes forced writes off, or when they were on at
    // the start and the server now reports them off; both cases give the same single message.
    if (TRegistroChavesPendentes(FDestino).Ler().EscritaForcada ||
        (FEscritaForcadaEsperada && !FDestino.EscritaForcada()))
        return {"Gravação forçada (forced writes) desligada no DESTINO por uma importação e "
                "ainda não religada."};
    return {};
}

// Every index that was active when the run began is active, and none is left recorded as set
// inactive by a run.
std::vector<std::string> TProvaMigracao::ConferirIndices()
{
    const std::set<std::string> ativos = TPassosIndices::Ativos(FDestino);
    // The indexes to check are those active at the start plus any recorded as pending; an index in
    // neither set is not checked.
    std::set<std::string> conferir = FIndicesAtivos;
    std::set<std::string> registrados;
    for (const TIndicePendente& indice : TRegistroChavesPendentes(FDestino).Ler().Indices) {
        conferir.insert(indice.Tabela + "." + indice.Nome);
        registrados.insert(indice.Tabela + "." + indice.Nome);
    }
    std::vector<std::string> diferencas;
    for (const std::string& indice : conferir) {
        // An inactive index is reported as such even when it is also recorded; only an active one
        // still recorded is reported as pending.
        if (!ativos.count(indice))
            diferencas.push_back("Índice inativo no DESTINO: " + indice + ".");
        else if (registrados.count(indice))
            diferencas.push_back("Índice ainda registrado como pendente no DESTINO: " + indice +
                                 ".");
    }
    return diferencas;
}

// Every trigger a run switches back on is active.
std::vector<std::string> TProvaMigracao::ConferirGatilhos()
{
    std::vector<std::string> diferencas;
    // Lists inactive user triggers that have a source, leaving out those whose source starts with
    // CHECK, sorted by name.
    for (const std::string& gatilho : EmLeitura(FDestino, [](TConexao& c) {
             return Nomes(c, "select trim(RDB$TRIGGER_NAME) from RDB$TRIGGERS "
                             "where RDB$TRIGGER_SOURCE is not null "
                             "and coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
                             "and RDB$TRIGGER_SOURCE not starting with 'CHECK' "
                             "and RDB$TRIGGER_INACTIVE = 1 order by 1");
         }))
        diferencas.push_back("Gatilho inativo no DESTINO: " + gatilho + ".");
    return diferencas;
}
