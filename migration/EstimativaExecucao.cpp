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
    // The proof's own pace only once it rests on a share of the rows as well: over the first
    // small tables a reading's fixed cost outweighs its rows, and a pace taken there would
    // promise hours for the big ones. Until then the copy's pace stands for it; a reading of
    // all rows is not slower than a copy of them.
    const bool leituraMedida =
        m.SegundosConferencia >= 1 &&
        static_cast<double>(m.LinhasConferidas) >=
            FracaoMinimaEstimativa * 2 * static_cast<double>(linhasCopia);
    const double porSegundoLeitura =
        leituraMedida ? static_cast<double>(m.LinhasConferidas) / m.SegundosConferencia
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

    // The keys at their own pace once it rests on a share of their rows and a second of
    // work, at the proof's before; less the time the key under way has already taken.
    double restaChaves = 0;
    if (m.Fase <= TFaseExecucao::Chaves) {
        const double linhasFeitas = m.Fase == TFaseExecucao::Chaves
                                        ? static_cast<double>(m.LinhasChavesFeitas)
                                        : 0.0;
        const double segundosFeitos = m.DecorridoFase - m.DecorridoItem;
        const bool chavesMedidas =
            m.Fase == TFaseExecucao::Chaves && segundosFeitos >= 1 &&
            linhasFeitas >= FracaoMinimaEstimativa * static_cast<double>(m.LinhasChaves);
        const double linhasRestantes = static_cast<double>(m.LinhasChaves) - linhasFeitas;
        restaChaves = chavesMedidas ? linhasRestantes * segundosFeitos / linhasFeitas
                                    : tempoLeitura(linhasRestantes);
        if (m.Fase == TFaseExecucao::Chaves)
            restaChaves = std::max(restaChaves - m.DecorridoItem, 0.0);
    }

    // The proof reads both sides of every copied table; beside the rest of the copy it goes on
    // reading, and what it has not read when the copy ends is read after it: while the copy's
    // last digests are awaited, and at the end for what they left.
    double restaConferir =
        static_cast<double>(std::max<std::int64_t>(2 * linhasCopia - m.LinhasConferidas, 0));
    if (copiando)
        restaConferir = std::max(0.0, restaConferir - restaCopiar * porSegundoLeitura);
    double restaConferencia = tempoLeitura(restaConferir);
    if (m.Fase == TFaseExecucao::ConferenciaCopia || m.Fase == TFaseExecucao::Conferencia)
        restaConferencia -= m.DecorridoItem;

    const double resta = restaCopiar + restaChaves + restaConferencia;
    // Past its copy, a run whose remaining parts took longer than foreseen has nothing left to
    // estimate from; a time counting down past zero would only mislead.
    if (!copiando && (resta <= 0 || restaConferencia < 0))
        return std::nullopt;
    return std::max(resta, 0.0);
}
