#include "InspecaoBanco.h"
#include "LinhaLida.h"
#include "Migracao.h"
#include "NomeSql.h"
#include "ParMigracao.h"
#include "ProvaMigracao.h"
#include "RelatorioGravado.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// PEDIDOS: a key, text, number, date, double, a text blob (one of them longer than a row can
// carry); MOVIMENTOS: no key, with rows repeated, and a blob; CONTAS: a text key; REGIOES:
// left alone; TAXAS: every row changed.
const char* const Esquema = R"(
create table PEDIDOS (ID integer not null primary key, CLIENTE varchar(40), VALOR numeric(15,2),
  EMISSAO date, DESCONTO double precision, OBS blob sub_type text);
create table MOVIMENTOS (CONTA integer, HISTORICO varchar(40), VALOR numeric(15,2),
  NOTA blob sub_type text);
create table REGIOES (ID integer not null primary key, NOME varchar(30));
create table TAXAS (ID integer not null primary key, PERCENTUAL numeric(9,4));
create table CONTAS (CODIGO varchar(20) not null primary key, SALDO numeric(15,2));
set term ^;
execute block as
  declare i integer = 1;
  declare longo blob sub_type text;
begin
  while (i <= 2000) do
  begin
    insert into PEDIDOS values (:i, 'Cliente ' || :i, :i * 1.5, dateadd(:i day to date '2024-01-01'),
      :i / 7.0, 'Observação do pedido ' || :i);
    insert into MOVIMENTOS values (mod(:i, 100), 'Histórico ' || mod(:i, 900), mod(:i, 50) * 2.5,
      'Nota ' || mod(:i, 900));
    insert into REGIOES values (:i, 'Região ' || :i);
    insert into CONTAS values ('C' || :i, :i * 10);
    i = i + 1;
  end
  i = 1;
  while (i <= 100) do
  begin
    insert into TAXAS values (:i, :i / 3.0);
    i = i + 1;
  end
  longo = '';
  i = 0;
  while (i < 15) do
  begin
    longo = longo || cast(rpad('', 4000, 'ab') as blob sub_type text);
    i = i + 1;
  end
  update PEDIDOS set OBS = :longo where ID = 41;
  update PEDIDOS set EMISSAO = null where ID = 55;
end^
set term ;^
)";

// A day's work on the source after the first migration.
const char* const Alteracoes = R"(
update PEDIDOS set CLIENTE = 'Cliente renomeado' where ID = 10;
update PEDIDOS set VALOR = VALOR + 0.01 where ID = 20;
update PEDIDOS set EMISSAO = EMISSAO + 1 where ID = 30;
update PEDIDOS set OBS = 'Observação trocada' where ID = 40;
update PEDIDOS set OBS = OBS || 'c' where ID = 41;
update PEDIDOS set CLIENTE = null where ID = 50;
update PEDIDOS set EMISSAO = date '2024-05-05' where ID = 55;
update PEDIDOS set DESCONTO = null where ID = 60;
update PEDIDOS set DESCONTO = 0.25 where ID = 60;
update PEDIDOS set CLIENTE = 'Cliente trocado' where ID = 65;
update PEDIDOS set CLIENTE = 'Cliente 65' where ID = 65;
delete from PEDIDOS where ID in (70, 80);
update PEDIDOS set ID = 5000 where ID = 90;
insert into PEDIDOS values (3001, 'Cliente novo', 10, date '2025-02-03', null, null);
insert into PEDIDOS values (3002, 'Outro novo', 20, null, 0.5, 'Nova');
update MOVIMENTOS set VALOR = 999 where CONTA = 7 and HISTORICO = 'Histórico 7';
delete from MOVIMENTOS where CONTA = 1 and HISTORICO = 'Histórico 1';
insert into MOVIMENTOS values (1, 'Histórico 1', 2.5, 'Nota 1');
insert into MOVIMENTOS values (5000, 'Lançamento novo', 1, null);
update TAXAS set PERCENTUAL = PERCENTUAL + 1;
update CONTAS set SALDO = 0 where CODIGO = 'C10';
delete from CONTAS where CODIGO = 'C20';
insert into CONTAS values ('CX1', 1);
)";

// Each row's record version, by its key: the number of the transaction that wrote it.
std::map<std::string, std::int64_t> Versoes(TConexao& conexao, const std::string& tabela)
{
    TConsulta consulta(&conexao, "select ID, RDB$RECORD_VERSION from " + tabela);
    consulta.Abrir();
    std::map<std::string, std::int64_t> versoes;
    for (; !consulta.Eof(); consulta.Proximo())
        versoes[consulta.Campo(0).ComoTexto()] = consulta.Campo(1).ComoInteiro64();
    return versoes;
}

const TResumoTabela* NoResumo(const TRelatorioGravado& relatorio, const std::string& tabela)
{
    for (const TResumoTabela& resumo : relatorio.Resumo)
        if (resumo.Tabela == tabela)
            return &resumo;
    return nullptr;
}

bool Contem(const std::vector<std::string>& textos, const std::string& texto)
{
    return std::find(textos.begin(), textos.end(), texto) != textos.end();
}

class AtualizacaoLinhasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FPar.Origem.ExecutarScript(std::string(EsquemaMinimo) + Esquema);
        FPar.Destino.ExecutarScript(std::string(EsquemaMinimo) + Esquema);
        FPar.Destino.ExecutarScript("delete from PEDIDOS; delete from MOVIMENTOS; "
                                    "delete from REGIOES; delete from TAXAS; delete from CONTAS;");
        FPar.Desconectar();
        TRelatorioGravado relatorio;
        TMigracao migracao(relatorio);
        ASSERT_EQ(migracao.Iniciar(FPar.Origem.Caminho(), FPar.Destino.Caminho()),
                  TResultadoMigracao::Concluida)
            << relatorio.Linhas.back();
    }

    TParMigracao FPar{TBancoTeste::TConteudo::Vazio};
};

// After a first migration, a second run on the changed source rewrites only the rows that
// changed: the rest keep the record versions the first run gave them, and the pair ends equal.
TEST_F(AtualizacaoLinhasTest, SegundaExecucaoReescreveSoAsLinhasAlteradas)
{
    FPar.Origem.ExecutarScript(Alteracoes);
    const auto pedidos = Versoes(FPar.ConexaoDestino, "PEDIDOS");
    const auto regioes = Versoes(FPar.ConexaoDestino, "REGIOES");
    const auto taxas = Versoes(FPar.ConexaoDestino, "TAXAS");
    FPar.Desconectar();

    TRelatorioGravado relatorio;
    TMigracao migracao(relatorio);
    ASSERT_EQ(migracao.Iniciar(FPar.Origem.Caminho(), FPar.Destino.Caminho()),
              TResultadoMigracao::Concluida)
        << relatorio.Linhas.back();
    EXPECT_TRUE(migracao.UltimaProva().Igual());
    // The update was proven by digesting again only the ranges that differed.
    EXPECT_TRUE(migracao.UltimaProva().Veredito("PEDIDOS")->Antecipada);
    for (const std::string tabela : {"PEDIDOS", "MOVIMENTOS", "REGIOES", "TAXAS", "CONTAS"})
        EXPECT_EQ(LinhasTabela(FPar.ConexaoDestino, tabela),
                  LinhasTabela(FPar.ConexaoOrigem, tabela))
            << tabela;

    // Unchanged rows keep their versions, also one changed in the source and changed back;
    // every changed or new row has a newer one.
    const std::vector<std::string> alteradas = {"10", "20", "30", "40", "41", "50", "55", "60"};
    const auto depois = Versoes(FPar.ConexaoDestino, "PEDIDOS");
    std::int64_t maisNova = 0;
    for (const auto& [id, versao] : pedidos)
        maisNova = std::max(maisNova, versao);
    for (const auto& [id, versao] : depois) {
        const bool reescrita = Contem(alteradas, id) || id == "3001" || id == "3002" || id == "5000";
        if (reescrita)
            EXPECT_GT(versao, maisNova) << id;
        else
            EXPECT_EQ(versao, pedidos.at(id)) << id;
    }
    for (const std::string id : {"70", "80", "90"})
        EXPECT_EQ(depois.count(id), 0u) << id;
    EXPECT_EQ(Versoes(FPar.ConexaoDestino, "REGIOES"), regioes);

    const auto textos = relatorio.Textos();
    EXPECT_TRUE(Contem(textos, "Mantendo as linhas iguais às da ORIGEM... PEDIDOS"));
    EXPECT_TRUE(Contem(textos, "Atualizando tabela... PEDIDOS"));
    EXPECT_TRUE(Contem(textos, "Tabela PEDIDOS atualizada: 3 linhas inseridas, 8 atualizadas, 3 "
                               "excluídas e 1989 mantidas."));
    // Without a key, a changed row is an old one deleted and a new one inserted; of three
    // equal rows, two deleted.
    EXPECT_TRUE(Contem(textos, "Tabela MOVIMENTOS atualizada: 4 linhas inseridas, 0 atualizadas, "
                               "5 excluídas e 1995 mantidas."));
    EXPECT_TRUE(Contem(textos, "Mantendo tabela igual à da ORIGEM... REGIOES"));
    // Every row of TAXAS changed: it is emptied and copied whole, as a first run copies it.
    EXPECT_TRUE(Contem(textos, "Limpando tabela... TAXAS"));
    EXPECT_TRUE(Contem(textos, "Importando tabela... TAXAS"));
    for (const auto& [id, versao] : Versoes(FPar.ConexaoDestino, "TAXAS"))
        EXPECT_GT(versao, taxas.at(id)) << id;

    struct TEsperado {
        const char* Tabela;
        bool Atualizada, Mantida;
        std::int64_t Linhas, Inseridas, Atualizadas, Excluidas, Mantidas;
    };
    for (const TEsperado& esperado :
         {TEsperado{"PEDIDOS", true, false, 2000, 3, 8, 3, 1989},
          TEsperado{"CONTAS", true, false, 2000, 1, 1, 1, 1998},
          TEsperado{"MOVIMENTOS", true, false, 1999, 4, 0, 5, 1995},
          TEsperado{"REGIOES", false, true, 2000, 0, 0, 0, 2000},
          TEsperado{"TAXAS", false, false, 100, 100, 0, 100, 0}}) {
        const TResumoTabela* resumo = NoResumo(relatorio, esperado.Tabela);
        ASSERT_NE(resumo, nullptr) << esperado.Tabela;
        EXPECT_EQ(resumo->Caminho == TCaminhoResumo::Atualizada, esperado.Atualizada)
            << esperado.Tabela;
        EXPECT_EQ(resumo->Caminho == TCaminhoResumo::Mantida, esperado.Mantida) << esperado.Tabela;
        EXPECT_EQ(resumo->Linhas, esperado.Linhas) << esperado.Tabela;
        EXPECT_EQ(resumo->Inseridas, esperado.Inseridas) << esperado.Tabela;
        EXPECT_EQ(resumo->Atualizadas, esperado.Atualizadas) << esperado.Tabela;
        EXPECT_EQ(resumo->Excluidas, esperado.Excluidas) << esperado.Tabela;
        EXPECT_EQ(resumo->Mantidas, esperado.Mantidas) << esperado.Tabela;
        EXPECT_EQ(resumo->Conferencia, TConferenciaResumo::Igual) << esperado.Tabela;
    }
}

// How a table of that many rows, whose key's first column goes from Menor to Maior, is split
// into ranges.
struct TCasoDivisao {
    std::string Nome;
    bool ChaveInteira;
    std::int64_t Linhas, Menor, Maior;
    bool PorValor;
    long long Faixas;
};

void PrintTo(const TCasoDivisao& caso, std::ostream* saida)
{
    *saida << caso.Nome;
}

class DivisaoTest : public ::testing::TestWithParam<TCasoDivisao> {};

TEST_P(DivisaoTest, IntervalosDaChaveOuFatiasDaDobra)
{
    const TCasoDivisao& caso = GetParam();
    TTabelaProva tabela;
    tabela.Nome = "T";
    TColunaProva chave;
    chave.Nome = "ID";
    chave.Classe = caso.ChaveInteira ? TClasseValor::Inteiro : TClasseValor::Texto;
    chave.PosicaoChave = 0;
    tabela.Colunas = {chave};
    tabela.Chave = {0};
    const TDivisao divisao = DivisaoPara(tabela, caso.Linhas, caso.Menor, caso.Maior);
    EXPECT_EQ(divisao.Largura > 0, caso.PorValor);
    EXPECT_EQ(divisao.Faixas, caso.Faixas);
    if (divisao.Largura > 0) {
        // Every value from the smallest to the largest has its interval, and no interval
        // starts past the largest.
        EXPECT_EQ(divisao.Inicio, caso.Menor);
        EXPECT_GE(divisao.Inicio + divisao.Faixas * divisao.Largura, caso.Maior + 1);
        EXPECT_LE(divisao.Inicio + (divisao.Faixas - 1) * divisao.Largura, caso.Maior);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, DivisaoTest,
    ::testing::Values(
        // Eight values an interval, a gap or not; fewer where the first column repeats.
        TCasoDivisao{"ChaveDensa", true, 1000000, 1, 1000000, true, 125000},
        TCasoDivisao{"ChaveComLacunas", true, 1000, 501, 20500, true, 2500},
        TCasoDivisao{"ChaveNegativa", true, 100, -50, 49, true, 13},
        TCasoDivisao{"PrimeiraColunaRepetida", true, 1000000, 1, 400000, true, 100000},
        TCasoDivisao{"UmaLinha", true, 1, 7, 7, true, 1},
        // Sparser than 64 values a row: most intervals would stand empty. A power of two of
        // slices of the fold, about eight rows each.
        TCasoDivisao{"ChaveEsparsa", true, 1000, 1, 1000000, false, 128},
        TCasoDivisao{"ChaveDeTexto", false, 1000, 0, 0, false, 128},
        // Past the most ranges a mask holds, wider intervals.
        TCasoDivisao{"MaisQueAsFaixas", true, 4000000, 1, 4000000, true, 129033}),
    [](const auto& info) { return info.param.Nome; });

// A table a rerun brings up to date, as the proof's cases change it: one row changed, one
// gone, one new in the source, and each row's key as a condition.
struct TTabelaAtualizada {
    std::string Nome;
    std::string Alterada, Excluida, Nova; // the source's statements, done again on the destination
    std::string Valor;                    // a number column
    std::function<std::string(const TLinhaLida&)> Condicao; // of a row of SQLCopiaMascara
};

// What went to the destination after the look before the copy, and whether the proof of the
// update, which digests only the ranges that differed, still tells a wrong destination.
struct TCasoProvaAtualizada {
    std::string Nome;
    // The update the run would make; without it, the row gone from the source stays.
    bool AtualizacaoCompleta;
    // Then, on the destination or the source, a statement on a row outside the ranges that
    // differed: the table, the number column, the row's condition.
    std::function<void(TParMigracao& par, const TTabelaAtualizada& tabela,
                       const std::string& condicao)>
        Depois;
    bool Provada;
    // What the whole proof finds, which decides where the cheap one cannot tell.
    bool Igual;
};

void PrintTo(const TCasoProvaAtualizada& caso, std::ostream* saida)
{
    *saida << caso.Nome;
}

void PrintTo(const TTabelaAtualizada& tabela, std::ostream* saida)
{
    *saida << tabela.Nome;
}

class ProvaAtualizadaTest
    : public ::testing::TestWithParam<std::tuple<TTabelaAtualizada, TCasoProvaAtualizada>> {};

TEST_P(ProvaAtualizadaTest, SoAsFaixasQueDiferiamSaoDigeridasDeNovo)
{
    const auto& [tabela, caso] = GetParam();
    TParMigracao par(TBancoTeste::TConteudo::Vazio);
    par.Origem.ExecutarScript(std::string(EsquemaMinimo) + Esquema);
    par.Destino.ExecutarScript(std::string(EsquemaMinimo) + Esquema);
    par.Origem.ExecutarScript(tabela.Alterada + tabela.Excluida + tabela.Nova);

    TProvaMigracao prova(par.ConexaoOrigem, par.ConexaoDestino);
    const std::vector<TTabelaOcupada> ocupadas = prova.CompararOcupadas({tabela.Nome}, 0.5);
    ASSERT_EQ(ocupadas.size(), 1u);
    ASSERT_TRUE(ocupadas[0].Faixas);
    const TComparacaoFaixas& faixas = *ocupadas[0].Faixas;
    ASSERT_FALSE(faixas.Igual());

    // A row whose range did not differ: one the copy of the other ranges would read.
    std::string fora = faixas.Mascara();
    for (char& byte : fora)
        byte = static_cast<char>(~byte);
    std::string condicao;
    LerLinhas(par.ConexaoDestino, prova.Tabela(tabela.Nome).SQLCopiaMascara(faixas.Divisao),
              &fora, [&](const TLinhaLida& linha) {
                  if (condicao.empty())
                      condicao = tabela.Condicao(linha);
              });
    ASSERT_FALSE(condicao.empty());

    par.Destino.ExecutarScript(tabela.Alterada + (caso.AtualizacaoCompleta ? tabela.Excluida : "") +
                               tabela.Nova);
    if (caso.Depois)
        caso.Depois(par, tabela, condicao);
    par.Desconectar();
    EXPECT_EQ(prova.ProvarAtualizada(tabela.Nome, faixas), caso.Provada);
    const TResultadoProva resultado = prova.Provar({tabela.Nome});
    ASSERT_NE(resultado.Veredito(tabela.Nome), nullptr);
    EXPECT_EQ(resultado.Veredito(tabela.Nome)->Igual, caso.Igual);
    EXPECT_EQ(resultado.Veredito(tabela.Nome)->Antecipada, caso.Provada);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ProvaAtualizadaTest,
    ::testing::Combine(
        // An integer key, split into intervals; a text key, into slices of its fold.
        ::testing::Values(
            TTabelaAtualizada{"PEDIDOS", "update PEDIDOS set CLIENTE = 'Outro' where ID = 10;\n",
                              "delete from PEDIDOS where ID = 70;\n",
                              "insert into PEDIDOS values (3001, 'Novo', 1, null, null, null);\n",
                              "VALOR",
                              [](const TLinhaLida& linha) {
                                  return "ID = " + std::to_string(linha.Inteiro(0));
                              }},
            TTabelaAtualizada{"CONTAS", "update CONTAS set SALDO = 0 where CODIGO = 'C10';\n",
                              "delete from CONTAS where CODIGO = 'C20';\n",
                              "insert into CONTAS values ('CX1', 1);\n", "SALDO",
                              [](const TLinhaLida& linha) {
                                  return "CODIGO = '" + linha.Texto(0) + "'";
                              }}),
        ::testing::Values(
            TCasoProvaAtualizada{"AtualizacaoCompleta", true, {}, true, true},
            TCasoProvaAtualizada{"FaixaAindaDiferente", false, {}, false, false},
            TCasoProvaAtualizada{"LinhaDeOutraFaixaAlteradaNoDestino", true,
                                 [](TParMigracao& par, const TTabelaAtualizada& tabela,
                                    const std::string& condicao) {
                                     par.Destino.ExecutarScript("update " + tabela.Nome + " set " +
                                                                tabela.Valor + " = " +
                                                                tabela.Valor + " + 1 where " +
                                                                condicao + ";");
                                 },
                                 false, false},
            // Written again as it was: a newer version, although the digest would not tell.
            TCasoProvaAtualizada{"LinhaDeOutraFaixaReescritaIgual", true,
                                 [](TParMigracao& par, const TTabelaAtualizada& tabela,
                                    const std::string& condicao) {
                                     par.Destino.ExecutarScript("update " + tabela.Nome + " set " +
                                                                tabela.Valor + " = " +
                                                                tabela.Valor + " where " +
                                                                condicao + ";");
                                 },
                                 false, true},
            TCasoProvaAtualizada{"LinhaDeOutraFaixaExcluidaNoDestino", true,
                                 [](TParMigracao& par, const TTabelaAtualizada& tabela,
                                    const std::string& condicao) {
                                     par.Destino.ExecutarScript("delete from " + tabela.Nome +
                                                                " where " + condicao + ";");
                                 },
                                 false, false},
            TCasoProvaAtualizada{"LinhaDeOutraFaixaAlteradaNaOrigem", true,
                                 [](TParMigracao& par, const TTabelaAtualizada& tabela,
                                    const std::string& condicao) {
                                     par.Origem.ExecutarScript("update " + tabela.Nome + " set " +
                                                               tabela.Valor + " = " +
                                                               tabela.Valor + " + 1 where " +
                                                               condicao + ";");
                                 },
                                 false, false})),
    [](const auto& info) {
        return std::get<0>(info.param).Nome + "_" + std::get<1>(info.param).Nome;
    });

} // namespace
