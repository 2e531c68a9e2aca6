#include "PassosTabelas.h"

#include "AcompanhamentoMigracao.h"
#include "ChavePrimaria.h"
#include "Cancelamento.h"
#include "Conexao.h"
#include "ContagemLimitada.h"
#include "ContagemOrigem.h"
#include "CopiaConjunto.h"
#include "CopiaExterna.h"
#include "EnderecoExterno.h"
#include "NomeSql.h"
#include "ProvaMigracao.h"
#include "RegistroChavesPendentes.h"
#include "Utilidades.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>

namespace {

const char* const TabelaVersao = "SCRIPTS";

const char* const SQLTabelas =
    "  select RDB$RELATION_NAME as TABELA\r\n"
    "    from RDB$RELATIONS\r\n"
    "   where RDB$SYSTEM_FLAG = 0\r\n"
    "     and RDB$VIEW_SOURCE is null\r\n"
    "order by 1\r\n";

// One column name per row, in the table's own column order, so that each name can be written
// into the select as it needs to be.
const char* const SQLCamposInicio =
    "select RF.RDB$FIELD_NAME  from RDB$RELATION_FIELDS RF  join RDB$FIELDS FI    on "
    "FI.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE where RF.RDB$RELATION_NAME = ";
const char* const SQLCamposFim =
    "   and FI.RDB$COMPUTED_SOURCE is null   and trim(RF.RDB$FIELD_NAME) <> 'COD_ATUALIZACAO'"
    " order by RF.RDB$FIELD_POSITION";

} // namespace

TPassosTabelas::TPassosTabelas(const TContextoMigracao& contexto)
    : FContexto(contexto),
      FExcecoes{"ANP",
                "ATALHOS_COMANDOS",
                "BANCO",
                "BLOQUEIOS",
                "BLOQUEIOS_ITENS",
                "CARTEIRA",
                "CEST",
                "CEST_NCM",
                "CFOP",
                "CIDADES",
                "CODIGO_SITUACAO_TRIBUTARIA",
                "CST_CSOSN",
                "DRE",
                "ESTADO",
                "IMPOSTO",
                "NCM",
                "PAISES",
                "SERVICOS",
                "SQL_HISTORICO",
                "TERMINAL_CONECTADO",
                "URL_CONSULTA_CTE",
                "URL_CONSULTA_NFCE",
                "VALES_PDV"},
      sqlTabelas(&contexto.ConexaoDestino, SQLTabelas),
      sqlSelectFields(&contexto.ConexaoDestino),
      batMove(contexto.ConexaoOrigem, contexto.ConexaoDestino),
      batMoveReader(batMove.Leitor()),
      batMoveWriter(batMove.Escritor()),
      FIndices(contexto)
{
    batMove.DefinirCancelamento(&contexto.Cancelamento);
}

void TPassosTabelas::DecidirCaminhoCopia()
{
    // A run begins here: nothing an earlier one read or decided holds for it.
    FDecidida = FMantidasDecididas = false;
    TConexao& origem = FContexto.ConexaoOrigem;
    FLeituraExterna =
        EscolherLeituraExterna(FContexto.ConexaoDestino, origem.Perfil(), origem.Banco());
    if (!FLeituraExterna)
        FContexto.Acompanhamento.AdicionarLog(
            "O servidor do DESTINO não abre a ORIGEM; as tabelas serão copiadas por este "
            "programa.");
}

void TPassosTabelas::CarregarTabelas()
{
    TAcompanhamentoMigracao& acompanhamento = FContexto.Acompanhamento;
    acompanhamento.AdicionarLog("Carregando tabelas...");
    acompanhamento.Reiniciar(TBarra::Atual, 1);

    // Read already when the run decided which tables it keeps, before it dropped any key.
    if (!FDecidida)
        LerTabelas();
    FDecidida = false;

    acompanhamento.Avancar(TBarra::Atual);
    acompanhamento.Avancar(TBarra::Total);
}

void TPassosTabelas::LerTabelas()
{
    FTabelas.Limpar();
    FCatalogoOrigem = LerCatalogoRelacoes(FContexto.ConexaoOrigem);
    FCatalogoDestino = LerCatalogoRelacoes(FContexto.ConexaoDestino);
    FChavesOrigem = LerChavesPrimarias(FContexto.ConexaoOrigem);
    FCatalogoLido = true;
    sqlTabelas.Fechar();
    sqlTabelas.Abrir();
    PercorrerDataSet(sqlTabelas, [this] {
        const std::string tabela = sqlTabelas.Campo("TABELA").ComoTexto();
        if (!FExcecoes.Contem(tabela) && tabela != TRegistroChavesPendentes::Tabela)
            FTabelas.Adicionar(tabela);
    });
    sqlTabelas.Fechar();
}

std::set<std::string> TPassosTabelas::DecidirMantidas(const std::vector<TChaveEstrangeira>& chaves)
{
    LerTabelas();
    FChaves = chaves;
    Decidir();
    FDecidida = true;
    FMantidasDecididas = true;
    std::set<std::string> ficam;
    for (const TChaveEstrangeira& chave : chaves)
        if (Intocada(chave.Tabela) && Intocada(chave.TabelaReferenciada))
            ficam.insert(chave.Identidade());
    return ficam;
}

bool TPassosTabelas::Intocada(const std::string& tabela) const
{
    return Mantida(tabela) || !FTabelas.Contem(tabela);
}

void TPassosTabelas::Decidir()
{
    FMantidas.clear();
    if (!FProva)
        return;
    FProva->Reiniciar();
    FMantidas = FProva->TabelasIguais({FTabelas.begin(), FTabelas.end()});
    for (TVereditoTabela& veredito : FMantidas)
        veredito.Mantida = true;
    for (bool mudou = true; mudou;) {
        mudou = false;
        for (const TChaveEstrangeira& chave : FChaves) {
            if (chave.Tabela == chave.TabelaReferenciada || !Mantida(chave.Tabela) ||
                Mantida(chave.TabelaReferenciada) || !FTabelas.Contem(chave.TabelaReferenciada))
                continue;
            FMantidas.erase(std::find_if(FMantidas.begin(), FMantidas.end(),
                                         [&chave](const TVereditoTabela& veredito) {
                                             return veredito.Tabela == chave.Tabela;
                                         }));
            mudou = true;
        }
    }
}

void TPassosTabelas::ImportarTabelas()
{
    TAcompanhamentoMigracao& acompanhamento = FContexto.Acompanhamento;
    FResumo.Limpar();
    FResumo.Iniciar();
    if (!FMantidasDecididas)
        Decidir();
    FMantidasDecididas = false;

    std::vector<std::string> recarregadas;
    for (const std::string& tabela : FTabelas)
        if (!Mantida(tabela))
            recarregadas.push_back(tabela);
    if (FProva)
        FProva->DefinirIndicesAtivos(TPassosIndices::Ativos(FContexto.ConexaoDestino));
    FPequenas = FLinhasTabelaPequena < 0 ? std::map<std::string, std::int64_t>{}
                                         : ContarAte(FContexto.ConexaoOrigem, recarregadas,
                                                     FLinhasTabelaPequena);
    std::vector<std::string> grandes;
    std::vector<std::string> pequenas;
    for (const std::string& tabela : recarregadas)
        (FPequenas.count(tabela) ? pequenas : grandes).push_back(tabela);
    FIndices.Desativar(grandes, pequenas);

    acompanhamento.Reiniciar(TBarra::Atual, FTabelas.Quantidade());
    for (const std::string& tabela : FTabelas) {
        if (Mantida(tabela))
            acompanhamento.AdicionarLog("Mantendo tabela igual à da ORIGEM... " + tabela);
        else
            LimparTabela(tabela);
        acompanhamento.Avancar(TBarra::Atual);
    }

    std::vector<std::string> copiadas;
    for (const std::string& tabela : FTabelas)
        if (!Mantida(tabela))
            copiadas.push_back(tabela);
    TContagemOrigem contagem(FContexto.ConexaoOrigem, std::move(copiadas), acompanhamento);
    struct TEsquecerContagem {
        TContagemOrigem*& Contagem;
        ~TEsquecerContagem() { Contagem = nullptr; }
    } esquecer{FContagem};
    FContagem = &contagem;
    std::vector<std::string> tabelasChaves;
    for (const TChaveEstrangeira& chave : FChaves)
        if (!Intocada(chave.Tabela) || !Intocada(chave.TabelaReferenciada))
            tabelasChaves.push_back(chave.Tabela);
    acompanhamento.DefinirTabelasChaves(std::move(tabelasChaves));
    std::optional<TProvaAntecipada> antecipada;
    if (FProva)
        antecipada.emplace(FContexto.ConexaoOrigem, FContexto.ConexaoDestino,
                           [&acompanhamento](std::int64_t linhas, double segundos) {
                               acompanhamento.RegistrarConferencia(linhas, segundos);
                           });
    struct TEsquecerAntecipada {
        TProvaAntecipada*& Antecipada;
        ~TEsquecerAntecipada() { Antecipada = nullptr; }
    } esquecerAntecipada{FAntecipada};
    FAntecipada = antecipada ? &*antecipada : nullptr;
    acompanhamento.Reiniciar(TBarra::Atual, FTabelas.Quantidade());
    // A set gathers the tables that follow one another in the run's order, with the kept ones
    // between them: a table copied on its own ends the set before it, and the kept tables are
    // summed up in their place, so that the log, the summary and the bar keep the run's order.
    std::vector<std::string> conjunto;
    std::int64_t tabelasConjunto = 0;
    std::int64_t linhasConjunto = 0;
    const auto fecharConjunto = [&] {
        if (!conjunto.empty())
            ImportarConjunto(conjunto);
        conjunto.clear();
        tabelasConjunto = linhasConjunto = 0;
    };
    for (const std::string& tabela : FTabelas) {
        if (Mantida(tabela)) {
            if (conjunto.empty()) {
                RegistrarMantida(tabela);
                acompanhamento.Avancar(TBarra::Atual);
            } else {
                conjunto.push_back(tabela);
            }
        } else if (EmConjunto(tabela)) {
            const std::int64_t linhas = FPequenas.at(tabela);
            if (tabelasConjunto == static_cast<std::int64_t>(TabelasPorConjunto) ||
                linhasConjunto + linhas > LinhasPorConjunto)
                fecharConjunto();
            conjunto.push_back(tabela);
            ++tabelasConjunto;
            linhasConjunto += linhas;
        } else {
            fecharConjunto();
            ImportarTabela(tabela);
            AposCopia(tabela);
            acompanhamento.Avancar(TBarra::Atual);
        }
    }
    fecharConjunto();
    contagem.Concluir();
    if (antecipada) {
        // The last tables' digests may still be read: the display names that wait.
        acompanhamento.DefinirFase(TFaseExecucao::ConferenciaCopia);
        acompanhamento.DefinirAtividade("Conferindo as últimas tabelas copiadas...");
        std::string interrupcao;
        FProva->DefinirAntecipadas(antecipada->Concluir(interrupcao));
        if (!interrupcao.empty())
            acompanhamento.AdicionarLog("Conferência durante a cópia interrompida: " +
                                        interrupcao +
                                        " As tabelas restantes serão conferidas no final.");
    }
    FIndices.Concluir();

    acompanhamento.AdicionarLog("Tabelas importadas: " + std::to_string(FTabelas.Quantidade()) +
                                ".");
    acompanhamento.Avancar(TBarra::Total);
}

void TPassosTabelas::AposCopia(const std::string& tabela)
{
    FIndices.Ativar(tabela);
    if (FAntecipada)
        FAntecipada->Provar(FProva->Tabela(tabela));
}

bool TPassosTabelas::EmConjunto(const std::string& tabela) const
{
    if (!FLeituraExterna || tabela == TabelaVersao || !FPequenas.count(tabela) || !FCatalogoLido)
        return false;
    const auto destino = FCatalogoDestino.find(tabela);
    if (destino == FCatalogoDestino.end() || destino->second.Visao)
        return false;
    // What takes a table the client's way when it goes on its own takes it so here too.
    const auto chave = FChavesOrigem.find(tabela);
    if (chave == FChavesOrigem.end() || chave->second.Descendente)
        return false;
    for (const std::string& coluna : chave->second.Colunas) {
        const TColunaCatalogo* copiada = destino->second.Coluna(coluna);
        if (!copiada || !copiada->Copiada())
            return false;
    }
    if (FLeituraExterna->SemRede)
        return true;
    const auto origem = FCatalogoOrigem.find(tabela);
    for (const TColunaCatalogo& coluna : destino->second.Colunas) {
        if (!coluna.Copiada())
            continue;
        const TColunaCatalogo* lida =
            origem == FCatalogoOrigem.end() ? nullptr : origem->second.Coluna(coluna.Nome);
        if (coluna.Tipo == 261 || (lida && lida->Tipo == 261))
            return false;
    }
    return true;
}

// The tables in the run's order, the kept ones among them only summed up in their place.
void TPassosTabelas::ImportarConjunto(const std::vector<std::string>& tabelas)
{
    TAcompanhamentoMigracao& acompanhamento = FContexto.Acompanhamento;
    FContexto.Cancelamento.Verificar();
    std::vector<TTabelaConjunto> conjunto;
    std::int64_t previstas = 0;
    for (const std::string& tabela : tabelas) {
        if (Mantida(tabela))
            continue;
        TTabelaConjunto item{tabela, {}};
        for (const TColunaCatalogo& coluna : FCatalogoDestino.at(tabela).Colunas)
            if (coluna.Copiada())
                item.Colunas.push_back(coluna.Nome);
        conjunto.push_back(std::move(item));
        previstas += FPequenas.at(tabela);
    }
    // A set too long for one statement goes in halves.
    if (conjunto.size() > 1 &&
        TCopiaConjunto::Texto(conjunto).size() > TCopiaConjunto::TamanhoMaximo) {
        const auto meio = tabelas.begin() + static_cast<std::ptrdiff_t>(tabelas.size() / 2);
        ImportarConjunto({tabelas.begin(), meio});
        ImportarConjunto({meio, tabelas.end()});
        return;
    }
    if (conjunto.empty()) {
        for (const std::string& tabela : tabelas) {
            RegistrarMantida(tabela);
            acompanhamento.Avancar(TBarra::Atual);
        }
        return;
    }
    const auto registrarMantida = [&](const std::string& tabela) {
        RegistrarMantida(tabela);
        acompanhamento.Avancar(TBarra::Atual);
    };
    acompanhamento.IniciarTabela(conjunto.size() == 1 ? conjunto.front().Tabela
                                                      : conjunto.front().Tabela + " a " +
                                                            conjunto.back().Tabela,
                                 previstas);
    const auto inicio = std::chrono::steady_clock::now();
    std::vector<std::int64_t> linhas;
    try {
        TCopiaConjunto copia(FContexto.ConexaoDestino, *FLeituraExterna,
                             FContexto.ConexaoOrigem.Perfil());
        linhas = copia.Executar(conjunto);
    } catch (const EBancoDados&) {
        if (!FContexto.ConexaoDestino.Conectado())
            throw;
        acompanhamento.ConcluirTabela();
        for (const std::string& tabela : tabelas) {
            if (Mantida(tabela)) {
                registrarMantida(tabela);
                continue;
            }
            ImportarTabela(tabela);
            AposCopia(tabela);
            acompanhamento.Avancar(TBarra::Atual);
        }
        return;
    }
    const std::chrono::duration<double> decorrido = std::chrono::steady_clock::now() - inicio;
    std::int64_t escritas = 0;
    for (const std::int64_t n : linhas)
        escritas += n;
    const double porSegundo =
        decorrido.count() > 0 ? static_cast<double>(escritas) / decorrido.count() : 0.0;
    acompanhamento.ProgressoTabela(escritas, porSegundo);
    acompanhamento.ConcluirTabela();
    // The set's time is shared among its tables by their rows, each counting one for the
    // statements around it.
    const double porParte =
        decorrido.count() /
        static_cast<double>(escritas + static_cast<std::int64_t>(conjunto.size()));
    std::size_t t = 0;
    for (const std::string& tabela : tabelas) {
        if (Mantida(tabela)) {
            registrarMantida(tabela);
            continue;
        }
        acompanhamento.AdicionarLog("Importando tabela... " + tabela);
        acompanhamento.Relatorio().ProgressoCopia(tabela, linhas[t], porSegundo);
        FResumo.Registrar({tabela, linhas[t], porParte * static_cast<double>(linhas[t] + 1),
                           TCaminhoResumo::Servidor});
        AposCopia(tabela);
        acompanhamento.Avancar(TBarra::Atual);
        ++t;
    }
}

bool TPassosTabelas::Mantida(const std::string& tabela) const
{
    for (const TVereditoTabela& veredito : FMantidas)
        if (veredito.Tabela == tabela)
            return true;
    return false;
}

void TPassosTabelas::RegistrarMantida(const std::string& tabela)
{
    for (const TVereditoTabela& veredito : FMantidas)
        if (veredito.Tabela == tabela)
            FResumo.Registrar({tabela, veredito.LinhasDestino, 0, TCaminhoResumo::Mantida});
}

void TPassosTabelas::LimparTabela(const std::string& tabela)
{
    FContexto.Cancelamento.Verificar();
    FContexto.Acompanhamento.AdicionarLog("Limpando tabela... " + tabela);
    if (tabela != TabelaVersao)
        FContexto.ConexaoDestino.Executar("delete FROM " + NomeSql(tabela));
}

std::string TPassosTabelas::GetSQLSelect(const std::string& tabela)
{
    if (FCatalogoLido)
        if (const auto relacao = FCatalogoDestino.find(tabela); relacao != FCatalogoDestino.end()) {
            std::string campos;
            for (const TColunaCatalogo& coluna : relacao->second.Colunas)
                if (coluna.Copiada())
                    campos += (campos.empty() ? "" : ",") + NomeSql(coluna.Nome);
            return "select " + campos + " from " + NomeSql(tabela);
        }
    sqlSelectFields.Fechar();
    sqlSelectFields.DefinirSQL(SQLCamposInicio + LiteralSql(tabela) + SQLCamposFim);
    sqlSelectFields.Abrir();
    std::string campos;
    PercorrerDataSet(sqlSelectFields, [&campos](TConsulta& consulta) {
        if (!campos.empty())
            campos += ',';
        campos += NomeSql(consulta.Campo(0).ComoTexto());
    });
    sqlSelectFields.Fechar();
    return "select " + campos + " from " + NomeSql(tabela);
}

void TPassosTabelas::ImportarTabela(const std::string& tabela)
{
    FContexto.Cancelamento.Verificar();
    FContexto.Acompanhamento.AdicionarLog("Importando tabela... " + tabela);
    const std::string sql = GetSQLSelect(tabela);
    batMoveReader.DefinirSQLLeitura(sql);
    batMoveWriter.DefinirSQLLeitura(sql);

    TAcompanhamentoMigracao& acompanhamento = FContexto.Acompanhamento;
    IRelatorioMigracao& relatorio = acompanhamento.Relatorio();
    acompanhamento.IniciarTabela(tabela, FContagem ? FContagem->Linhas(tabela) : -1);
    const auto inicio = std::chrono::steady_clock::now();
    std::int64_t escritas = 0;
    TCopiaExterna copia(batMove);
    if (FLeituraExterna)
        copia.DefinirLeituraExterna(*FLeituraExterna);
    copia.DefinirCancelamento(&FContexto.Cancelamento);
    copia.DefinirObservadorProgresso([&acompanhamento, &relatorio, &tabela, &escritas,
                                      inicio](std::int64_t linhas) {
        escritas = linhas;
        const std::chrono::duration<double> decorrido = std::chrono::steady_clock::now() - inicio;
        const double porSegundo =
            decorrido.count() > 0 ? static_cast<double>(linhas) / decorrido.count() : 0.0;
        acompanhamento.ProgressoTabela(linhas, porSegundo);
        relatorio.ProgressoCopia(tabela, linhas, porSegundo);
    });

    // A table the copy fails on is summed up too, with the rows it had committed.
    const bool pelaCopiaExterna = FLeituraExterna && tabela != TabelaVersao;
    const auto registrar = [&](bool interrompida) {
        const std::chrono::duration<double> decorrido = std::chrono::steady_clock::now() - inicio;
        const bool servidor = pelaCopiaExterna && copia.Caminho() == TCaminhoCopia::Servidor;
        FResumo.Registrar({tabela, escritas, decorrido.count(),
                           servidor ? TCaminhoResumo::Servidor : TCaminhoResumo::Cliente,
                           TConferenciaResumo::NaoConferida, interrompida});
    };
    try {
        if (pelaCopiaExterna)
            escritas = copia.Executar();
        else if (tabela != TabelaVersao)
            escritas = batMove.Executar();
        else
            escritas = CopiarTabelaVersao(tabela);
    } catch (...) {
        // The version table's rows go in one transaction, which the failure rolled back.
        if (tabela == TabelaVersao)
            escritas = 0;
        registrar(true);
        throw;
    }
    acompanhamento.ConcluirTabela();
    registrar(false);
}

std::int64_t TPassosTabelas::CopiarTabelaVersao(const std::string& tabela)
{
    // The version table takes the client's way: the row copy commits the transaction it finds
    // open together with its rows, and rolls it back when it fails.
    TConexao& destino = FContexto.ConexaoDestino;
    destino.IniciarTransacao();
    try {
        destino.Executar("delete FROM " + NomeSql(tabela));
    } catch (...) {
        // The delete's own failure is what the caller must see; a rollback that also fails
        // (the server is gone, say) has nothing to add to it.
        try {
            destino.Rollback();
        } catch (const EBancoDados&) {
        }
        throw;
    }
    return batMove.Executar();
}
