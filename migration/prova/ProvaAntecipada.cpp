#include "ProvaAntecipada.h"

#include "Conexao.h"
#include "LeituraProva.h"

#include <chrono>
#include <optional>
#include <utility>

namespace {

using TLado = TTabelaProva::TLado;

// The oldest transaction of the database that may still write (open, not read-only), and
// the reader's own number, which every transaction begun after it exceeds. Taken in a
// transaction before the digest's: a writer that committed between the digest's snapshot and
// a later look would be seen neither active nor in the digest.
struct TEscritores {
    std::int64_t MaisAntigo = 0; // 0: none
    std::int64_t Leitor = 0;
};

TEscritores LerEscritores(TConexao& conexao)
{
    return EmLeitura(conexao, [](TConexao& c) {
        const std::vector<std::int64_t> valores =
            LerLinha(c, "select current_transaction, (select min(MON$TRANSACTION_ID) from "
                        "MON$TRANSACTIONS where MON$READ_ONLY = 0) "
                        "from RDB$DATABASE");
        return TEscritores{valores.at(1), valores.at(0)};
    });
}

// A digest read with its mark last: the mark is trusted only when every transaction that could
// still write was newer than the table's newest version when the writers were looked at.
TLeituraLado Marcada(std::vector<std::int64_t> valores, const TEscritores& escritores)
{
    TLeituraLado leitura;
    leitura.Resumo = std::move(valores);
    leitura.Marca = {leitura.Resumo.front(), leitura.Resumo.back()};
    leitura.Resumo.pop_back();
    const std::int64_t versao = leitura.Marca.Versao;
    leitura.MarcaConfiavel = versao < escritores.Leitor &&
                             (escritores.MaisAntigo == 0 || escritores.MaisAntigo > versao);
    return leitura;
}

} // namespace

// The mark cannot tell a later write when a transaction that may still write the table is not
// newer than the table's newest version. Otherwise any later write shows as a newer version,
// or as another count for a delete.
TLeituraLado LerLadoMarcado(TConexao& conexao, const TTabelaProva& tabela,
                                           TTabelaProva::TLado lado)
{
    const TEscritores escritores = LerEscritores(conexao);
    return EmLeitura(conexao, [&](TConexao& c) {
        return Marcada(LerLinha(c, tabela.SQLResumo(lado, true)), escritores);
    });
}

std::vector<std::optional<TLeituraLado>>
LerLadosMarcados(TConexao& conexao, const std::vector<const TTabelaProva*>& tabelas,
                 TTabelaProva::TLado lado)
{
    if (tabelas.empty())
        return {};
    TEscritores escritores;
    try {
        escritores = LerEscritores(conexao);
    } catch (const EBancoDados&) {
        if (!conexao.Conectado())
            throw;
        return std::vector<std::optional<TLeituraLado>>(tabelas.size());
    }
    std::vector<TLinhaUnida> linhas;
    for (const TTabelaProva* tabela : tabelas)
        linhas.push_back(tabela->LinhaResumo(lado, true));
    return EmLeitura(conexao, [&](TConexao& c) {
        std::vector<std::optional<TLeituraLado>> leituras;
        for (std::optional<std::vector<std::int64_t>>& valores : LerLinhasToleradas(c, linhas))
            leituras.push_back(valores ? std::optional<TLeituraLado>(
                                             Marcada(std::move(*valores), escritores))
                                       : std::nullopt);
        return leituras;
    });
}

TProvaAntecipada::TProvaAntecipada(const TConexao& origem, const TConexao& destino, TAoLer aoLer)
    : FAoLer(std::move(aoLer))
{
    FTarefa = std::async(std::launch::async, [this, perfilOrigem = origem.Perfil(),
                                              bancoOrigem = origem.Banco(),
                                              perfilDestino = destino.Perfil(),
                                              bancoDestino = destino.Banco()] {
        Trabalhar(perfilOrigem, bancoOrigem, perfilDestino, bancoDestino);
    });
}

TProvaAntecipada::~TProvaAntecipada()
{
    FAbandonar.store(true);
    {
        std::lock_guard trava(FTrava);
        FFim = true;
    }
    FAviso.notify_all();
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
        // Every table handed over meanwhile, read together: small tables come many at once.
        std::vector<TTabelaProva> tabelas;
        {
            std::unique_lock trava(FTrava);
            FAviso.wait(trava, [this] { return FFim || !FFila.empty(); });
            if (FAbandonar.load() || FFila.empty())
                return;
            while (!FFila.empty() && tabelas.size() < TabelasPorLeitura) {
                tabelas.push_back(std::move(FFila.front()));
                FFila.pop_front();
            }
        }
        std::vector<const TTabelaProva*> lidas;
        for (const TTabelaProva& tabela : tabelas)
            lidas.push_back(&tabela);
        // One side after the other: the copy beside it keeps the server's other core busy.
        // A value the destination's type cannot hold fails a digest, and a mark that cannot be
        // trusted proves nothing: the proof at the end reads such a table again and names it.
        const auto inicio = std::chrono::steady_clock::now();
        const auto ladosOrigem = LerLadosMarcados(origem, lidas, TLado::Origem);
        const auto ladosDestino = LerLadosMarcados(destino, lidas, TLado::Destino);
        std::int64_t linhas = 0;
        std::map<std::string, TTabelaAntecipada> provadas;
        for (std::size_t t = 0; t < tabelas.size(); ++t) {
            const std::optional<TLeituraLado>& ladoOrigem = ladosOrigem[t];
            const std::optional<TLeituraLado>& ladoDestino = ladosDestino[t];
            if (!ladoOrigem || !ladoDestino || !ladoOrigem->MarcaConfiavel ||
                !ladoDestino->MarcaConfiavel)
                continue;
            linhas += ladoOrigem->Marca.Linhas + ladoDestino->Marca.Linhas;
            TTabelaAntecipada provada;
            provada.Veredito.Tabela = tabelas[t].Nome;
            provada.Veredito.LinhasOrigem = ladoOrigem->Marca.Linhas;
            provada.Veredito.LinhasDestino = ladoDestino->Marca.Linhas;
            provada.Veredito.Igual = ladoOrigem->Resumo == ladoDestino->Resumo;
            provada.Veredito.Antecipada = true;
            provada.Origem = ladoOrigem->Marca;
            provada.Destino = ladoDestino->Marca;
            provadas[tabelas[t].Nome] = std::move(provada);
        }
        if (FAoLer && !provadas.empty())
            FAoLer(linhas,
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count());
        std::lock_guard trava(FTrava);
        for (auto& [nome, provada] : provadas)
            FProvadas[nome] = std::move(provada);
    }
}
