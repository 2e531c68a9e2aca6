/*
 * Builds the resumption tests on a pair of databases. ConferirRetomada prepares a pair from a
 * case's scripts and lets the case's first run end part way. It checks the destination's forced
 * writes and the pending-key record, applies the corrections and runs again to completion. It then
 * compares both databases with a second pair that got every script up front and one run.
 * ExecutarAte and DuranteACopia let a case end its first run from inside this process, and
 * AguardarSemOutrasConexoes waits out leftover attachments before each check or run.
 */
#include "Retomada.h"

#include "InspecaoBanco.h"
#include "Migracao.h"
#include "RegistroChavesPendentes.h"
#include "RelatorioGravado.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

const char* const TabelaGrande = "create table LANCAMENTOS (ID integer not null primary key, "
                                 "HISTORICO varchar(60), VALOR numeric(15,2));\n";
// The block inserts 60000 rows with IDs 0 to 59999 and VALOR = ID * 1.25 (ID 4 gets 5.00); set
// term changes the terminator so the block's inner semicolons do not end the statement.
const std::string OrigemGrande = std::string(TabelaGrande) + R"(
set term ^;
execute block as
  declare i integer = 0;
begin
  while (i < 60000) do
  begin
    insert into LANCAMENTOS values (:i, 'Lançamento ' || :i, :i * 1.25);
    i = i + 1;
  end
end^
set term ;^
)";

// Traced on small IDs: ID 1 gets ' alterado' (1 mod 40 = 1), ID 5 is deleted (5 mod 97 = 5), and
// ID 2 is copied as 100002 (2 mod 113 = 2); the insert runs after the delete, so a deleted row is
// never copied.
const std::string OrigemAlterada = OrigemGrande + R"(
update LANCAMENTOS set HISTORICO = HISTORICO || ' alterado' where mod(ID, 40) = 1;
delete from LANCAMENTOS where mod(ID, 97) = 5;
insert into LANCAMENTOS select ID + 100000, HISTORICO, VALOR from LANCAMENTOS where mod(ID, 113) = 2;
)";

void ExecutarAte(TParMigracao& par,
                 const std::function<void(TRelatorioGravado&, TMigracao&)>& armar,
                 TResultadoMigracao esperado)
{
    // A run that ends part way, whatever its check would have said of the pair.
    TRelatorioGravado relatorio;
    TMigracao migracao(relatorio);
    migracao.DispensarVerificacao(true);
    // armar runs after the migration is built, so hooks it sets on the report can reach the
    // migration, for instance to stop it.
    armar(relatorio, migracao);
    EXPECT_EQ(migracao.Iniciar(par.Origem.Caminho(), par.Destino.Caminho()), esperado);
}

std::function<void(const std::string&, std::int64_t)> DuranteACopia(std::function<void()> fazer)
{
    // feito is captured by value in a mutable lambda, so each returned hook calls fazer at most
    // once: on its first call for LANCAMENTOS with more than zero rows; other tables and zero
    // counts are ignored.
    return [fazer = std::move(fazer), feito = false](const std::string& tabela,
                                                      std::int64_t linhas) mutable {
        if (tabela == "LANCAMENTOS" && linhas > 0 && !feito) {
            feito = true;
            fazer();
        }
    };
}

void PrintTo(const TCasoRetomada& caso, std::ostream* saida)
{
    *saida << caso.Nome;
}

void AguardarSemOutrasConexoes(TConexao& conexao)
{
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // Attachments with a nonzero system flag and the counting connection itself are not counted.
    const char* const sql = "select count(*) from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> "
                            "current_connection and coalesce(MON$SYSTEM_FLAG, 0) = 0";
    while (Contar(conexao, sql) > 0) {
        conexao.Desconectar();
        // ASSERT_LT returns from this function on failure, so a stuck attachment fails the test
        // after about 15 seconds instead of looping.
        ASSERT_LT(std::chrono::steady_clock::now(), limite) << "outras conexões não saíram";
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // The connection is closed on return as well, so the caller leaves holding no attachment of
    // its own.
    conexao.Desconectar();
}

namespace {

void Preparar(TParMigracao& par, const std::string& origem, const std::string& destino)
{
    if (!origem.empty())
        par.Origem.ExecutarScript(origem);
    if (!destino.empty())
        par.Destino.ExecutarScript(destino);
}

} // namespace

void ConferirRetomada(const TCasoRetomada& caso)
{
    TParMigracao par(TBancoTeste::TConteudo::Aplicacao, "-interrompido");
    Preparar(par, caso.ScriptOrigem, caso.ScriptDestino);
    par.Desconectar();
    // Forced writes must be on before the first run; the checks after it compare against this
    // state.
    ASSERT_TRUE(par.ConexaoDestino.EscritaForcada());
    par.Desconectar();
    caso.PrimeiraExecucao(par);
    AguardarSemOutrasConexoes(par.ConexaoDestino);
    // Only a killed process leaves them off, with the record saying they must be put back on.
    EXPECT_EQ(par.ConexaoDestino.EscritaForcada(), !caso.ProcessoMorto);
    EXPECT_EQ(TRegistroChavesPendentes(par.ConexaoDestino).Ler().EscritaForcada,
              caso.ProcessoMorto);
    // The corrections reach the faulted pair only now, after the fault has ended its first run.
    Preparar(par, caso.CorrecaoOrigem, caso.CorrecaoDestino);
    AguardarSemOutrasConexoes(par.ConexaoOrigem);
    AguardarSemOutrasConexoes(par.ConexaoDestino);

    TRelatorioGravado relatorio;
    TMigracao migracao(relatorio);
    ASSERT_EQ(migracao.Iniciar(par.Origem.Caminho(), par.Destino.Caminho()),
              TResultadoMigracao::Concluida)
        << (relatorio.Abandonos.empty() ? relatorio.Linhas.back() : relatorio.Abandonos[0]);
    EXPECT_TRUE(TMigracao::ChavesEstrangeirasPendentes(par.Destino.Caminho()).empty());
    EXPECT_TRUE(par.ConexaoDestino.EscritaForcada());
    EXPECT_FALSE(TRegistroChavesPendentes(par.ConexaoDestino).Ler().EscritaForcada);

    // The untouched pair gets each script followed by its correction, then a single run.
    TParMigracao intacto(TBancoTeste::TConteudo::Aplicacao, "-intacto");
    Preparar(intacto, caso.ScriptOrigem + caso.CorrecaoOrigem,
             caso.ScriptDestino + caso.CorrecaoDestino);
    intacto.Desconectar();
    TRelatorioGravado relatorioIntacto;
    TMigracao migracaoIntacta(relatorioIntacto);
    ASSERT_EQ(migracaoIntacta.Iniciar(intacto.Origem.Caminho(), intacto.Destino.Caminho()),
              TResultadoMigracao::Concluida);

    EXPECT_EQ(Retrato(par.ConexaoDestino), Retrato(intacto.ConexaoDestino));
    EXPECT_EQ(Retrato(par.ConexaoOrigem), Retrato(intacto.ConexaoOrigem));
}
