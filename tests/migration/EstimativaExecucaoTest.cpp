#include "EstimativaExecucao.h"
#include "FormatoNumero.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

struct TCasoEstimativa {
    std::string Nome;
    TMedidasEstimativa Medidas;
    std::optional<double> Esperado;
};

void PrintTo(const TCasoEstimativa& caso, std::ostream* saida)
{
    *saida << caso.Nome;
}

// A third of a 3,000,000-row copy done in 50 s (20,000 rows/s), with 500,000 rows in the
// tables of the keys to create.
TMedidasEstimativa Copiando()
{
    TMedidasEstimativa m;
    m.Fase = TFaseExecucao::Copia;
    m.DecorridoFase = 55;
    m.LinhasTotais = 3000000;
    m.LinhasCopiadas = 1000000;
    m.SegundosCopia = 50;
    m.LinhasChaves = 500000;
    return m;
}

TMedidasEstimativa Com(TMedidasEstimativa m, auto&& mudar)
{
    mudar(m);
    return m;
}

class EstimativaExecucaoTest : public ::testing::TestWithParam<TCasoEstimativa> {};

TEST_P(EstimativaExecucaoTest, SoComBaseECobrindoORestoDaExecucao)
{
    const TCasoEstimativa& caso = GetParam();
    const std::optional<double> estimativa = EstimarRestante(caso.Medidas);
    ASSERT_EQ(estimativa.has_value(), caso.Esperado.has_value());
    if (caso.Esperado) {
        EXPECT_NEAR(*estimativa, *caso.Esperado, 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EstimativaExecucaoTest,
    ::testing::Values(
        // Too little work to rest on: the copy's first seconds, or its first rows, or before it.
        TCasoEstimativa{"PoucosSegundos",
                        Com(Copiando(), [](auto& m) { m.SegundosCopia = 3; }), std::nullopt},
        TCasoEstimativa{"PoucasLinhas",
                        Com(Copiando(), [](auto& m) { m.LinhasCopiadas = 100000; }), std::nullopt},
        TCasoEstimativa{"AntesDaCopia",
                        Com(Copiando(), [](auto& m) { m.Fase = TFaseExecucao::Preparacao; }),
                        std::nullopt},
        TCasoEstimativa{"SemContagem",
                        Com(Copiando(), [](auto& m) { m.LinhasTotais = -1; }), std::nullopt},
        // Nothing read by the proof yet: the copy's pace stands for it. The rest of the copy
        // (100 s), the keys (25 s) and the proof's 6,000,000 rows less the 2,000,000 it reads
        // beside the rest of the copy (200 s).
        TCasoEstimativa{"PeloRitmoDaCopia", Copiando(), 325},
        // The proof's first small tables, their fixed cost outweighing their rows, do not set
        // the pace for the big ones.
        TCasoEstimativa{"ConferenciaDePoucasLinhas", Com(Copiando(), [](auto& m) {
                            m.LinhasConferidas = 20;
                            m.SegundosConferencia = 1;
                        }), 325},
        // The proof reads 100,000 rows/s: it keeps up with the copy, the keys take 5 s.
        TCasoEstimativa{"PeloRitmoDaConferencia", Com(Copiando(), [](auto& m) {
                            m.LinhasConferidas = 1000000;
                            m.SegundosConferencia = 10;
                        }), 105},
        // The copy done, its last digests awaited: the 1,000,000 rows the proof has not read
        // yet, 10 s at its pace, 4 s of it gone on the table under way; then the keys (5 s).
        TCasoEstimativa{"AguardandoConferencia", Com(Copiando(), [](auto& m) {
                            m.Fase = TFaseExecucao::ConferenciaCopia;
                            m.DecorridoItem = 4;
                            m.LinhasCopiadas = 3000000;
                            m.LinhasConferidas = 5000000;
                            m.SegundosConferencia = 50;
                        }), 11},
        // The keys at their own pace once it rests on a share of their rows: 200,000 of their
        // 500,000 rows in 8 s, 12 s to go less the 2 s the key under way took; then the
        // 1,000,000 rows the proof did not read beside the copy (10 s).
        TCasoEstimativa{"NasChaves", Com(Copiando(), [](auto& m) {
                            m.Fase = TFaseExecucao::Chaves;
                            m.DecorridoFase = 10;
                            m.DecorridoItem = 2;
                            m.LinhasCopiadas = 3000000;
                            m.LinhasConferidas = 5000000;
                            m.SegundosConferencia = 50;
                            m.LinhasChavesFeitas = 200000;
                        }), 20},
        // A first small key says nothing of a big one: the proof's pace stands for it.
        TCasoEstimativa{"ChavePequenaPrimeiro", Com(Copiando(), [](auto& m) {
                            m.Fase = TFaseExecucao::Chaves;
                            m.DecorridoFase = 3;
                            m.DecorridoItem = 1;
                            m.LinhasCopiadas = 3000000;
                            m.LinhasConferidas = 6000000;
                            m.SegundosConferencia = 60;
                            m.LinhasChavesFeitas = 10;
                        }), 4},
        // The proof at the end, 4 s into its 10.
        TCasoEstimativa{"NaConferencia", Com(Copiando(), [](auto& m) {
                            m.Fase = TFaseExecucao::Conferencia;
                            m.DecorridoFase = 4;
                            m.DecorridoItem = 4;
                            m.LinhasCopiadas = 3000000;
                            m.LinhasConferidas = 5000000;
                            m.SegundosConferencia = 50;
                        }), 6},
        // Outlasted: no time counting down past zero.
        TCasoEstimativa{"ConferenciaAlemDoPrevisto", Com(Copiando(), [](auto& m) {
                            m.Fase = TFaseExecucao::Conferencia;
                            m.DecorridoFase = 30;
                            m.DecorridoItem = 30;
                            m.LinhasCopiadas = 3000000;
                            m.LinhasConferidas = 5000000;
                            m.SegundosConferencia = 50;
                        }), std::nullopt}),
    [](const auto& info) { return info.param.Nome; });

TEST(FormatoNumeroTest, AgrupaOsMilharesComPontos)
{
    for (const auto& [numero, texto] :
         std::initializer_list<std::pair<std::int64_t, std::string>>{
             {0, "0"}, {999, "999"}, {1000, "1.000"}, {1005000, "1.005.000"},
             {-1234567, "-1.234.567"}, {INT64_MIN, "-9.223.372.036.854.775.808"}})
        EXPECT_EQ(Milhares(numero), texto);
}

} // namespace
