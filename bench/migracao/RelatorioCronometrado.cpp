/*
 * Turns the migration's report calls into timings. Once the log has been cleared, each advance of
 * the overall bar closes the next named step in a fixed order, while each log line's span until
 * the next line is summed under a kind taken from the line's text. Iniciar must come first to set
 * both clocks; TiposLinha closes the last span when read.
 */
#include "RelatorioCronometrado.h"

#include "ResumoMigracao.h"

#include <algorithm>
#include <cstdio>

namespace {

// What each advance of the overall bar closes.
const char* const NomesEtapas[] = {
    "PreencherCamposBooleanos", "DesativarGatilhos",     "ExcluirChavesEstrangeiras",
    "Commit",                   "CarregarTabelas",       "ImportarTabelas",
    "CriarChavesEstrangeiras",  "AtivarGatilhos",        "CriarGatilhosReplicacao",
    "ExcluirSequenciadores",    "CriarSequenciadores",   "Commit"};

// A log line's kind: its text after the time stamp, up to "..." or ':', or its first words.
std::string TipoLinha(const std::string& linha)
{
    const std::size_t separador = linha.find(" - ");
    std::string texto = separador == std::string::npos ? linha : linha.substr(separador + 3);
    if (const std::size_t reticencias = texto.find("..."); reticencias != std::string::npos)
        return texto.substr(0, reticencias + 3);
    if (const std::size_t doisPontos = texto.find(':'); doisPontos != std::string::npos)
        return texto.substr(0, doisPontos);
    // Otherwise its first five words: the rest names the table or the key.
    std::size_t fim = 0;
    // Each pass finds the next space; on "a b c d e f" the fifth lands after "e", giving "a b c d
    // e"; with fewer than five spaces fim becomes npos and the whole text is kept.
    for (int palavra = 0; palavra < 5 && fim != std::string::npos; ++palavra)
        fim = texto.find(' ', fim + 1);
    return texto.substr(0, fim);
}

} // namespace

void TRelatorioCronometrado::Iniciar()
{
    FEtapas.clear();
    FTipos.clear();
    FEmPassos = false;
    FMarca = TRelogio::now();
    FMarcaLinha = FMarca;
    FTipoAtual = "(before the run: version, look, check)";
}

std::vector<TRelatorioCronometrado::TTipoLinha> TRelatorioCronometrado::TiposLinha()
{
    // Each call closes one more span, charged to the last line's kind up to this moment.
    FecharLinha("(after the last line)");
    std::vector<TTipoLinha> tipos = FTipos;
    std::sort(tipos.begin(), tipos.end(),
              [](const TTipoLinha& a, const TTipoLinha& b) { return a.Segundos > b.Segundos; });
    return tipos;
}

void TRelatorioCronometrado::Fechar(const std::string& nome)
{
    const auto agora = TRelogio::now();
    FEtapas.push_back({nome, std::chrono::duration<double>(agora - FMarca).count()});
    FMarca = agora;
}

void TRelatorioCronometrado::LimparLog()
{
    Fechar("ValidarVersao");
    // The moment of clearing ends both the version-check step and the first log span; only after
    // it do bar advances count as steps.
    FecharLinha("(log cleared)");
    FEmPassos = true;
}

void TRelatorioCronometrado::FecharLinha(const std::string& proximo)
{
    const auto agora = TRelogio::now();
    auto tipo = std::find_if(FTipos.begin(), FTipos.end(),
                             [this](const TTipoLinha& t) { return t.Nome == FTipoAtual; });
    if (tipo == FTipos.end())
        tipo = FTipos.insert(FTipos.end(), TTipoLinha{FTipoAtual});
    ++tipo->Linhas;
    // The span since the previous line goes to that line's kind, not to the one just arriving:
    // each line is charged the time until the next.
    tipo->Segundos += std::chrono::duration<double>(agora - FMarcaLinha).count();
    FMarcaLinha = agora;
    FTipoAtual = proximo;
}

void TRelatorioCronometrado::AcrescentarLinhaLog(const std::string& linha)
{
    FecharLinha(TipoLinha(linha));
    // The line that says where the log was kept closes every command: what the bench prints
    // is the command's own result, the line before it.
    if (linha.find(" - Log gravado em ") == std::string::npos)
        UltimaLinha = linha;
}

void TRelatorioCronometrado::DefinirPosicao(TBarra barra, int posicao)
{
    if (barra != TBarra::Total || !FEmPassos || posicao == 0)
        return;
    // LimparLog has already recorded one step, so the first advance closes NomesEtapas[0] and the
    // third closes NomesEtapas[2] (ExcluirChavesEstrangeiras); advances past the twelfth name are
    // ignored.
    const std::size_t indice = FEtapas.size() - 1;
    if (indice < std::size(NomesEtapas))
        Fechar(NomesEtapas[indice]);
}

void TRelatorioCronometrado::Abandonar(const std::string& mensagem, bool)
{
    std::fprintf(stderr, "%s\n", mensagem.c_str());
}

void TRelatorioCronometrado::MostrarResumo(const TResumoMigracao& resumo)
{
    for (const TResumoTabela& tabela : resumo.Tabelas()) {
        if (tabela.Caminho == TCaminhoResumo::Mantida)
            continue;
        // Any path other than Servidor counts as the client's; the sums add up across calls, as
        // Iniciar does not reset them.
        TCaminho& caminho = tabela.Caminho == TCaminhoResumo::Servidor ? Servidor : Cliente;
        caminho.Linhas += tabela.Linhas;
        caminho.Segundos += tabela.Segundos;
    }
}
