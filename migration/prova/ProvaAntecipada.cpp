/*
 * Proves tables in the background while the run copies others. Provar queues a table under FTrava.
 * A worker thread with attachments of its own takes queued tables one at a time and reads each
 * side's digest and mark. It keeps only readings whose marks were trustworthy on both sides.
 * Concluir sets FFim, lets the worker drain the queue, and collects the results or the error that
 * stopped it. The destructor also sets FAbandonar, so the worker returns without reading what is
 * still queued.
 */
#include "ProvaAntecipada.h"

#include "Conexao.h"
#include "LeituraProva.h"

#include <chrono>
#include <optional>
#include <utility>

namespace {

using TLado = TTabelaProva::TLado;

} // namespace

TEscritores LerEscritores(TConexao& conexao)
{
    return EmLeitura(conexao, [](TConexao& c) {
        // Column 0 is the reader's own transaction number and column 1 the oldest open writer's;
        // with no writer open, the min is NULL and reads as 0.
        const std::vector<std::int64_t> valores =
            LerLinha(c, "select current_transaction, (select min(MON$TRANSACTION_ID) from "
                        "MON$TRANSACTIONS where MON$READ_ONLY = 0) "
                        "from RDB$DATABASE");
        return TEscritores{valores.at(1), valores.at(0)};
    });
}

bool TEscritores::Confiavel(std::int64_t versao) const noexcept
{
    // With Leitor 500 and version 420, an oldest writer at 430, or none, makes the mark
    // trustworthy. A writer at 420 or 400 does not, and neither does any version of 500 or above.
    return versao < Leitor && (MaisAntigo == 0 || MaisAntigo > versao);
}

// The mark cannot tell a later write when a transaction that may still write the table is not
// newer than the table's newest version. Otherwise any later write shows as a newer version,
// or as another count for a delete.
TLeituraLado LerLadoMarcado(TConexao& conexao, const TTabelaProva& tabela,
                                           TTabelaProva::TLado lado)
{
    const TEscritores escritores = LerEscritores(conexao);
    TLeituraLado leitura;
    leitura.Resumo =
        EmLeitura(conexao, [&](TConexao& c) { return LerLinha(c, tabela.SQLResumo(lado, true)); });
    leitura.Marca = {leitura.Resumo.front(), leitura.Resumo.back()};
    leitura.Resumo.pop_back();
    leitura.MarcaConfiavel = escritores.Confiavel(leitura.Marca.Versao);
    return leitura;
}

TProvaAntecipada::TProvaAntecipada(const TConexao& origem, const TConexao& destino, TAoLer aoLer)
    : FAoLer(std::move(aoLer))
{
    // The connections' profiles and database names are copied into the thread, which opens its own
    // attachments from them.
    FTarefa = std::async(std::launch::async, [this, perfilOrigem = origem.Perfil(),
                                              bancoOrigem = origem.Banco(),
                                              perfilDestino = destino.Perfil(),
                                              bancoDestino = destino.Banco()] {
        Trabalhar(perfilOrigem, bancoOrigem, perfilDestino, bancoDestino);
    });
}

TProvaAntecipada::~TProvaAntecipada()
{
    // Set before FFim, so the worker leaves at its next wake-up instead of draining the queue.
    FAbandonar.store(true);
    {
        std::lock_guard trava(FTrava);
        FFim = true;
    }
    FAviso.notify_all();
    // Not valid once Concluir has called get, so nothing is waited for twice.
    if (FTarefa.valid())
        FTarefa.wait();
}

void TProvaAntecipada::Provar(TTabelaProva tabela)
{
    {
        std::lock_guard trava(FTrava);
        FFila.push_back(std::move(tabela));
    }
    FAviso.notify_all();
}

std::map<std::string, TTabelaAntecipada> TProvaAntecipada::Concluir(std::string& interrupcao)
{
    {
        std::lock_guard trava(FTrava);
        FFim = true;
    }
    FAviso.notify_all();
    interrupcao.clear();
    try {
        // Rethrows what ended the thread, such as a lost attachment. Tables proven before that
        // still come back in the result.
        FTarefa.get();
    } catch (const std::exception& erro) {
        interrupcao = erro.what();
    }
    std::lock_guard trava(FTrava);
    return std::move(FProvadas);
}

void TProvaAntecipada::Trabalhar(const TPerfilConexao& perfilOrigem,
                                 const std::string& bancoOrigem,
                                 const TPerfilConexao& perfilDestino,
                                 const std::string& bancoDestino)
{
    TConexao origem(perfilOrigem);
    origem.DefinirBanco(bancoOrigem);
    TConexao destino(perfilDestino);
    destino.DefinirBanco(bancoDestino);
    for (;;) {
        TTabelaProva tabela;
        {
            std::unique_lock trava(FTrava);
            // With FFim set, the worker keeps taking tables until the queue is empty, unless
            // FAbandonar is set.
            FAviso.wait(trava, [this] { return FFim || !FFila.empty(); });
            if (FAbandonar.load() || FFila.empty())
                return;
            tabela = std::move(FFila.front());
            FFila.pop_front();
        }
        // A value the destination's type cannot hold fails a digest: the proof at the end reads
        // the table again and names it. Without the server nothing more is read here.
        const auto ler = [&tabela](TConexao& conexao, TLado lado) -> std::optional<TLeituraLado> {
            // An untrusted mark or a failed reading gives no result. Only a lost attachment ends
            // the thread.
            try {
                TLeituraLado leitura = LerLadoMarcado(conexao, tabela, lado);
                if (!leitura.MarcaConfiavel)
                    return std::nullopt;
                return leitura;
            } catch (const EBancoDados&) {
                if (!conexao.Conectado())
                    throw;
                return std::nullopt;
            }
        };
        // One side after the other: the copy beside it keeps the server's other core busy.
        const auto inicio = std::chrono::steady_clock::now();
        const std::optional<TLeituraLado> ladoOrigem = ler(origem, TLado::Origem);
        const std::optional<TLeituraLado> ladoDestino =
            ladoOrigem ? ler(destino, TLado::Destino) : std::nullopt;
        if (!ladoOrigem || !ladoDestino)
            continue;
        if (FAoLer)
            FAoLer(ladoOrigem->Marca.Linhas + ladoDestino->Marca.Linhas,
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count());
        TTabelaAntecipada provada;
        provada.Veredito.Tabela = tabela.Nome;
        provada.Veredito.LinhasOrigem = ladoOrigem->Marca.Linhas;
        provada.Veredito.LinhasDestino = ladoDestino->Marca.Linhas;
        // The digests compared include the row count, which is the summary's first column.
        provada.Veredito.Igual = ladoOrigem->Resumo == ladoDestino->Resumo;
        provada.Veredito.Antecipada = true;
        provada.Origem = ladoOrigem->Marca;
        provada.Destino = ladoDestino->Marca;
        std::lock_guard trava(FTrava);
        // A table handed over twice keeps its latest reading.
        FProvadas[tabela.Nome] = std::move(provada);
    }
}
