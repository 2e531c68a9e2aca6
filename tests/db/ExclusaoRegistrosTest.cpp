#include "BancoTeste.h"
#include "Conexao.h"
#include "ErroBancoDados.h"
#include "ExclusaoRegistros.h"
#include "LeituraTeste.h"
#include "LinhaLida.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A table of numbered rows that records the transaction of every delete, so that the commit
// boundaries can be read back; and the db_keys of its rows, by number.
class ExclusaoRegistrosTest : public ::testing::Test {
protected:
    TBancoTeste FBanco{"exclusao", TBancoTeste::TConteudo::Vazio};
    TConexao FConexao;

    void SetUp() override
    {
        FConexao.DefinirBanco(FBanco.Caminho());
        FConexao.Executar("create table NUMERADA (ID integer not null primary key)");
        FConexao.Executar("create table TRANSACOES (ID integer, TX bigint)");
        FConexao.Executar("create trigger NUMERADA_TX for NUMERADA after delete as begin "
                          "insert into TRANSACOES values (old.ID, current_transaction); end");
        FConexao.Executar("execute block as declare i integer = 1; begin while (i <= 25000) do "
                          "begin insert into NUMERADA values (:i); i = i + 1; end end");
    }

    std::vector<std::string> Registros(const std::string& condicao)
    {
        std::vector<std::string> registros;
        LerLinhas(FConexao, "select RDB$DB_KEY from NUMERADA where " + condicao + " order by ID",
                  nullptr, [&registros](const TLinhaLida& linha) {
                      registros.push_back(linha.Texto(0));
                  });
        return registros;
    }
};

// 20,010 rows go in transactions of 10,000, the last with the rest; the others stay.
TEST_F(ExclusaoRegistrosTest, ExcluiEmTransacoesDe10000Linhas)
{
    const std::vector<std::string> registros = Registros("ID <= 20010");
    std::vector<std::int64_t> avisos;
    EXPECT_EQ(ExcluirRegistros(FConexao, "NUMERADA", registros, nullptr,
                               [&avisos](std::int64_t excluidas) { avisos.push_back(excluidas); }),
              20010);
    EXPECT_EQ(avisos, (std::vector<std::int64_t>{10000, 20000, 20010}));
    EXPECT_EQ(Valor(FConexao, "select count(*) from NUMERADA"), 4990);
    EXPECT_EQ(Valor(FConexao, "select min(ID) from NUMERADA"), 20011);
    std::vector<std::string> lotes;
    for (const auto& linha :
         Linhas(FConexao, "select count(*) from TRANSACOES group by TX order by min(ID)"))
        lotes.push_back(linha[0]);
    EXPECT_EQ(lotes, (std::vector<std::string>{"10000", "10000", "10"}));
}

// A record that finds no row (the table changed meanwhile) fails the deletion, naming the table:
// the batches committed before stay done, the open one is undone.
TEST_F(ExclusaoRegistrosTest, RegistroQueNaoAchaALinhaFalha)
{
    std::vector<std::string> registros = Registros("ID <= 10300");
    FConexao.Executar("delete from NUMERADA where ID = 10200");
    try {
        ExcluirRegistros(FConexao, "NUMERADA", registros);
        FAIL() << "a deleção devia falhar";
    } catch (const EBancoDados& erro) {
        EXPECT_NE(std::string(erro.what()).find("NUMERADA"), std::string::npos) << erro.what();
    }
    EXPECT_EQ(Valor(FConexao, "select count(*) from NUMERADA where ID <= 10000"), 0);
    EXPECT_EQ(Valor(FConexao, "select count(*) from NUMERADA where ID between 10001 and 10300"),
              299);
}

} // namespace
