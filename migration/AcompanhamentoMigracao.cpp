/*
 * Records a command's progress for the displays. Log lines go to the report and to the command's
 * log file. The two bars are kept in atomics and mirrored to the report. A mutex-guarded clock
 * turns tables, phases and proof batches into the elapsed times, copied rows and time-left
 * estimate that Situacao hands to any thread. The file starts only after AnunciarComando, followed
 * by LimparLog or a refusal. EncerrarComando closes it and remembers where it went.
 */
#include "AcompanhamentoMigracao.h"

#include <algorithm>
#include <locale.h>

namespace {

// The user's time format, whatever the process's global locale: a library must not depend on
// its host having called setlocale, nor change it. An environment naming a locale that is not
// installed falls back to the C locale's "%X", which reads the same as pt_BR's.
locale_t LocaleHora()
{
    // Created once, on the first call, and kept for the rest of the process; the empty name takes
    // LC_TIME from the environment.
    static const locale_t local = [] {
        locale_t l = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
        return l ? l : newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
    }();
    return local;
}

} // namespace

std::string TAcompanhamentoMigracao::FormatarLinha(std::time_t instante, const std::string& texto)
{
    std::tm partes{};
    localtime_r(&instante, &partes);
    char hora[64];
    // strftime_l returns 0 when the time does not fit the buffer, which leaves the line as " - "
    // and the text.
    const std::size_t tamanho = strftime_l(hora, sizeof hora, "%X", &partes, LocaleHora());
    return std::string(hora, tamanho) + " - " + texto;
}

void TAcompanhamentoMigracao::AdicionarLog(const std::string& Texto)
{
    // The text becomes the current activity, restarting its timer, before its line is recorded.
    DefinirAtividade(Texto);
    Registrar(FormatarLinha(std::time(nullptr), Texto));
}

// A refused command's lines stay out of the displays' log, which keeps the last run's.
void TAcompanhamentoMigracao::Registrar(const std::string& linha)
{
    if (FRecusado)
        FRelatorio.AcrescentarLinhaRecusa(linha);
    else
        FRelatorio.AcrescentarLinhaLog(linha);
    // The file receives the line whichever report list took it.
    FArquivoLog.Escrever(linha);
}

void TAcompanhamentoMigracao::LimparLog()
{
    FRelatorio.LimparLog();
    IniciarArquivoLog();
}

void TAcompanhamentoMigracao::IniciarArquivoLog()
{
    // Starts the file at most once per announced command: a later LimparLog in the same command
    // does not restart it, and with no command announced nothing starts.
    if (FComandoAnunciado && !FLogIniciado) {
        FLogIniciado = true;
        FArquivoLog.Iniciar(FComando, FOrigem, FDestino);
    }
}

void TAcompanhamentoMigracao::Recusar(const std::string& mensagem)
{
    RegistrarRecusa(mensagem);
    FRelatorio.Abandonar(mensagem, true);
}

void TAcompanhamentoMigracao::RegistrarRecusa(const std::string& mensagem)
{
    // Set before the line is recorded, so that Registrar sends it to the refusal lines.
    FRecusado = true;
    IniciarArquivoLog();
    Registrar(FormatarLinha(std::time(nullptr), mensagem));
}

void TAcompanhamentoMigracao::AnunciarComando(TArquivoLog::TComando comando,
                                              const std::string& origem,
                                              const std::string& destino)
{
    FComandoAnunciado = true;
    // Clearing these lets the next LimparLog or refusal start a fresh file for this command.
    FLogIniciado = false;
    FRecusado = false;
    FComando = comando;
    FOrigem = origem;
    FDestino = destino;
}

void TAcompanhamentoMigracao::EncerrarComando()
{
    // A command that ended before its log started keeps no file.
    const bool iniciado = FLogIniciado;
    // The closing line below is still written to the file, because Encerrar closes it only
    // afterwards.
    FComandoAnunciado = FLogIniciado = false;
    if (iniciado) {
        const bool gravado = FArquivoLog.Falha().empty();
        if (gravado)
            AdicionarLog("Log gravado em " + FArquivoLog.Caminho() + ".");
        else
            AdicionarLog("O log não pôde ser gravado: " + FArquivoLog.Falha() + ".");
        FArquivoLog.Encerrar();
        std::lock_guard trava(FTrava);
        // Under the lock because UltimoArquivoLog may be read from another thread; empty when
        // writing failed.
        FUltimoArquivoLog = gravado ? FArquivoLog.Caminho() : std::string();
    }
    // Lines after the command go to the ordinary log again.
    FRecusado = false;
}

std::string TAcompanhamentoMigracao::UltimoArquivoLog() const
{
    std::lock_guard trava(FTrava);
    return FUltimoArquivoLog;
}

void TAcompanhamentoMigracao::AdicionarResultado(const std::string& Texto, bool falha)
{
    AdicionarLog(Texto);
    FRelatorio.MostrarResultado(Texto, falha);
}

namespace {

double Segundos(std::chrono::steady_clock::duration duracao)
{
    return std::chrono::duration<double>(duracao).count();
}

} // namespace

void TAcompanhamentoMigracao::IniciarCronometro()
{
    std::lock_guard trava(FTrava);
    // The whole situation is reset, and every clock starts from the same instant.
    FSituacao = {};
    FSituacao.EmExecucao = true;
    FInicio = FInicioAtividade = TRelogio::now();
    FSegundosTabelasConcluidas = 0;
    FLinhasTabelasConcluidas = 0;
    FFase = TFaseExecucao::Preparacao;
    FInicioFase = FInicio;
    FLinhasTabelas.clear();
    FTabelasChaves.clear();
    FLinhasConferidas = 0;
    FSegundosConferencia = 0;
    FUltimaConferencia = FInicio;
}

void TAcompanhamentoMigracao::ZerarCronometro()
{
    std::lock_guard trava(FTrava);
    FSituacao = {};
}

void TAcompanhamentoMigracao::PararCronometro()
{
    std::lock_guard trava(FTrava);
    // Frozen here: once EmExecucao is false, Situacao returns the stored values unchanged.
    FSituacao.Decorrido = Segundos(TRelogio::now() - FInicio);
    FSituacao.EmExecucao = false;
    FSituacao.Tabela.clear();
}

void TAcompanhamentoMigracao::DefinirAtividade(const std::string& atividade)
{
    std::lock_guard trava(FTrava);
    FSituacao.Atividade = atividade;
    FInicioAtividade = TRelogio::now();
}

void TAcompanhamentoMigracao::DefinirLinhasTotais(std::int64_t linhas)
{
    std::lock_guard trava(FTrava);
    FSituacao.LinhasTotais = linhas;
}

void TAcompanhamentoMigracao::IniciarTabela(const std::string& tabela, std::int64_t total)
{
    std::lock_guard trava(FTrava);
    FSituacao.Tabela = tabela;
    FSituacao.TotalTabela = total;
    FSituacao.Linhas = 0;
    FSituacao.LinhasPorSegundo = 0;
    FInicioTabela = TRelogio::now();
}

void TAcompanhamentoMigracao::ProgressoTabela(std::int64_t linhas, double linhasPorSegundo)
{
    std::lock_guard trava(FTrava);
    FSituacao.Linhas = linhas;
    FSituacao.LinhasPorSegundo = linhasPorSegundo;
}

void TAcompanhamentoMigracao::ConcluirTabela()
{
    std::lock_guard trava(FTrava);
    FSegundosTabelasConcluidas += Segundos(TRelogio::now() - FInicioTabela);
    // With the count unknown (-1) and 980 rows copied, 980 is added; with a count of 1000 and 980
    // copied, 1000 is added.
    FLinhasTabelasConcluidas += std::max(FSituacao.Linhas, FSituacao.TotalTabela);
    FSituacao.Tabela.clear();
}

void TAcompanhamentoMigracao::DefinirFase(TFaseExecucao fase)
{
    std::lock_guard trava(FTrava);
    FFase = fase;
    FInicioFase = TRelogio::now();
}

void TAcompanhamentoMigracao::RegistrarLinhasTabela(const std::string& tabela, std::int64_t linhas)
{
    std::lock_guard trava(FTrava);
    FLinhasTabelas[tabela] = linhas;
    // The source is counted beside the copy, which may reach a table before its count: the
    // count, once it arrives, is what that table's bar measures.
    if (FSituacao.Tabela == tabela && FSituacao.TotalTabela < 0)
        FSituacao.TotalTabela = linhas;
}

std::int64_t TAcompanhamentoMigracao::LinhasTabela(const std::string& tabela) const
{
    std::lock_guard trava(FTrava);
    const auto achada = FLinhasTabelas.find(tabela);
    // -1 marks a table the source count has not reached.
    return achada == FLinhasTabelas.end() ? -1 : achada->second;
}

void TAcompanhamentoMigracao::DefinirTabelasChaves(std::vector<std::string> tabelas)
{
    std::lock_guard trava(FTrava);
    FTabelasChaves = std::move(tabelas);
}

void TAcompanhamentoMigracao::RegistrarConferencia(std::int64_t linhas, double segundos)
{
    std::lock_guard trava(FTrava);
    FLinhasConferidas += linhas;
    FSegundosConferencia += segundos;
    FUltimaConferencia = TRelogio::now();
}

TSituacaoExecucao TAcompanhamentoMigracao::Situacao() const
{
    std::lock_guard trava(FTrava);
    TSituacaoExecucao situacao = FSituacao;
    if (!situacao.EmExecucao)
        return situacao;
    const TRelogio::time_point agora = TRelogio::now();
    situacao.Decorrido = Segundos(agora - FInicio);
    situacao.DecorridoAtividade = Segundos(agora - FInicioAtividade);
    // The current table's rows count only while it is under way; ConcluirTabela folds them into
    // the totals and clears Tabela, so they are never counted twice.
    situacao.LinhasCopiadas = FLinhasTabelasConcluidas + (situacao.Tabela.empty() ? 0 : situacao.Linhas);
    situacao.SegundosCopia =
        FSegundosTabelasConcluidas + (situacao.Tabela.empty() ? 0 : Segundos(agora - FInicioTabela));

    TMedidasEstimativa medidas;
    medidas.Fase = FFase;
    medidas.DecorridoFase = Segundos(agora - FInicioFase);
    medidas.LinhasTotais = situacao.LinhasTotais;
    medidas.LinhasCopiadas = situacao.LinhasCopiadas;
    medidas.SegundosCopia = situacao.SegundosCopia;
    // A table not counted yet weighs nothing: the count runs ahead of the copy. The keys are
    // created in the order given, one step of the step's bar each.
    const int chavesCriadas = FFase == TFaseExecucao::Chaves ? FAtual.Posicao.load() : 0;
    for (std::size_t chave = 0; chave < FTabelasChaves.size(); ++chave)
        if (const auto linhas = FLinhasTabelas.find(FTabelasChaves[chave]);
            linhas != FLinhasTabelas.end()) {
            medidas.LinhasChaves += linhas->second;
            if (static_cast<int>(chave) < chavesCriadas)
                medidas.LinhasChavesFeitas += linhas->second;
        }
    switch (FFase) {
    case TFaseExecucao::Chaves:
        medidas.DecorridoItem = situacao.DecorridoAtividade;
        break;
    case TFaseExecucao::ConferenciaCopia:
        // The current item is timed from the later of the phase's start and the last proof batch
        // registered.
        medidas.DecorridoItem = Segundos(agora - std::max(FInicioFase, FUltimaConferencia));
        break;
    default:
        medidas.DecorridoItem = medidas.DecorridoFase;
    }
    medidas.LinhasConferidas = FLinhasConferidas;
    medidas.SegundosConferencia = FSegundosConferencia;
    // No estimate reads as -1.
    situacao.Restante = EstimarRestante(medidas).value_or(-1);
    return situacao;
}

void TAcompanhamentoMigracao::DefinirMaximo(TBarra barra, int maximo)
{
    TEstadoBarra& estado = Estado(barra);
    // A negative maximum becomes 0.
    maximo = std::max(maximo, 0);
    // The position comes down first, so that the report never sees it beyond a maximum.
    if (estado.Posicao.load() > maximo) {
        estado.Posicao.store(maximo);
        FRelatorio.DefinirPosicao(barra, maximo);
    }
    estado.Maximo.store(maximo);
    FRelatorio.DefinirMaximo(barra, maximo);
}

void TAcompanhamentoMigracao::DefinirPosicao(TBarra barra, int posicao)
{
    TEstadoBarra& estado = Estado(barra);
    // With a maximum of 10, a position of 12 is stored as 10 and -3 as 0.
    posicao = std::clamp(posicao, 0, estado.Maximo.load());
    estado.Posicao.store(posicao);
    FRelatorio.DefinirPosicao(barra, posicao);
}

void TAcompanhamentoMigracao::Avancar(TBarra barra)
{
    // The clamp in DefinirPosicao keeps a bar at its maximum where it is.
    DefinirPosicao(barra, Posicao(barra) + 1);
}

void TAcompanhamentoMigracao::Reiniciar(TBarra barra, int maximo)
{
    // The position goes to 0 first, so it never exceeds the new maximum, however small.
    DefinirPosicao(barra, 0);
    DefinirMaximo(barra, maximo);
}
