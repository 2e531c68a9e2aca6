/*
 * Turns one reading of TSituacaoExecucao into the two progress lines. Atual describes the step
 * under way and Total describes the whole run. Both format times through Duracao.
 */
#include "TextoProgresso.h"

#include "FormatoNumero.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string TTextoProgresso::Duracao(double segundos)
{
    // Negative input is clamped to zero, and hours do not wrap at 24: 3725,4 s rounds to 3725 and
    // reads "1:02:05".
    const long long total = std::max(0LL, std::llround(segundos));
    char texto[32];
    std::snprintf(texto, sizeof texto, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                  total % 60);
    return texto;
}

std::string TTextoProgresso::Atual(const TSituacaoExecucao& situacao)
{
    if (!situacao.Tabela.empty()) {
        std::string texto = situacao.Tabela + ": " + Milhares(situacao.Linhas);
        if (situacao.TotalTabela >= 0) {
            // The copy can pass a source count taken earlier, so the larger of the two is used and
            // the share stays at or below 100%; a total of 0 shows 100%.
            const std::int64_t total = std::max(situacao.TotalTabela, situacao.Linhas);
            const long long parte =
                total > 0 ? std::llround(100.0 * static_cast<double>(situacao.Linhas) / total) : 100;
            texto += " de " + Milhares(total) + " linhas (" + std::to_string(parte) + "%)";
        } else {
            texto += " linhas";
        }
        texto += ", " + Milhares(std::llround(situacao.LinhasPorSegundo)) + " linhas/s";
        // Time left needs both a counted total and a positive rate: 10000 of 40000 rows at 1000
        // rows/s leaves 30 s, shown as "0:00:30".
        if (situacao.TotalTabela >= 0 && situacao.LinhasPorSegundo > 0)
            texto += ", faltam " +
                     Duracao(static_cast<double>(std::max<std::int64_t>(
                                 situacao.TotalTabela - situacao.Linhas, 0)) /
                             situacao.LinhasPorSegundo);
        return texto;
    }
    // Outside a copy, nothing is shown once the run has ended or when it has no activity text.
    if (!situacao.EmExecucao || situacao.Atividade.empty())
        return {};
    return situacao.Atividade + " (" + std::to_string(std::llround(situacao.DecorridoAtividade)) +
           " s)";
}

std::string TTextoProgresso::Total(const TSituacaoExecucao& situacao)
{
    std::string texto = "Tempo decorrido: " + Duracao(situacao.Decorrido);
    if (situacao.EmExecucao && situacao.Restante >= 0)
        texto += ", restante estimado: " + Duracao(situacao.Restante);
    return texto;
}
