/*
 * Checks the two progress lines shown while an import runs: Atual for the current table or
 * statement, and Total for the elapsed and estimated remaining time. Each case builds a
 * TSituacaoExecucao through Copiando or Comando, sometimes adjusted, and compares both texts.
 * Numbers are grouped with dots and times are written as h:mm:ss.
 */
#include "TextoProgresso.h"

#include <gtest/gtest.h>

namespace {

struct TCasoTexto {
    std::string Nome;
    TSituacaoExecucao Situacao;
    std::string Atual;
    std::string Total;
};

// Lets GoogleTest print a failing case by its name alone.
void PrintTo(const TCasoTexto& caso, std::ostream* saida)
{
    *saida << caso.Nome;
}

// A run in the middle of copying PEDIDOS: 3725 s elapsed reads 1:02:05, and 100 s remaining reads
// 0:01:40, in every case built from it.
TSituacaoExecucao Copiando(std::int64_t linhas, std::int64_t totalTabela, double porSegundo)
{
    TSituacaoExecucao situacao;
    situacao.EmExecucao = true;
    situacao.Decorrido = 3725;
    situacao.Atividade = "Importando tabela... PEDIDOS";
    situacao.Tabela = "PEDIDOS";
    situacao.Linhas = linhas;
    situacao.TotalTabela = totalTabela;
    situacao.LinhasPorSegundo = porSegundo;
    situacao.LinhasCopiadas = 1000000;
    situacao.LinhasTotais = 3000000;
    situacao.SegundosCopia = 50;
    situacao.Restante = 100;
    return situacao;
}

// A run busy with a single statement, or already finished when emExecucao is false; 61.4 s elapsed
// shows as 0:01:01.
TSituacaoExecucao Comando(const std::string& atividade, double segundos, bool emExecucao)
{
    TSituacaoExecucao situacao;
    situacao.EmExecucao = emExecucao;
    situacao.Decorrido = 61.4;
    situacao.Atividade = atividade;
    situacao.DecorridoAtividade = segundos;
    return situacao;
}

class TextoProgressoTest : public ::testing::TestWithParam<TCasoTexto> {};

TEST_P(TextoProgressoTest, MostraOQueOTecnicoPrecisaParaPlanejar)
{
    const TCasoTexto& caso = GetParam();
    EXPECT_EQ(TTextoProgresso::Atual(caso.Situacao), caso.Atual);
    EXPECT_EQ(TTextoProgresso::Total(caso.Situacao), caso.Total);
}

// In the first case, 240000 of 1800000 is 13%, and the 1560000 rows left take about 49 s at
// 31773.4 rows/s. A missing count (-1) drops the total, the percentage and the time left, and an
// empty table shows 100% with no time left.
INSTANTIATE_TEST_SUITE_P(
    Casos, TextoProgressoTest,
    ::testing::Values(
        TCasoTexto{"TabelaContada", Copiando(240000, 1800000, 31773.4),
                   "PEDIDOS: 240.000 de 1.800.000 linhas (13%), 31.773 linhas/s, faltam 0:00:49",
                   "Tempo decorrido: 1:02:05, restante estimado: 0:01:40"},
        // Rows written meanwhile in the source: never more than all, never a negative time.
        TCasoTexto{"MaisLinhasQueAsContadas", Copiando(1200, 1000, 600),
                   "PEDIDOS: 1.200 de 1.200 linhas (100%), 600 linhas/s, faltam 0:00:00",
                   "Tempo decorrido: 1:02:05, restante estimado: 0:01:40"},
        TCasoTexto{"TabelaVazia", Copiando(0, 0, 0), "PEDIDOS: 0 de 0 linhas (100%), 0 linhas/s",
                   "Tempo decorrido: 1:02:05, restante estimado: 0:01:40"},
        TCasoTexto{"SemContagem", Copiando(5000, -1, 2500), "PEDIDOS: 5.000 linhas, 2.500 linhas/s",
                   "Tempo decorrido: 1:02:05, restante estimado: 0:01:40"},
        // Before the run can tell what remains, only the time elapsed.
        TCasoTexto{"SemEstimativa",
                   [] {
                       // Here 999001 rows left at 999 rows/s take 1000 s, shown as 0:16:40, while
                       // the run-wide estimate is withheld.
                       TSituacaoExecucao situacao = Copiando(999, 1000000, 999);
                       situacao.Restante = -1;
                       return situacao;
                   }(),
                   "PEDIDOS: 999 de 1.000.000 linhas (0%), 999 linhas/s, faltam 0:16:40",
                   "Tempo decorrido: 1:02:05"},
        // A long single statement shows its seconds go by.
        TCasoTexto{"ComandoLongo", Comando("Limpando tabela... PEDIDOS", 12.6, true),
                   "Limpando tabela... PEDIDOS (13 s)", "Tempo decorrido: 0:01:01"},
        // After the end, the time the run took and nothing else.
        TCasoTexto{"Terminada", Comando("Importação concluída.", 0.2, false), "",
                   "Tempo decorrido: 0:01:01"}),
    [](const auto& info) { return info.param.Nome; });

} // namespace
