#include "Conexao.h"
#include "Consulta.h"
#include "InspecaoBanco.h"
#include "Migracao.h"
#include "ParMigracao.h"
#include "PassosChavesEstrangeiras.h"
#include "RegistroChavesPendentes.h"
#include "RelatorioGravado.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Each foreign key by its table and the table it refers to, with its index's description: a
// key dropped and created again gets a new index, without it.
std::map<std::string, std::string> DescricoesChaves(TConexao& conexao)
{
    TConsulta consulta(&conexao,
                       "select trim(RC.RDB$RELATION_NAME) || ' -> ' || trim(RP.RDB$RELATION_NAME), "
                       "coalesce(I.RDB$DESCRIPTION, '') from RDB$RELATION_CONSTRAINTS RC "
                       "join RDB$REF_CONSTRAINTS R on R.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME "
                       "join RDB$RELATION_CONSTRAINTS RP "
                       "on RP.RDB$CONSTRAINT_NAME = R.RDB$CONST_NAME_UQ "
                       "join RDB$INDICES I on I.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
                       "where RC.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'");
    consulta.Abrir();
    std::map<std::string, std::string> descricoes;
    for (; !consulta.Eof(); consulta.Proximo())
        descricoes[consulta.Campo(0).ComoTexto()] = consulta.Campo(1).ComoTexto();
    return descricoes;
}

std::vector<std::string> Comecando(const std::vector<std::string>& textos,
                                   const std::string& inicio)
{
    std::vector<std::string> achados;
    std::copy_if(textos.begin(), textos.end(), std::back_inserter(achados),
                 [&inicio](const std::string& texto) { return texto.rfind(inicio, 0) == 0; });
    return achados;
}

// A second run, after the source's orders changed, refills PEDIDOS and, since its items refer
// to it, PEDIDOS_ITENS; every other table equals the source's since the first run and is kept.
// The keys of the two refilled tables are dropped and created again; a key between two kept
// tables stays in place as it was, its index's description with it, and no line says it was
// created.
TEST(ChavesEntreTabelasTest, ChavesEntreTabelasMantidasFicamComoEstavam)
{
    TParMigracao par;
    par.Desconectar();
    {
        TRelatorioGravado primeira;
        TMigracao migracao(primeira);
        ASSERT_EQ(migracao.Iniciar(par.Origem.Caminho(), par.Destino.Caminho()),
                  TResultadoMigracao::Concluida)
            << primeira.Linhas.back();
    }
    par.Origem.ExecutarScript("update PEDIDOS set TOTAL = TOTAL + 1;");
    par.Destino.ExecutarScript(
        "set term ^;\n"
        "execute block as declare indice varchar(63); begin\n"
        "  for select trim(RDB$INDEX_NAME) from RDB$RELATION_CONSTRAINTS\n"
        "      where RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' into :indice do\n"
        "    execute statement 'comment on index \"' || indice || '\" is ''antes''';\n"
        "end^\n"
        "set term ;^\n");
    const std::map<std::string, std::string> antes = DescricoesChaves(par.ConexaoDestino);
    const auto chavesAntes = ChavesEstrangeiras(par.ConexaoDestino);
    ASSERT_EQ(antes.size(), 8u);
    par.Desconectar();

    TRelatorioGravado relatorio;
    TMigracao migracao(relatorio);
    ASSERT_EQ(migracao.Iniciar(par.Origem.Caminho(), par.Destino.Caminho()),
              TResultadoMigracao::Concluida)
        << relatorio.Linhas.back();

    const struct {
        std::string Chave;
        bool Recriada;
    } casos[] = {
        {"PEDIDOS -> CLIENTES", true},
        {"PEDIDOS_ITENS -> PEDIDOS", true},
        {"PEDIDOS_ITENS -> PRODUTOS", true},
        {"CLIENTES_EMAIL -> CLIENTES", false},
        {"PRODUTOS -> MARCAS", false},
        {"PRODUTOS -> PRODUTOS_GRUPOS", false},
        {"PRODUTOS_IMAGEM -> PRODUTOS", false},
        {"PRODUTOS_UNIDADES_COMERCIAIS -> PRODUTOS", false},
    };
    const std::map<std::string, std::string> depois = DescricoesChaves(par.ConexaoDestino);
    const auto textos = relatorio.Textos();
    for (const auto& caso : casos) {
        ASSERT_EQ(depois.count(caso.Chave), 1u) << caso.Chave;
        EXPECT_EQ(depois.at(caso.Chave), caso.Recriada ? "" : "antes") << caso.Chave;
        const std::string tabela = caso.Chave.substr(0, caso.Chave.find(' '));
        const auto linhas = Comecando(textos, "Criando chave estrangeira... ");
        EXPECT_EQ(std::count_if(linhas.begin(), linhas.end(),
                                [&tabela](const std::string& linha) {
                                    return linha.ends_with(" (" + tabela + ")");
                                }) > 0,
                  caso.Recriada)
            << caso.Chave;
    }
    EXPECT_EQ(Comecando(textos, "Criando chave estrangeira... ").size(), 3u);
    EXPECT_NE(std::find(textos.begin(), textos.end(), "Chaves estrangeiras criadas: 3."),
              textos.end());
    EXPECT_EQ(ChavesEstrangeiras(par.ConexaoDestino), chavesAntes);
    EXPECT_TRUE(TMigracao::ChavesEstrangeirasPendentes(par.Destino.Caminho()).empty());
}

// More keys than one group takes, all of small tables: the key whose rows lack their parent
// fails its group, whose keys are then created one by one. Every key is logged once, the one
// that fails is named with its orphan row and stays pending alone; every other key exists.
class ChavesEmGruposTest : public ::testing::TestWithParam<int> {};

TEST_P(ChavesEmGruposTest, ChaveQueFalhaEhNomeadaEAsOutrasSaoCriadas)
{
    const int quantas = 60;
    const int quebrada = GetParam();
    ASSERT_GT(quantas, static_cast<int>(TPassosChavesEstrangeiras::ChavesPorGrupo));
    const auto nome = [](int i) {
        char texto[16];
        std::snprintf(texto, sizeof texto, "FILHA_%02d", i);
        return std::string(texto);
    };
    std::string esquema = std::string(EsquemaMinimo) +
                          "commit;\ncreate table MAE (ID integer not null primary key);\n";
    std::string chaves;
    std::string linhas = "insert into MAE values (1);\ninsert into MAE values (2);\n";
    for (int i = 1; i <= quantas; ++i) {
        esquema += "create table " + nome(i) +
                   " (ID integer not null primary key, MAE integer);\n";
        if (i != quebrada)
            chaves += "alter table " + nome(i) + " add constraint FK_" + nome(i) +
                      " foreign key (MAE) references MAE (ID);\n";
        linhas += "insert into " + nome(i) + " values (1, " +
                  (i == quebrada ? std::string("99") : std::to_string(i % 2 + 1)) + ");\n";
    }
    const std::string chaveQuebrada = "alter table " + nome(quebrada) + " add constraint FK_" +
                                      nome(quebrada) + " foreign key (MAE) references MAE (ID);\n";
    TParMigracao par(TBancoTeste::TConteudo::Vazio);
    par.Origem.ExecutarScript(esquema + "commit;\n" + chaves + "commit;\n" + linhas);
    par.Destino.ExecutarScript(esquema + "commit;\n" + chaves + chaveQuebrada);
    const auto chavesAntes = ChavesEstrangeiras(par.ConexaoDestino);
    ASSERT_EQ(chavesAntes.size(), static_cast<std::size_t>(quantas));
    par.Desconectar();

    TRelatorioGravado relatorio;
    TMigracao migracao(relatorio);
    // Past the check, which would refuse the orphan row: the key is met failing.
    migracao.DispensarVerificacao(true);
    ASSERT_EQ(migracao.Iniciar(par.Origem.Caminho(), par.Destino.Caminho()),
              TResultadoMigracao::Falhou);

    const auto textos = relatorio.Textos();
    std::vector<std::string> esperadas;
    for (int i = 1; i <= quantas; ++i)
        esperadas.push_back("Criando chave estrangeira... FK_" + nome(i) + " (" + nome(i) + ")");
    EXPECT_EQ(Comecando(textos, "Criando chave estrangeira... "), esperadas);
    EXPECT_NE(std::find(textos.begin(), textos.end(),
                        "Chaves estrangeiras criadas: " + std::to_string(quantas - 1) + "."),
              textos.end());
    EXPECT_EQ(Comecando(textos, "Chave estrangeira "),
              std::vector<std::string>{"Chave estrangeira FK_" + nome(quebrada) + " (" +
                                       nome(quebrada) +
                                       ") não recriada: registro pai ausente na tabela MAE; 1 "
                                       "linha (ID=1)."});
    EXPECT_EQ(TMigracao::ChavesEstrangeirasPendentes(par.Destino.Caminho()),
              std::vector<std::string>{chaveQuebrada.substr(0, chaveQuebrada.size() - 2)});
    auto restantes = chavesAntes;
    for (auto chave = restantes.begin(); chave != restantes.end();)
        chave = chave->find(nome(quebrada)) != std::string::npos ? restantes.erase(chave)
                                                                  : std::next(chave);
    EXPECT_EQ(ChavesEstrangeiras(par.ConexaoDestino), restantes);
}

// In the first group, and in the last one.
INSTANTIATE_TEST_SUITE_P(Posicoes, ChavesEmGruposTest, ::testing::Values(7, 58));

} // namespace
