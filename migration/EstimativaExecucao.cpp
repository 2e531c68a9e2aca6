#include "EstimativaExecucao.h"

#include <algorithm>

std::optional<double> EstimarRestante(const TMedidasEstimativa& m)
{
    if (m.Fase == TFaseExecucao::Preparacao || m.LinhasTotais < 0)
        return std::nullopt;
    const bool copiando = m.Fase == TFaseExecucao::Copia;
    const std::int64_t linhasCopia = std::max(m.LinhasTotais, m.LinhasCopiadas);
    if (copiando && (m.SegundosCopia < SegundosMinimosEstimativa ||
                     static_cast<double>(m.LinhasCopiadas) <
                         FracaoMinimaEstimativa * static_cast<double>(linhasCopia)))
        return std::nullopt;
    // A copy that wrote nothing (every table kept or empty) took no time per row.
    const double porSegundoCopia =
        m.SegundosCopia > 0 && m.LinhasCopiadas > 0
            ? static_cast<double>(m.LinhasCopiadas) / m.SegundosCopia
            : 0;
    const double porSegundoLeitura =
        m.SegundosConferencia > 0 && m.LinhasConferidas > 0
            ? static_cast<double>(m.LinhasConferidas) / m.SegundosConferencia
            : porSegundoCopia;
    // The keys and the proof read rows: with rows to read and no pace to read them at, no
    // estimate.
    if (porSegundoLeitura <= 0 && (m.LinhasChaves > 0 || linhasCopia > 0))
        return std::nullopt;
    const auto tempoLeitura = [porSegundoLeitura](double linhas) {
        return linhas > 0 ? linhas / porSegundoLeitura : 0.0;
    };

    const double restaCopiar =
        copiando && porSegundoCopia > 0
            ? static_cast<double>(linhasCopia - m.LinhasCopiadas) / porSegundoCopia
            : 0;

    const double chavesPrevistas = tempoLeitura(static_cast<double>(m.LinhasChaves));
    double restaChaves = 0;
    if (m.Fase < TFaseExecucao::Chaves)
        restaChaves = chavesPrevistas;
    else if (m.Fase == TFaseExecucao::Chaves)
        // The keys' own pace, once a share of them is done, tells better than the proof's.
        restaChaves = m.FracaoChaves > 0 && m.DecorridoFase >= 1
                          ? m.DecorridoFase * (1 - m.FracaoChaves) / m.FracaoChaves
                          : std::max(chavesPrevistas - m.DecorridoFase, 0.0);

    // The proof reads both sides of every copied table; beside the rest of the copy it goes on
    // reading, and what it has not read when the copy ends is read at the end.
    double restaConferir =
        static_cast<double>(std::max<std::int64_t>(2 * linhasCopia - m.LinhasConferidas, 0));
    if (copiando)
        restaConferir = std::max(0.0, restaConferir - restaCopiar * porSegundoLeitura);
    double restaConferencia = tempoLeitura(restaConferir);
    if (m.Fase == TFaseExecucao::Conferencia)
        restaConferencia -= m.DecorridoFase;

    const double resta = restaCopiar + restaChaves + restaConferencia;
    // Past its copy, a run whose remaining parts took longer than foreseen has nothing left to
    // estimate from; a time counting down past zero would only mislead.
    if (!copiando && (resta <= 0 || restaConferencia < 0))
        return std::nullopt;
    return std::max(resta, 0.0);
}
