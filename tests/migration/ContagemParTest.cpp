#include "ContagemPar.h"
#include "Migracao.h"
#include "ParMigracao.h"
#include "RelatorioGravado.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Rows of PEDIDOS beyond the fixture's, with numbers from 1000 on.
std::string Pedidos(int quantidade)
{
    return "set term ^;\nexecute block as declare i integer = 1000; begin while (i < " +
           std::to_string(1000 + quantidade) +
           ") do begin insert into PEDIDOS (PEDIDO, EMPRESA, CLI_CODIGO, EMISSAO, TOTAL) values "
           "(:i, 1, 1, '2026-12-01 10:00:00', :i); i = i + 1; end end^\nset term ;^\n";
}

const char* const SemReplicacao = "update EMPRESAS set ATIVA = 'N' where EMPRESA > 1;";

} // namespace

// The rows counted are those a run deletes from the destination and copies from the source:
// not the reference tables a run keeps, nor the schema's version list.
TEST(ContagemParTest, ContaAsLinhasQueAImportacaoSubstitui)
{
    TParMigracao par;
    par.Desconectar();
    TRelatorioGravado relatorio;
    TMigracao migracao(relatorio);
    const TLinhasPar antes = migracao.ContarLinhas(par.Origem.Caminho(), par.Destino.Caminho());
    EXPECT_GT(antes.Origem, 0);
    EXPECT_EQ(antes.Origem, antes.Destino);

    par.Destino.ExecutarScript(Pedidos(3) +
                               "insert into PAISES (ID, DESCRICAO) values (9999, 'Outro');\n"
                               "insert into SCRIPTS (NOME) values ('999912_9999.SQL');");
    par.Origem.ExecutarScript(Pedidos(2) + "delete from PEDIDOS_ITENS;");
    const TLinhasPar depois = migracao.ContarLinhas(par.Origem.Caminho(), par.Destino.Caminho());
    EXPECT_EQ(depois.Destino, antes.Destino + 3);
    EXPECT_EQ(depois.Origem, antes.Origem + 2 - 1);
}

struct TCasoSuspeito {
    const char* Nome;
    TLinhasPar Linhas;
    bool Aviso;
};

class AvisoParSuspeitoTest : public ::testing::TestWithParam<TCasoSuspeito> {};

// Only a source with under a tenth of a destination's rows, where the destination holds more
// than a clean database's own settings, is flagged.
TEST_P(AvisoParSuspeitoTest, SoUmaOrigemMuitoMenorQueUmDestinoCheio)
{
    const TCasoSuspeito& caso = GetParam();
    const std::string aviso = AvisoParSuspeito(caso.Linhas);
    EXPECT_EQ(!aviso.empty(), caso.Aviso) << aviso;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AvisoParSuspeitoTest,
    ::testing::Values(TCasoSuspeito{"OrigemVaziaDestinoCheio", {0, 1005000}, true},
                      TCasoSuspeito{"OrigemLimpaDestinoCheio", {312, 720000}, true},
                      TCasoSuspeito{"UmDecimoJustoNaoAvisa", {1000, 10000}, false},
                      TCasoSuspeito{"MenosDeUmDecimo", {999, 10000}, true},
                      TCasoSuspeito{"DestinoPequenoNaoAvisa", {0, 999}, false},
                      TCasoSuspeito{"DestinoNoMinimo", {0, 1000}, true},
                      TCasoSuspeito{"ParComum", {1005000, 312}, false},
                      TCasoSuspeito{"NovaImportacaoNoMesmoDestino", {1005000, 1004000}, false}),
    [](const ::testing::TestParamInfo<TCasoSuspeito>& info) { return std::string(info.param.Nome); });

// The warning names both counts grouped by thousands and says what to check.
TEST(ContagemParTest, AvisoDizAsDuasContagensEOQueConferir)
{
    EXPECT_EQ(AvisoParSuspeito({312, 1005000}),
              "a ORIGEM tem bem menos dados que o DESTINO (312 linhas contra 1.005.000 linhas "
              "nas tabelas que a importação substitui); confira se os bancos de dados não estão "
              "trocados, pois a importação exclui os dados do DESTINO e põe no lugar os da ORIGEM");
    EXPECT_NE(AvisoParSuspeito({1, 5000}).find("(1 linha contra 5.000 linhas"), std::string::npos);
}

// A clean source over a filled destination: the check heads its list with the warning, which
// counts as a warning, not an error; the pair the right way round has no such line.
TEST(ContagemParTest, VerificacaoAvisaDeUmParTrocado)
{
    TParMigracao par;
    par.Origem.ExecutarScript(SemReplicacao);
    par.Destino.ExecutarScript(std::string(SemReplicacao) + Pedidos(3000));
    par.Desconectar();
    for (const bool trocado : {true, false}) {
        SCOPED_TRACE(trocado ? "trocado" : "na ordem certa");
        const std::string origem = trocado ? par.Origem.Caminho() : par.Destino.Caminho();
        const std::string destino = trocado ? par.Destino.Caminho() : par.Origem.Caminho();
        TRelatorioGravado relatorio;
        TMigracao migracao(relatorio);
        const TResultadoVerificacao resultado = migracao.Verificar(origem, destino);
        const auto textos = relatorio.Textos();
        const auto aviso = std::find_if(textos.begin(), textos.end(), [](const std::string& texto) {
            return texto.rfind("Aviso: a ORIGEM tem bem menos dados que o DESTINO (", 0) == 0;
        });
        EXPECT_EQ(aviso != textos.end(), trocado);
        if (!trocado)
            continue;
        EXPECT_EQ(resultado, TResultadoVerificacao::SemProblemas) << textos.back();
        const auto primeiro = std::find_if(textos.begin(), textos.end(), [](const std::string& texto) {
            return texto.rfind("Aviso: ", 0) == 0 || texto.rfind("Erro: ", 0) == 0;
        });
        EXPECT_EQ(primeiro, aviso);
        EXPECT_NE(aviso->find(" contra "), std::string::npos) << *aviso;
    }
}
