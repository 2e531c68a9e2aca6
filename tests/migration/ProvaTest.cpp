#include "ComparacaoLinhaComando.h"
#include "Conexao.h"
#include "EscritorConcorrente.h"
#include "InspecaoBanco.h"
#include "Migracao.h"
#include "NomeSql.h"
#include "ParMigracao.h"
#include "ProvaMigracao.h"
#include "RelatorioGravado.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <tuple>

namespace {

bool Contem(const std::vector<std::string>& textos, const std::string& parte)
{
    return std::any_of(textos.begin(), textos.end(), [&parte](const std::string& texto) {
        return texto.find(parte) != std::string::npos;
    });
}

// A migrated pair is equal in every respect the proof looks at; comparing it changes nothing.
TEST(ProvaTest, ParMigradoEhIgualEACompararNaoAlteraNada)
{
    TParMigracao par;
    par.Destino.ExecutarScript("delete from EVENTOS;\nupdate MARCAS set MAR_DESCRICAO = 'antiga';");
    par.Desconectar();
    TRelatorioGravado relatorio;
    TMigracao migracao(relatorio);
    ASSERT_EQ(migracao.Iniciar(par.Origem.Caminho(), par.Destino.Caminho()),
              TResultadoMigracao::Concluida)
        << relatorio.Linhas.back();
    const TResultadoProva& prova = migracao.UltimaProva();
    EXPECT_TRUE(prova.Igual());
    ASSERT_EQ(prova.Tabelas.size(), 17u);
    for (const TVereditoTabela& veredito : prova.Tabelas) {
        EXPECT_TRUE(veredito.Igual) << veredito.Tabela;
        EXPECT_EQ(veredito.LinhasOrigem, veredito.LinhasDestino) << veredito.Tabela;
        EXPECT_EQ(veredito.LinhasOrigem,
                  Contar(par.ConexaoOrigem, "select count(*) from " + NomeSql(veredito.Tabela)));
    }
    // The tables the run refilled were proven while it copied the next ones, and found unwritten
    // at its end; the others it kept before the copy.
    EXPECT_FALSE(prova.Veredito("EVENTOS")->Mantida);
    EXPECT_FALSE(prova.Veredito("MARCAS")->Mantida);
    EXPECT_TRUE(prova.Veredito("EVENTOS")->Antecipada);
    EXPECT_TRUE(prova.Veredito("MARCAS")->Antecipada);
    EXPECT_TRUE(prova.Veredito("SCRIPTS")->Mantida);
    EXPECT_FALSE(prova.Veredito("SCRIPTS")->Antecipada);
    EXPECT_EQ(prova.Veredito("EVENTOS")->LinhasDestino, 2);

    const auto antes = Retrato(par.ConexaoDestino);
    const auto origemAntes = Retrato(par.ConexaoOrigem);
    const TComparacaoLinhaComando comparacao = CompararPelaLinhaComando(par);
    EXPECT_EQ(comparacao.Codigo, 0) << comparacao.Saida;
    EXPECT_NE(comparacao.Saida.find("Conferência concluída: 17 tabelas iguais às da ORIGEM."),
              std::string::npos)
        << comparacao.Saida;
    EXPECT_EQ(Retrato(par.ConexaoDestino), antes);
    EXPECT_EQ(Retrato(par.ConexaoOrigem), origemAntes);
}

struct TCasoDiferenca {
    std::string Nome;
    std::vector<std::string> Plantio; // statements run on the destination after the copy
    std::string Linha;                // the proof's line naming it (or its start)
    std::vector<std::string> PlantioOrigem = {}; // the same on the source
};

// Tables whose rows the server's hash() alone, a key folded linearly, or a sum per column
// cannot tell apart: twins of a composite key's linear fold ((1,40) and (2,21)), texts, times,
// doubles and bytes with the same hash(), a table without a key. The twins are in the source
// only, so the run copies them; the table without a key is equal on both sides, so a rerun
// keeps it, and a change to it after that must still be seen.
const char* const TabelasGemeas =
    "create table PROVA_GEMEOS (EMPRESA smallint not null, CODIGO integer not null,\n"
    "  NOME varchar(40), VALOR double precision, MOMENTO timestamp, BINARIO blob sub_type binary,\n"
    "  primary key (EMPRESA, CODIGO));\n"
    "create table PROVA_SEM_CHAVE (A integer, B varchar(20));\n";
const char* const LinhasGemeas =
    "insert into PROVA_GEMEOS values (1, 40, 'Ab', 1.4285714285714286e0,\n"
    "  timestamp '2024-05-17 14:23:45.1230', x'000041');\n"
    "insert into PROVA_GEMEOS values (2, 21, null, 0.3e0, timestamp '2023-01-01 00:00:00', x'41');\n";
const char* const LinhasSemChave =
    "insert into PROVA_SEM_CHAVE values (1, 'um');\n"
    "insert into PROVA_SEM_CHAVE values (2, 'dois');\n"
    "insert into PROVA_SEM_CHAVE values (3, 'tres');\n";

void PrintTo(const TCasoDiferenca& caso, std::ostream* saida)
{
    *saida << caso.Nome;
}

class DiferencaTest : public ::testing::TestWithParam<TCasoDiferenca> {};

// A change planted in the destination once the copy is over, just before the run's proof
// reads it: the run fails naming it, and the command line's comparison names it the same way.
// The destination's tables that are planted in start empty, so that the run copies them
// instead of keeping them as equal to the source's.
TEST_P(DiferencaTest, ProvaDaExecucaoECompararNomeiamADiferenca)
{
    const TCasoDiferenca& caso = GetParam();
    TParMigracao par;
    par.Origem.ExecutarScript(std::string(TabelasGemeas) + LinhasGemeas + LinhasSemChave);
    par.Destino.ExecutarScript(std::string(TabelasGemeas) + LinhasSemChave +
                               "delete from EVENTOS;\ndelete from TIPOS_DADOS;\n");
    par.Desconectar();
    TRelatorioGravado relatorio;
    relatorio.AoAcrescentar = [&](const std::string& texto) {
        if (texto != "Conferindo o DESTINO com a ORIGEM...")
            return;
        for (const auto& [banco, plantio] :
             {std::pair{&par.Destino, &caso.Plantio}, std::pair{&par.Origem, &caso.PlantioOrigem}}) {
            TConexao conexao;
            conexao.DefinirBanco(banco->Caminho());
            for (const std::string& sql : *plantio)
                conexao.Executar(sql);
        }
    };
    TMigracao migracao(relatorio);
    ASSERT_EQ(migracao.Iniciar(par.Origem.Caminho(), par.Destino.Caminho()),
              TResultadoMigracao::Falhou);
    const auto textos = relatorio.Textos();
    EXPECT_TRUE(Contem(textos, caso.Linha)) << ::testing::PrintToString(textos);
    EXPECT_EQ(textos.back().rfind("Ocorreu um erro: \r\nO DESTINO não ficou igual à ORIGEM: ", 0),
              0u)
        << textos.back();
    EXPECT_FALSE(Contem(textos, "Importação concluída."));
    EXPECT_TRUE(relatorio.EmVermelho);
    EXPECT_FALSE(migracao.UltimaProva().Igual());

    const TComparacaoLinhaComando comparacao = CompararPelaLinhaComando(par);
    EXPECT_EQ(comparacao.Codigo, 1) << comparacao.Saida;
    EXPECT_NE(comparacao.Saida.find(caso.Linha), std::string::npos) << comparacao.Saida;

    // The rerun's keep decision reads the same digests: a differing table is written again,
    // copied whole or brought up to date row by row, and the pair then proves equal.
    const std::string prefixo = "Diferença na tabela ";
    if (caso.Linha.rfind(prefixo, 0) != 0)
        return;
    const std::string tabela =
        caso.Linha.substr(prefixo.size(), caso.Linha.find(':') - prefixo.size());
    relatorio.AoAcrescentar = nullptr;
    EXPECT_EQ(migracao.Iniciar(par.Origem.Caminho(), par.Destino.Caminho()),
              TResultadoMigracao::Concluida)
        << ::testing::PrintToString(relatorio.Textos());
    EXPECT_TRUE(Contem(relatorio.Textos(), "Importando tabela... " + tabela) ||
                Contem(relatorio.Textos(), "Atualizando tabela... " + tabela))
        << ::testing::PrintToString(relatorio.Textos());
    EXPECT_FALSE(Contem(relatorio.Textos(), "Mantendo tabela igual à da ORIGEM... " + tabela));
}

INSTANTIATE_TEST_SUITE_P(
    Plantadas, DiferencaTest,
    ::testing::Values(
        TCasoDiferenca{"LinhaExcluida",
                       {"delete from EVENTOS where ID = 42"},
                       "Diferença na tabela EVENTOS: ORIGEM 2 linhas, DESTINO 1 linhas; "
                       "chaves: ID=42."},
        // ICMS equals the source's before the run, which keeps it: its rows are counted again.
        TCasoDiferenca{"LinhaExcluidaDeTabelaMantida",
                       {"delete from ICMS where UF = 'MG'"},
                       "Diferença na tabela ICMS: ORIGEM 2 linhas, DESTINO 1 linhas; chaves: "},
        TCasoDiferenca{"LinhaAcrescentada",
                       {"insert into EVENTOS (ID, DESCRICAO) values (50, 'nova')"},
                       "Diferença na tabela EVENTOS: ORIGEM 2 linhas, DESTINO 3 linhas; "
                       "chaves: ID=50."},
        TCasoDiferenca{"ValorAlterado",
                       {"update EVENTOS set DESCRICAO = 'alterada' where ID = 7"},
                       "Diferença na tabela EVENTOS: conteúdo diferente, 2 linhas em cada "
                       "lado; chaves: ID=7."},
        TCasoDiferenca{"ByteDeBlob",
                       {"update TIPOS_DADOS set C_BLOB_BINARIO = x'DEADBEEF01' where ID = 1"},
                       "Diferença na tabela TIPOS_DADOS: conteúdo diferente, 3 linhas em cada "
                       "lado; chaves: ID=1."},
        // A value and a NULL swapped between two rows: every column's sum alone is unchanged.
        TCasoDiferenca{"ValoresTrocadosEntreLinhas",
                       {"update EVENTOS set DESCRICAO = iif(ID = 7, null, 'Importação inicial')"},
                       "Diferença na tabela EVENTOS: conteúdo diferente, 2 linhas em cada "
                       "lado; chaves: ID=42; ID=7."},
        // ICMS, kept, changed with its count: its marks moved since the rerun kept it.
        TCasoDiferenca{"OrigemAlteradaEmTabelaMantida",
                       {},
                       "Diferença na tabela ICMS: conteúdo diferente, 2 linhas em cada lado; "
                       "chaves: EMPRESA=1 UF=MG.",
                       {"update ICMS set ALIQUOTA = 17.99 where UF = 'MG'"}},
        TCasoDiferenca{"TrocaEntreGemeosDaChave",
                       {"update PROVA_GEMEOS set VALOR = iif(EMPRESA = 1, 0.3e0, "
                        "1.4285714285714286e0)"},
                       "Diferença na tabela PROVA_GEMEOS: conteúdo diferente, 2 linhas em cada "
                       "lado; chaves: EMPRESA=1 CODIGO=40; EMPRESA=2 CODIGO=21."},
        TCasoDiferenca{"TextoComOMesmoHash",
                       {"update PROVA_GEMEOS set NOME = 'BR' where EMPRESA = 1"},
                       "Diferença na tabela PROVA_GEMEOS: conteúdo diferente, 2 linhas em cada "
                       "lado; chaves: EMPRESA=1 CODIGO=40."},
        TCasoDiferenca{"NuloVirouTextoVazio",
                       {"update PROVA_GEMEOS set NOME = '' where EMPRESA = 2"},
                       "Diferença na tabela PROVA_GEMEOS: conteúdo diferente, 2 linhas em cada "
                       "lado; chaves: EMPRESA=2 CODIGO=21."},
        TCasoDiferenca{"MomentoComOMesmoHash",
                       {"update PROVA_GEMEOS set MOMENTO = timestamp '2023-05-17 14:23:35.1230' "
                        "where EMPRESA = 1"},
                       "Diferença na tabela PROVA_GEMEOS: conteúdo diferente, 2 linhas em cada "
                       "lado; chaves: EMPRESA=1 CODIGO=40."},
        TCasoDiferenca{"DuploNoUltimoBit",
                       {"update PROVA_GEMEOS set VALOR = 1.4285714285714288e0 where EMPRESA = 1"},
                       "Diferença na tabela PROVA_GEMEOS: conteúdo diferente, 2 linhas em cada "
                       "lado; chaves: EMPRESA=1 CODIGO=40."},
        TCasoDiferenca{"DuploSomadoDiferente",
                       {"update PROVA_GEMEOS set VALOR = 0.1e0 + 0.2e0 where EMPRESA = 2"},
                       "Diferença na tabela PROVA_GEMEOS: conteúdo diferente, 2 linhas em cada "
                       "lado; chaves: EMPRESA=2 CODIGO=21."},
        TCasoDiferenca{"ByteZeroInicial",
                       {"update PROVA_GEMEOS set BINARIO = x'41' where EMPRESA = 1"},
                       "Diferença na tabela PROVA_GEMEOS: conteúdo diferente, 2 linhas em cada "
                       "lado; chaves: EMPRESA=1 CODIGO=40."},
        TCasoDiferenca{"TrocaSemChave",
                       {"update PROVA_SEM_CHAVE set B = iif(A = 1, 'dois', iif(A = 2, 'um', B))"},
                       "Diferença na tabela PROVA_SEM_CHAVE: conteúdo diferente, 3 linhas em "
                       "cada lado."},
        TCasoDiferenca{"MaisUmMenosUmSemChave",
                       {"update PROVA_SEM_CHAVE set A = A + iif(A = 1, 1, iif(A = 3, -1, 0))"},
                       "Diferença na tabela PROVA_SEM_CHAVE: conteúdo diferente, 3 linhas em "
                       "cada lado."},
        TCasoDiferenca{"SequenciadorVoltou",
                       {"alter sequence PEDIDO restart with 1"},
                       "Sequenciador PEDIDO: ORIGEM 5000000000, DESTINO "},
        TCasoDiferenca{"GatilhoDesativado",
                       {"alter trigger CLIENTES_BIU inactive"},
                       "Gatilho inativo no DESTINO: CLIENTES_BIU."}),
    [](const auto& info) { return info.param.Nome; });

// Another user's read-committed transaction, open since before the copy, changes a copied row
// once the run has proven the table: the change carries that transaction's number, older than
// the copy's, so the table's newest record version does not move. The run must not take the
// verdict it reached during the copy: it proves the table again and names the row.
TEST(ProvaTest, EscritorMaisAntigoQueACopiaNaoEscapaDaProva)
{
    TParMigracao par;
    par.Destino.ExecutarScript("delete from EVENTOS;\n");
    par.Desconectar();
    std::optional<TEscritorConcorrente> escritor;
    TRelatorioGravado relatorio;
    relatorio.AoAcrescentar = [&](const std::string& texto) {
        if (texto == "Carregando tabelas...")
            escritor.emplace(par.Destino.Caminho());
        if (texto == "Conferindo o DESTINO com a ORIGEM..." && escritor) {
            escritor->Executar("update EVENTOS set DESCRICAO = 'alterada' where ID = 7");
            escritor->Commit();
        }
    };
    TMigracao migracao(relatorio);
    ASSERT_EQ(migracao.Iniciar(par.Origem.Caminho(), par.Destino.Caminho()),
              TResultadoMigracao::Falhou)
        << ::testing::PrintToString(relatorio.Textos());
    const auto textos = relatorio.Textos();
    EXPECT_TRUE(Contem(textos, "Diferença na tabela EVENTOS: conteúdo diferente, 2 linhas em "
                               "cada lado; chaves: ID=7."))
        << ::testing::PrintToString(textos);
    EXPECT_FALSE(migracao.UltimaProva().Veredito("EVENTOS")->Antecipada);
    EXPECT_FALSE(Contem(textos, "Importação concluída."));
}

// A column whose type differs between the two databases: the copy converts on purpose what
// comes back the same (wider types, another character set), and that compares equal; what the
// destination's type lost compares different, although the source cast to that type would
// look the same. Doubles of the same type, at the ends of their range, too.
TEST(ProvaTest, ColunaDeOutroTipoComparaOQueOsDoisGuardam)
{
    struct TCaso {
        const char* TipoOrigem;
        const char* ValorOrigem;
        const char* TipoDestino;
        const char* ValorDestino;
        bool Igual;
    };
    const TCaso casos[] = {
        {"blob sub_type text character set WIN1252", "'Ação'",
         "blob sub_type text character set UTF8", "'Ação'", true},
        {"varchar(10) character set WIN1252", "'Ação'", "varchar(20) character set UTF8",
         "'Ação'", true},
        {"integer", "5", "bigint", "5", true},
        {"numeric(9,2)", "1.25", "numeric(15,2)", "1.25", true},
        {"timestamp", "timestamp '2024-05-17 00:00:00'", "date", "date '2024-05-17'", true},
        {"timestamp", "timestamp '2024-05-17 14:23:45'", "date", "date '2024-05-17'", false},
        {"double precision", "1.4285714285714286e0", "float", "1.4285714285714286e0", false},
        {"bigint", "9007199254740993", "double precision", "9007199254740993", false},
        {"varchar(10)", "'0012'", "integer", "12", false},
        {"varchar(10)", "'12'", "integer", "12", true},
        // Doubles at both ends of their range, and the smallest one's last bit.
        {"double precision", "1e-300", "double precision", "1e-300", true},
        {"double precision", "-1.7e308", "double precision", "-1.7e308", true},
        {"double precision", "1e-300", "double precision",
         "1e-300 * (1e0 + 2.220446049250313e-16)", false},
    };
    TParMigracao par(TBancoTeste::TConteudo::Vazio);
    std::vector<std::string> tabelas;
    for (std::size_t i = 0; i < std::size(casos); ++i) {
        const std::string tabela = "TIPO_" + std::to_string(i);
        tabelas.push_back(tabela);
        for (const auto& [banco, tipo, valor] :
             {std::tuple{&par.Origem, casos[i].TipoOrigem, casos[i].ValorOrigem},
              std::tuple{&par.Destino, casos[i].TipoDestino, casos[i].ValorDestino}})
            banco->ExecutarScript("create table " + tabela +
                                  " (ID integer not null primary key, V " + tipo + ");\n"
                                  "commit;\ninsert into " + tabela + " values (1, " + valor +
                                  ");\n");
    }
    TProvaMigracao prova(par.ConexaoOrigem, par.ConexaoDestino);
    const std::vector<TVereditoTabela> vereditos = prova.CompararTabelas(tabelas, true);
    ASSERT_EQ(vereditos.size(), std::size(casos));
    for (std::size_t i = 0; i < std::size(casos); ++i) {
        SCOPED_TRACE(std::string(casos[i].TipoOrigem) + " -> " + casos[i].TipoDestino);
        EXPECT_EQ(vereditos[i].Falha, "");
        EXPECT_EQ(vereditos[i].Igual, casos[i].Igual);
        if (!casos[i].Igual)
            EXPECT_EQ(vereditos[i].ChavesDiferentes, std::vector<std::string>{"ID=1"});
    }
}

// A run that failed at the last table, and the run after it: the tables the first one refilled
// are kept as they are, each with its line, only the last one is copied, and the pair ends equal.
TEST(RetomadaProvaTest, ExecucaoAposFalhaNaUltimaTabelaMantemAsAnteriores)
{
    TParMigracao par;
    par.Destino.ExecutarScript(
        "delete from EVENTOS;\n"
        "update MARCAS set MAR_DESCRICAO = 'antiga';\n"
        "update TIPOS_DADOS set C_VARCHAR = 'destino';\n"
        "alter table TIPOS_DADOS add constraint CK_TIPOS_ATE_2 check (ID <= 2);\n");
    par.Desconectar();
    TRelatorioGravado relatorio;
    TMigracao migracao(relatorio);
    // The check before the run would refuse the CHECK constraint; the run must fail at it.
    migracao.DispensarVerificacao(true);
    ASSERT_EQ(migracao.Iniciar(par.Origem.Caminho(), par.Destino.Caminho()),
              TResultadoMigracao::Falhou);
    migracao.DispensarVerificacao(false);
    const auto primeira = relatorio.Textos();
    ASSERT_TRUE(Contem(primeira, "Importando tabela... EVENTOS"));
    ASSERT_TRUE(Contem(primeira, "Importando tabela... MARCAS"));
    ASSERT_TRUE(Contem(primeira, "Importando tabela... TIPOS_DADOS"));

    par.Destino.ExecutarScript("alter table TIPOS_DADOS drop constraint CK_TIPOS_ATE_2;");
    par.Desconectar();
    ASSERT_EQ(migracao.Iniciar(par.Origem.Caminho(), par.Destino.Caminho()),
              TResultadoMigracao::Concluida)
        << relatorio.Linhas.back();
    const auto segunda = relatorio.Textos();
    for (const char* tabela : {"EVENTOS", "MARCAS", "CLIENTES", "SCRIPTS"}) {
        EXPECT_TRUE(Contem(segunda, std::string("Mantendo tabela igual à da ORIGEM... ") + tabela))
            << tabela;
        EXPECT_FALSE(Contem(segunda, std::string("Importando tabela... ") + tabela)) << tabela;
        EXPECT_TRUE(migracao.UltimaProva().Veredito(tabela)->Mantida) << tabela;
    }
    std::vector<std::string> importadas;
    std::copy_if(segunda.begin(), segunda.end(), std::back_inserter(importadas),
                 [](const std::string& texto) {
                     return texto.rfind("Importando tabela... ", 0) == 0;
                 });
    // Besides the last table, only tables empty on both sides go through the copy again.
    for (const std::string& linha : importadas) {
        const std::string tabela = linha.substr(std::string("Importando tabela... ").size());
        if (tabela != "TIPOS_DADOS") {
            EXPECT_EQ(Contar(par.ConexaoOrigem, "select count(*) from " + NomeSql(tabela)), 0)
                << tabela;
        }
    }
    EXPECT_TRUE(Contem(importadas, "TIPOS_DADOS"));
    EXPECT_TRUE(migracao.UltimaProva().Igual());
    EXPECT_EQ(LinhasTabela(par.ConexaoDestino, "TIPOS_DADOS"),
              LinhasTabela(par.ConexaoOrigem, "TIPOS_DADOS"));
    EXPECT_EQ(migracao.Comparar(par.Origem.Caminho(), par.Destino.Caminho()),
              TResultadoComparacao::Iguais);
}

} // namespace
