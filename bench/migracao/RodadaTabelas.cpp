/*
 * Measures one round over many small tables. The generated pair is built once in two model files,
 * and each round copies them under its own number. It then times the server's backup and restore
 * of the source copy and two migrations on the copied pair: the first fills the empty destination,
 * and the second meets the pair already migrated. The copies are removed when the round returns or
 * throws.
 */
#include "RodadaTabelas.h"

#include "BancoTeste.h"
#include "Conexao.h"
#include "CopiaSegurancaServidor.h"
#include "GeracaoTabelas.h"
#include "Migracao.h"
#include "RelatorioCronometrado.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

using TRelogio = std::chrono::steady_clock;

double Segundos(TRelogio::time_point inicio)
{
    return std::chrono::duration<double>(TRelogio::now() - inicio).count();
}

void MostrarTipos(TRelatorioCronometrado& relatorio, double total)
{
    std::printf("\n%-52s %6s %9s %7s\n", "log line (time until the next)", "lines", "seconds",
                "share");
    // TiposLinha closes the last line's span now, so that kind also holds the time until printing;
    // kinds under 5 ms are left out and names are cut to 52 characters.
    for (const auto& tipo : relatorio.TiposLinha())
        if (tipo.Segundos >= 0.005)
            std::printf("%-52.52s %6d %9.3f %6.1f%%\n", tipo.Nome.c_str(), tipo.Linhas,
                        tipo.Segundos, 100.0 * tipo.Segundos / total);
}

// One run of the migration on the pair, timed; throws unless it concluded.
double Migrar(const std::string& origem, const std::string& destino, bool detalhar,
              const char* nome)
{
    TRelatorioCronometrado relatorio;
    TMigracao migracao(relatorio);
    // The report's clocks start just before this one, so its first step also covers the moments
    // before migracao.Iniciar begins.
    relatorio.Iniciar();
    const auto inicio = TRelogio::now();
    const TResultadoMigracao resultado = migracao.Iniciar(origem, destino);
    const double segundos = Segundos(inicio);
    // Any result but Concluida throws with the last log line that came before the log-location
    // line.
    if (resultado != TResultadoMigracao::Concluida)
        throw std::runtime_error(std::string(nome) + " did not conclude: " + relatorio.UltimaLinha);
    std::printf("%s: %.2f s\n", nome, segundos);
    if (detalhar) {
        std::printf("\n%-28s %9s %7s\n", "step", "seconds", "share");
        for (const auto& etapa : relatorio.Etapas())
            std::printf("%-28s %9.2f %6.1f%%\n", etapa.Nome.c_str(), etapa.Segundos,
                        100.0 * etapa.Segundos / segundos);
        MostrarTipos(relatorio, segundos);
        std::printf("\n");
    }
    return segundos;
}

} // namespace

TParGerado::TParGerado(const TGeracaoTabelas& geracao)
    : FOrigem("bench-tabelas-modelo-origem"), FDestino("bench-tabelas-modelo-destino")
{
    TConexao origem, destino;
    origem.DefinirBanco(FOrigem.Caminho());
    destino.DefinirBanco(FDestino.Caminho());
    const auto inicio = TRelogio::now();
    // The destination gets the same schema but stays empty; only the source is filled.
    geracao.CriarEsquema(origem);
    geracao.CriarEsquema(destino);
    geracao.Preencher(origem);
    std::printf("generated %d tables, %d foreign keys, %ld rows in %.1f s\n", geracao.Tabelas(),
                geracao.Chaves(), geracao.Linhas(), Segundos(inicio));
}

namespace {

// A copy of a database file under a name of its own, removed with its owner.
class TCopiaArquivo {
public:
    TCopiaArquivo(const std::string& modelo, const std::string& nome)
        : FCaminho(TBancoTeste::Pasta() + "/" + nome + ".fdb")
    {
        namespace fs = std::filesystem;
        // overwrite_existing lets a round reuse a name whose file is left from an earlier run;
        // read and write for everyone let a server running under another user open and write the
        // copy.
        fs::copy_file(modelo, FCaminho, fs::copy_options::overwrite_existing);
        fs::permissions(FCaminho, fs::perms::owner_read | fs::perms::owner_write |
                                      fs::perms::group_read | fs::perms::group_write |
                                      fs::perms::others_read | fs::perms::others_write);
    }
    ~TCopiaArquivo()
    {
        std::error_code erro;
        // The error_code form keeps the destructor from throwing when removal fails.
        std::filesystem::remove(FCaminho, erro);
    }
    // A copy would give two owners that each remove the same file.
    TCopiaArquivo(const TCopiaArquivo&) = delete;
    TCopiaArquivo& operator=(const TCopiaArquivo&) = delete;
    const std::string& Caminho() const noexcept { return FCaminho; }

private:
    std::string FCaminho;
};

} // namespace

TMedidaTabelas RodadaTabelas(const TParGerado& par, int vez, bool detalhar)
{
    TMedidaTabelas medida;
    const std::string sufixo = std::to_string(vez);
    // The round's number keeps its copies apart from the models and from other rounds' files.
    const TCopiaArquivo bancoOrigem(par.Origem(), "bench-tabelas-origem-" + sufixo);
    const TCopiaArquivo bancoDestino(par.Destino(), "bench-tabelas-destino-" + sufixo);

    // The server's own backup and restore of the source, into files its user can write.
    {
        // Files go in the test folder so that the server's user can write them; stale files with
        // this round's number are removed first, since the restore makes a new database.
        const std::string copia = TBancoTeste::Pasta() + "/bench-tabelas-" + sufixo + ".fbk";
        const std::string restaurado =
            TBancoTeste::Pasta() + "/bench-tabelas-restaurado-" + sufixo + ".fdb";
        std::filesystem::remove(copia);
        std::filesystem::remove(restaurado);
        const TCopiaSegurancaServidor servidor{TPerfilConexao{}};
        medida.Copia = servidor.Copiar(bancoOrigem.Caminho(), copia);
        std::printf("server backup of the source: %.2f s\n", medida.Copia);
        medida.Restauracao = servidor.Restaurar(copia, restaurado);
        std::printf("server restore of that backup: %.2f s\n", medida.Restauracao);
        std::filesystem::remove(copia);
        std::filesystem::remove(restaurado);
    }

    medida.Migracao = Migrar(bancoOrigem.Caminho(), bancoDestino.Caminho(), detalhar, "migration");
    medida.Retomada = Migrar(bancoOrigem.Caminho(), bancoDestino.Caminho(), detalhar,
                             "rerun keeping every table");
    return medida;
}
