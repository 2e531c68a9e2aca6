/*
 * Tests a complete migration between two fixture databases, then a second run over the same pair.
 * SetUp seeds both databases with a shared two-column key schema plus rows that differ.
 * LogEsperado must be built before the run it predicts, because it reads which tables already
 * match and which keys, triggers and sequences exist. The fixture owns the database pair, the
 * recorded report and the migration that writes into that report. Each test disconnects the pair
 * before Iniciar and then inspects the destination, the source and the report.
 */
#include "InspecaoBanco.h"
#include "Migracao.h"
#include "NomeSql.h"
#include "ParMigracao.h"
#include "RelatorioGravado.h"
#include "ReplicacaoTabelas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>

namespace {

// Tables TabelasCopiadas leaves out; the first test checks that their destination rows are exactly
// what they were before the run.
const std::set<std::string> Excecoes = {
    "ANP", "ATALHOS_COMANDOS", "BANCO", "BLOQUEIOS", "BLOQUEIOS_ITENS", "CARTEIRA", "CEST",
    "CEST_NCM", "CFOP", "CIDADES", "CODIGO_SITUACAO_TRIBUTARIA", "CST_CSOSN", "DRE", "ESTADO",
    "IMPOSTO", "NCM", "PAISES", "SERVICOS", "SQL_HISTORICO", "TERMINAL_CONECTADO",
    "URL_CONSULTA_CTE", "URL_CONSULTA_NFCE", "VALES_PDV"};

// Both databases get a key on two columns declared in another order than the table's, so that
// the columns' pairing is put to the test, with rules the server stores as words.
const char* const EsquemaComum = R"(
create table REGIOES (
  EMPRESA smallint not null,
  UF char(2) not null,
  NOME varchar(30),
  constraint UK_REGIOES unique (UF, EMPRESA)
);
create table FILIAIS_REGIAO (
  ID integer not null primary key,
  EMPRESA smallint,
  UF char(2),
  constraint FK_FILIAIS_REGIAO foreign key (UF, EMPRESA) references REGIOES (UF, EMPRESA)
    on update no action on delete cascade
);
)";

// The server numbers the names it makes up anew each time a key is created.
std::vector<std::string> SemNumerosGerados(std::vector<std::string> log)
{
    // Compiled once and reused; a line such as "Criando chave estrangeira... INTEG_57 (X)" becomes
    // "... INTEG_n (X)". The log is taken by value, so the caller's copy keeps its numbers.
    static const std::regex gerado("INTEG_[0-9]+");
    for (std::string& linha : log)
        linha = std::regex_replace(linha, gerado, "INTEG_n");
    return log;
}

class MigracaoCompletaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The source's REGIOES and FILIAIS_REGIAO both differ from the destination's, so neither
        // is kept. MARCAS gets a COD_ATUALIZACAO value, which the copy must not carry over.
        FPar.Origem.ExecutarScript(std::string(EsquemaComum) + R"(
insert into REGIOES values (1, 'SP', 'Capital');
insert into REGIOES values (1, 'MG', 'Sul de Minas');
insert into FILIAIS_REGIAO values (1, 1, 'SP');
insert into FILIAIS_REGIAO values (2, 1, 'MG');
insert into PAISES (ID, DESCRICAO) values (152, 'Chile');
update MARCAS set COD_ATUALIZACAO = 77;
)");
        // Destination-only rows: PAISES is an exception and must keep Argentina, while CLIENTES is
        // copied and must lose the row only the destination has. The MARCA sequence at 999 must
        // end up equal to the source's.
        FPar.Destino.ExecutarScript(std::string(EsquemaComum) + R"(
insert into REGIOES values (9, 'RS', 'Fronteira');
insert into PAISES (ID, DESCRICAO) values (32, 'Argentina');
insert into CLIENTES (EMPRESA, CLI_CODIGO, CLI_NOME) values (9, 99, 'Só no destino');
alter sequence MARCA restart with 999;
)");
    }

    // Keeps the order Tabelas returns. LogEsperado and the second test's summary check compare by
    // that order, index by index.
    std::vector<std::string> TabelasCopiadas()
    {
        std::vector<std::string> tabelas;
        for (const std::string& tabela : Tabelas(FPar.ConexaoDestino))
            if (!Excecoes.count(tabela))
                tabelas.push_back(tabela);
        return tabelas;
    }

    // The log a complete run writes, from what the databases hold before it.
    std::vector<std::string> LogEsperado()
    {
        // Fixed opening steps; the first one refers to nulls in the source's boolean columns,
        // which the first test later checks are gone.
        std::vector<std::string> log = {
            "Preenchendo campos do tipo boleano (que estão nulos), na base de origem...",
            "Desativando gatilhos...", "Excluindo chaves estrangeiras...", "Carregando tabelas..."};
        const auto tabelas = TabelasCopiadas();
        // Each table gets exactly one "Mantendo" or "Limpando" line. Only the tables not kept then
        // get an "Importando" line, in the same order.
        const auto iguais = TabelasIguais(FPar.ConexaoOrigem, FPar.ConexaoDestino, tabelas);
        for (const std::string& tabela : tabelas)
            log.push_back((iguais.count(tabela) ? "Mantendo tabela igual à da ORIGEM... "
                                                : "Limpando tabela... ") +
                          tabela);
        for (const std::string& tabela : tabelas)
            if (!iguais.count(tabela))
                log.push_back("Importando tabela... " + tabela);
        // Counts every copied table, the kept ones included.
        log.push_back("Tabelas importadas: " + std::to_string(tabelas.size()) + ".");

        // A key between tables the run leaves untouched (kept, or never copied) stays as it is.
        const auto intocada = [&](const std::string& tabela) {
            // True for a table that is kept, or that is not in the copied list at all.
            return iguais.count(tabela) ||
                   std::find(tabelas.begin(), tabelas.end(), tabela) == tabelas.end();
        };
        // Lists each foreign key with its own table and the table it references, ordered by owning
        // table and then key name, which is the order the run's log is expected to follow.
        TConsulta chaves(&FPar.ConexaoDestino,
                         "select trim(RC.RDB$CONSTRAINT_NAME), trim(RC.RDB$RELATION_NAME), "
                         "trim(RP.RDB$RELATION_NAME) from RDB$RELATION_CONSTRAINTS RC "
                         "join RDB$REF_CONSTRAINTS R on R.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME "
                         "join RDB$RELATION_CONSTRAINTS RP on RP.RDB$CONSTRAINT_NAME = R.RDB$CONST_NAME_UQ "
                         "where RC.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' order by 2, 1");
        chaves.Abrir();
        int criadas = 0;
        for (; !chaves.Eof(); chaves.Proximo()) {
            // A key is left out only when both ends are untouched. FK_FILIAIS_REGIAO joins two
            // tables that differ, so it is expected as "Criando chave estrangeira...
            // FK_FILIAIS_REGIAO (FILIAIS_REGIAO)".
            if (intocada(chaves.Campo(1).ComoTexto()) && intocada(chaves.Campo(2).ComoTexto()))
                continue;
            log.push_back("Criando chave estrangeira... " + chaves.Campo(0).ComoTexto() + " (" +
                          chaves.Campo(1).ComoTexto() + ")");
            ++criadas;
        }
        log.push_back("Chaves estrangeiras criadas: " + std::to_string(criadas) + ".");

        log.push_back("Ativando gatilhos...");
        // The fixture's destination ships its audit trigger off, for the application to
        // switch on; a run switches it on and says so.
        if (!Gatilhos(FPar.ConexaoDestino).at("PRODUTOS_AUDITORIA"))
            log.push_back("Gatilho ativado que estava inativo no DESTINO: PRODUTOS_AUDITORIA "
                          "(PRODUTOS).");
        log.push_back("Criando gatilhos da replicação...");
        const auto todas = Tabelas(FPar.ConexaoDestino);
        // Each catalogued replication table that the destination lacks adds a failure line, and
        // the expected log goes on after it.
        for (const auto& catalogada : CriarTabelasReplicacao())
            if (std::find(todas.begin(), todas.end(), catalogada->Nome()) == todas.end())
                log.push_back("Falha ao criar o gatilho da replicação da tabela " +
                              catalogada->Nome() + ".");
        log.push_back("Excluindo sequenciadores...");
        // Sequences come from the source, so the destination's MARCA at 999 is expected to be
        // recreated from the source's value.
        const auto sequencias = Sequencias(FPar.ConexaoOrigem);
        for (const auto& [nome, valor] : sequencias)
            log.push_back("Criando sequenciador... " + nome);
        const auto copiadas = TabelasCopiadas();
        // Only identity columns of copied tables get an adjustment line, ordered by table and then
        // column.
        TConsulta identidades(&FPar.ConexaoDestino,
                              "select RDB$RELATION_NAME, RDB$FIELD_NAME from RDB$RELATION_FIELDS "
                              "where RDB$IDENTITY_TYPE is not null order by 1, 2");
        identidades.Abrir();
        for (; !identidades.Eof(); identidades.Proximo())
            if (std::count(copiadas.begin(), copiadas.end(), identidades.Campo(0).ComoTexto()))
                log.push_back("Ajustando identidade... " + identidades.Campo(0).ComoTexto() + "." +
                              identidades.Campo(1).ComoTexto());
        // This total counts the source's sequences, not the identity adjustments above.
        log.push_back("Sequenciadores criados: " + std::to_string(sequencias.size()) + ".");
        log.push_back("Conferindo o DESTINO com a ORIGEM...");
        log.push_back("Conferência concluída: " + std::to_string(tabelas.size()) +
                      " tabelas iguais às da ORIGEM.");
        log.push_back("Importação concluída.");
        return log;
    }

    TParMigracao FPar;
    TRelatorioGravado FRelatorio;
    // Declared after FRelatorio, so the report already exists when the migration is constructed
    // with it.
    TMigracao FMigracao{FRelatorio};
};

TEST_F(MigracaoCompletaTest, CopiaTudoERefazOEsquemaDoDestino)
{
    // Everything the run changes is captured first: the expected log, the keys, the exception
    // tables' rows and the triggers.
    const auto logEsperado = LogEsperado();
    const auto chavesAntes = ChavesEstrangeiras(FPar.ConexaoDestino);
    std::map<std::string, std::vector<std::string>> excecoesAntes;
    for (const std::string& tabela : Excecoes)
        excecoesAntes[tabela] = LinhasTabela(FPar.ConexaoDestino, tabela);
    const auto gatilhosAntes = Gatilhos(FPar.ConexaoDestino);
    ASSERT_FALSE(gatilhosAntes.at("PRODUTOS_AUDITORIA"));
    FPar.Desconectar();

    // On failure, the last report line is printed as the reason.
    ASSERT_EQ(FMigracao.Iniciar(FPar.Origem.Caminho(), FPar.Destino.Caminho()),
              TResultadoMigracao::Concluida)
        << FRelatorio.Linhas.back();

    EXPECT_EQ(FRelatorio.TextosSemResumo(), logEsperado);
    EXPECT_FALSE(FRelatorio.EmVermelho);
    EXPECT_EQ(FRelatorio.Limpezas, 1);
    EXPECT_EQ(FMigracao.Posicao(TBarra::Total), 11);
    EXPECT_EQ(FMigracao.Maximo(TBarra::Total), 11);
    EXPECT_EQ(FRelatorio.Posicao[0], 11);
    EXPECT_FALSE(FRelatorio.PassouDoMaximo);
    EXPECT_FALSE(FMigracao.EmExecucao());
    // After a completed run, no foreign key may be left waiting to be recreated.
    EXPECT_TRUE(FMigracao.ChavesEstrangeirasPendentes(FPar.Destino.Caminho()).empty());

    for (const std::string& tabela : TabelasCopiadas()) {
        EXPECT_EQ(LinhasTabela(FPar.ConexaoDestino, tabela), LinhasTabela(FPar.ConexaoOrigem, tabela))
            << tabela;
        TConsulta coluna(&FPar.ConexaoDestino,
                         "select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = '" +
                             tabela + "' and RDB$FIELD_NAME = 'COD_ATUALIZACAO'");
        coluna.Abrir();
        // Only tables that have the column are checked. MARCAS held 77 in the source, yet its copy
        // must hold null in every row.
        if (coluna.Campo(0).ComoInteiro() > 0) {
            EXPECT_EQ(Contar(FPar.ConexaoDestino, "select count(*) from " + NomeSql(tabela) +
                                                      " where COD_ATUALIZACAO is not null"),
                      0)
                << tabela;
        }
    }
    // PAISES, for example, must still hold Argentina and not Chile.
    for (const auto& [tabela, linhas] : excecoesAntes)
        EXPECT_EQ(LinhasTabela(FPar.ConexaoDestino, tabela), linhas) << tabela;

    // Equal keys after the run include FK_FILIAIS_REGIAO's (UF, EMPRESA) pairing, declared in an
    // order other than the table's.
    EXPECT_EQ(ChavesEstrangeiras(FPar.ConexaoDestino), chavesAntes);

    // Every trigger must be active, including PRODUTOS_AUDITORIA, which was asserted inactive
    // before the run.
    for (const auto& [gatilho, ativo] : Gatilhos(FPar.ConexaoDestino))
        EXPECT_TRUE(ativo) << gatilho;
    // The fixture lacks most catalogued tables; their triggers are refused, shown with the
    // table's name first, and the run goes on. The tables it has get theirs.
    const auto tabelas = Tabelas(FPar.ConexaoDestino);
    EXPECT_FALSE(FRelatorio.FalhasGatilho.empty());
    for (const std::string& falha : FRelatorio.FalhasGatilho) {
        // The text up to the first CRLF is the table's name, and that table must not exist in the
        // destination.
        const std::string tabela = falha.substr(0, falha.find("\r\n"));
        EXPECT_EQ(std::count(tabelas.begin(), tabelas.end(), tabela), 0) << falha;
    }
    EXPECT_EQ(Gatilhos(FPar.ConexaoDestino).count("PRODUTOS_RPL"), 1u);

    const auto sequenciasOrigem = Sequencias(FPar.ConexaoOrigem);
    EXPECT_EQ(Sequencias(FPar.ConexaoDestino), sequenciasOrigem);
    // A value above the 32-bit range, which the copy must keep exactly.
    EXPECT_EQ(sequenciasOrigem.at("PEDIDO"), 5000000000);
    // The source's events were written with explicit keys up to 42.
    FPar.ConexaoDestino.Executar("insert into EVENTOS (DESCRICAO) values ('depois da importação')");
    // The identity continues from the highest copied key: 42 + 1 = 43.
    EXPECT_EQ(Valor(FPar.ConexaoDestino,
                    "select ID from EVENTOS where DESCRICAO = 'depois da importação'"),
              "43");

    EXPECT_EQ(Valor(FPar.ConexaoOrigem,
                    "select POR_ATIVO from PORTADORES where EMPRESA = 1 and POR_CODIGO = 2"),
              "N");
    // Boolean columns of real tables only; views are excluded because their RDB$VIEW_BLR is not
    // null.
    TConsulta logicos(&FPar.ConexaoOrigem,
                      "select RF.RDB$RELATION_NAME, RF.RDB$FIELD_NAME from RDB$RELATION_FIELDS RF "
                      "join RDB$RELATIONS R on R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                      "where RF.RDB$FIELD_SOURCE = 'LOGICO' and R.RDB$VIEW_BLR is null");
    logicos.Abrir();
    // Requires more than five such columns, so the null check below cannot pass without testing
    // anything.
    ASSERT_GT(logicos.TotalRegistros(), 5);
    for (; !logicos.Eof(); logicos.Proximo()) {
        const std::string tabela = logicos.Campo(0).ComoTexto();
        const std::string campo = logicos.Campo(1).ComoTexto();
        EXPECT_EQ(Contar(FPar.ConexaoOrigem,
                         "select count(*) from " + tabela + " where " + campo + " is null"),
                  0)
            << tabela << "." << campo;
    }
}

TEST_F(MigracaoCompletaTest, SegundaExecucaoDaOMesmoResultado)
{
    FPar.Desconectar();
    // The first run sets up the state that the second run must reproduce unchanged.
    ASSERT_EQ(FMigracao.Iniciar(FPar.Origem.Caminho(), FPar.Destino.Caminho()),
              TResultadoMigracao::Concluida);
    const auto log = FRelatorio.Textos();
    const auto chaves = ChavesEstrangeiras(FPar.ConexaoDestino);
    const auto sequencias = Sequencias(FPar.ConexaoDestino);
    const auto gatilhos = Gatilhos(FPar.ConexaoDestino);
    std::map<std::string, std::vector<std::string>> linhas;
    for (const std::string& tabela : Tabelas(FPar.ConexaoDestino))
        linhas[tabela] = LinhasTabela(FPar.ConexaoDestino, tabela);
    // Disconnects before computing LogEsperado so it reads the state the first run left.
    FPar.Desconectar();

    const auto logEsperado = LogEsperado();
    // LogEsperado queries through the pair's connections, so they are dropped again before the
    // second run opens the databases.
    FPar.Desconectar();
    ASSERT_EQ(FMigracao.Iniciar(FPar.Origem.Caminho(), FPar.Destino.Caminho()),
              TResultadoMigracao::Concluida);

    // The second run finds every table with rows already equal and keeps it.
    EXPECT_EQ(SemNumerosGerados(FRelatorio.TextosSemResumo()), SemNumerosGerados(logEsperado));
    const auto textos = FRelatorio.Textos();
    for (const std::string& tabela : TabelasCopiadas()) {
        // Only tables with source rows must be kept; empty ones may still go through the copy.
        if (Contar(FPar.ConexaoOrigem, "select count(*) from " + NomeSql(tabela)) > 0) {
            EXPECT_NE(std::find(textos.begin(), textos.end(),
                                "Mantendo tabela igual à da ORIGEM... " + tabela),
                      textos.end())
                << tabela;
        }
    }
    // The summary names the kept tables as such, with the rows they hold, all proven equal.
    const auto copiadas = TabelasCopiadas();
    // The summary holds one entry per copied table, in the same order as TabelasCopiadas.
    ASSERT_EQ(FRelatorio.Resumo.size(), copiadas.size());
    for (std::size_t i = 0; i < copiadas.size(); ++i) {
        const TResumoTabela& tabela = FRelatorio.Resumo[i];
        EXPECT_EQ(tabela.Tabela, copiadas[i]);
        EXPECT_EQ(tabela.Conferencia, TConferenciaResumo::Igual) << tabela.Tabela;
        const std::int64_t linhasOrigem =
            Contar(FPar.ConexaoOrigem, "select count(*) from " + NomeSql(tabela.Tabela));
        EXPECT_EQ(tabela.Linhas, linhasOrigem) << tabela.Tabela;
        if (linhasOrigem > 0) {
            EXPECT_EQ(tabela.Caminho, TCaminhoResumo::Mantida) << tabela.Tabela;
        }
    }
    // One run left this at 1 in the first test; two runs leave it at 2.
    EXPECT_EQ(FRelatorio.Limpezas, 2);
    // Keys, sequences, triggers and every table's rows must all be exactly as the first run left
    // them.
    EXPECT_EQ(ChavesEstrangeiras(FPar.ConexaoDestino), chaves);
    EXPECT_EQ(Sequencias(FPar.ConexaoDestino), sequencias);
    EXPECT_EQ(Gatilhos(FPar.ConexaoDestino), gatilhos);
    for (const auto& [tabela, conteudo] : linhas)
        EXPECT_EQ(LinhasTabela(FPar.ConexaoDestino, tabela), conteudo) << tabela;
}

} // namespace
