/*
 * Checks the end-of-run summary of an import: how seconds are written, and how the table is laid
 * out and totalled. It also checks how the proof's verdicts reach each table, that a real run
 * closes its log with the summary just before its result, and that an interrupted run writes none.
 * The unit tests fill a TResumoMigracao by hand through Registrar and read back Linhas and
 * Tabelas. The run tests drive TMigracao over a pair of test databases and inspect what
 * TRelatorioGravado recorded.
 */
#include "Migracao.h"
#include "ParMigracao.h"
#include "RelatorioGravado.h"
#include "ResumoMigracao.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// One case of the seconds format: the value given and the exact text it must become.
struct TCasoSegundos {
    double Segundos;
    const char* Texto;
};

class SegundosResumoTest : public ::testing::TestWithParam<TCasoSegundos> {};

TEST_P(SegundosResumoTest, UmaCasaDecimalComVirgula)
{
    EXPECT_EQ(TResumoMigracao::FormatarSegundos(GetParam().Segundos), GetParam().Texto);
}

// Rounding is to one decimal, written with a comma: 0.04 drops to 0,0, 9.96 carries into the
// integer part as 10,0, and 125.55 becomes 125,6.
INSTANTIATE_TEST_SUITE_P(Casos, SegundosResumoTest,
                         ::testing::Values(TCasoSegundos{0, "0,0"}, TCasoSegundos{34.2, "34,2"},
                                           TCasoSegundos{0.04, "0,0"}, TCasoSegundos{9.96, "10,0"},
                                           TCasoSegundos{125.55, "125,6"}));

// Columns line up under their names whatever the widths, accented names included; the totals
// add every table up.
TEST(ResumoMigracaoTest, ColunasAlinhadasETotais)
{
    TResumoMigracao resumo;
    resumo.Iniciar();
    // After the path and the verdict come the rows inserted, updated, deleted and kept, as the
    // expected columns show: here 1000000 inserted and 12 deleted.
    resumo.Registrar({"AÇÕES", 1000000, 20.0, TCaminhoResumo::Servidor, TConferenciaResumo::Igual,
                      1000000, 0, 12, 0});
    resumo.Registrar({"X", 5, 0.5, TCaminhoResumo::Cliente, TConferenciaResumo::Diferente, 5, 0,
                      0, 0});
    resumo.Registrar({"MANTIDA_LONGA", 7, 0, TCaminhoResumo::Mantida,
                      TConferenciaResumo::NaoConferida, 0, 0, 0, 7});
    resumo.Registrar({"ATUALIZADA", 1200, 0.3, TCaminhoResumo::Atualizada,
                      TConferenciaResumo::Igual, 30, 15, 4, 1155});

    // Rows per second is rows over seconds: 1000000 / 20.0 = 50000, 5 / 0.5 = 10 and 1200 / 0.3 =
    // 4000, and it is 0 when seconds are 0. AÇÕES is padded as five characters, so its count ends
    // under Linhas just as the header's does. Totals: 1000000+5+7+1200 = 1001212 rows,
    // 1000000+5+30 = 1000035 inserted, 12+4 = 16 deleted, 7+1155 = 1162 kept, and 20.0+0.5+0.3 =
    // 20.8 s.
    EXPECT_EQ(resumo.Linhas(),
              (std::vector<std::string>{
                  "Resumo da importação:",
                  "Tabela          Linhas  Inseridas  Atualizadas  Excluídas  Mantidas  Segundos  "
                  "Linhas/s  Caminho     Conferência",
                  "AÇÕES          1000000    1000000            0         12         0      20,0  "
                  "   50000  servidor    igual",
                  "X                    5          5            0          0         0       0,5  "
                  "      10  cliente     diferente",
                  "MANTIDA_LONGA        7          0            0          0         7       0,0  "
                  "       0  mantida     não conferida",
                  "ATUALIZADA        1200         30           15          4      1155       0,3  "
                  "    4000  atualizada  igual",
                  "Total: 4 tabelas, 1001212 linhas (1000035 linhas inseridas, 15 atualizadas, "
                  "16 excluídas e 1162 mantidas), 20,8 s"}));
}

// The proof's verdicts reach the tables it looked at; the others stay unproven.
TEST(ResumoMigracaoTest, ProvaDaOVeredito)
{
    TResumoMigracao resumo;
    // The verdict is left value-initialized; only AplicarProva sets it below.
    resumo.Registrar({"A", 1, 1, TCaminhoResumo::Cliente, {}});
    resumo.Registrar({"B", 1, 1, TCaminhoResumo::Cliente, {}});
    resumo.Registrar({"C", 1, 1, TCaminhoResumo::Cliente, {}});
    TResultadoProva prova;
    // A's proof matched and B's did not; C has no entry, so it keeps NaoConferida.
    prova.Tabelas.push_back({"A", true, 1, 1, {}, false, false, ""});
    prova.Tabelas.push_back({"B", false, 1, 2, {}, false, false, ""});
    resumo.AplicarProva(prova);
    EXPECT_EQ(resumo.Tabelas()[0].Conferencia, TConferenciaResumo::Igual);
    EXPECT_EQ(resumo.Tabelas()[1].Conferencia, TConferenciaResumo::Diferente);
    EXPECT_EQ(resumo.Tabelas()[2].Conferencia, TConferenciaResumo::NaoConferida);
}


// A run on a destination whose EMPRESAS and SCRIPTS already equal the source's: they are
// kept; the table without a key goes the client's way, the one with a key the server's. The
// summary ends the log right before "Importação concluída.", which is the run's result.
TEST(ResumoMigracaoTest, ExecucaoConcluidaTerminaComOResumo)
{
    TParMigracao par(TBancoTeste::TConteudo::Vazio);
    par.Origem.ExecutarScript(std::string(EsquemaMinimo) +
                              "insert into NOTAS values (1, 'um');\n"
                              "insert into NOTAS values (2, 'dois');\n"
                              "insert into NOTAS values (3, 'três');\n"
                              "insert into EXCECOES_REPLICACAO values ('NOTAS', 'TEXTO');\n");
    // The destination's own row 9 is what the refill deletes, which gives NOTAS its one deletion.
    par.Destino.ExecutarScript(std::string(EsquemaMinimo) + "insert into NOTAS values (9, 'nove');\n");
    // Both databases are let go before the run, which is given only their paths.
    par.Desconectar();

    TRelatorioGravado relatorio;
    TMigracao migracao(relatorio);
    ASSERT_EQ(migracao.Iniciar(par.Origem.Caminho(), par.Destino.Caminho()),
              TResultadoMigracao::Concluida)
        << relatorio.Linhas.back();

    const auto textos = relatorio.Textos();
    const auto resumo = relatorio.TextosResumo();
    // Seven lines: the title, the header, one line for each of the four tables, and the total.
    ASSERT_EQ(resumo.size(), 7u);
    EXPECT_EQ(resumo[0], "Resumo da importação:");
    // The first column widens to fit EXCECOES_REPLICACAO, and the path column narrows to servidor,
    // since no atualizada row is present.
    EXPECT_EQ(resumo[1], "Tabela               Linhas  Inseridas  Atualizadas  Excluídas  Mantidas  "
                         "Segundos  Linhas/s  Caminho   Conferência");
    // NOTAS held one row of its own, which the refill deleted.
    const std::vector<std::regex> esperadas = {
        std::regex("EMPRESAS                  1          0            0          0         1       "
                   "0,0         0  mantida   igual"),
        std::regex("EXCECOES_REPLICACAO       1          1            0          0         0 +"
                   "[0-9]+,[0-9] +[0-9]+  cliente   igual"),
        std::regex("NOTAS                     3          3            0          1         0 +"
                   "[0-9]+,[0-9] +[0-9]+  servidor  igual"),
        std::regex("SCRIPTS                   1          0            0          0         1       "
                   "0,0         0  mantida   igual"),
        std::regex("Total: 4 tabelas, 6 linhas \\(4 linhas inseridas, 0 atualizadas, 1 excluída "
                   "e 2 mantidas\\), [0-9]+,[0-9] s")};
    // The copied tables' seconds and rates depend on timing, hence the regexes; the kept tables
    // copy nothing and show 0,0 and 0.
    for (std::size_t i = 0; i < esperadas.size(); ++i)
        EXPECT_TRUE(std::regex_match(resumo[i + 2], esperadas[i])) << resumo[i + 2];
    ASSERT_GE(textos.size(), resumo.size() + 1);
    // The summary must be exactly the seven lines that precede the final one; the size check above
    // guarantees that those lines exist.
    EXPECT_EQ(std::vector<std::string>(textos.end() - 8, textos.end() - 1), resumo);
    EXPECT_EQ(textos.back(), "Importação concluída.");

    // The recorder was handed the summary once, with its four tables in name order, so NOTAS comes
    // third.
    ASSERT_EQ(relatorio.Resumos, 1);
    ASSERT_EQ(relatorio.Resumo.size(), 4u);
    EXPECT_EQ(relatorio.Resumo[2].Tabela, "NOTAS");
    EXPECT_EQ(relatorio.Resumo[2].Linhas, 3);
    EXPECT_EQ(relatorio.Resumo[2].Caminho, TCaminhoResumo::Servidor);
    // There is exactly one result line, and it is the success line.
    ASSERT_EQ(relatorio.Resultados.size(), 1u);
    EXPECT_EQ(relatorio.Resultados[0].Linha, "Importação concluída.");
    EXPECT_FALSE(relatorio.Resultados[0].Falha);
}

// A run that ends before its tables are copied has nothing to sum up; the next one starts
// afresh.
TEST(ResumoMigracaoTest, SemCopiaSemResumo)
{
    TParMigracao par(TBancoTeste::TConteudo::Vazio);
    par.Origem.ExecutarScript(EsquemaMinimo);
    par.Destino.ExecutarScript(EsquemaMinimo);
    par.Desconectar();

    TRelatorioGravado relatorio;
    TMigracao migracao(relatorio);
    // A first full run leaves the pair equal, and the summary it hands over brings Resumos to 1.
    ASSERT_EQ(migracao.Iniciar(par.Origem.Caminho(), par.Destino.Caminho()),
              TResultadoMigracao::Concluida);
    // The hook asks the run to stop as soon as the trigger step begins, before any table is
    // copied.
    relatorio.AoAcrescentar = [&migracao](const std::string& texto) {
        if (texto == "Desativando gatilhos...")
            migracao.SolicitarParada();
    };
    ASSERT_EQ(migracao.Iniciar(par.Origem.Caminho(), par.Destino.Caminho()),
              TResultadoMigracao::Interrompida);
    // The interrupted run adds no summary lines and no second summary, so Resumos is still 1 from
    // the first run.
    EXPECT_TRUE(relatorio.TextosResumo().empty());
    EXPECT_EQ(relatorio.Resumos, 1);
    EXPECT_EQ(relatorio.Resultados.back().Linha, TMigracao::LinhaInterrupcao(TEtapaParada::Importacao));
}

} // namespace
