#include "frmPrincipal.h"

#include "Ancoras.h"
#include "Aplicacao.h"
#include "BarraProgresso.h"
#include "BotaoIniciarParar.h"
#include "BotaoPasta.h"
#include "CaixaMensagem.h"
#include "CaminhosLembrados.h"
#include "ConfirmacaoImportacao.h"
#include "Dialog.h"
#include "ErroBancoDados.h"
#include "FormatoNumero.h"
#include "LinhaResultado.h"
#include "MenuLog.h"
#include "Migracao.h"
#include "PainelProgresso.h"
#include "RegistroChavesPendentes.h"
#include "PonteiroOcupado.h"
#include "SeguimentoLog.h"
#include "SeletorArquivo.h"
#include "TabelaResumo.h"
#include "VereditoVerificacao.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTabBar>
#include <QTextDocument>
#include <QThread>
#include <QToolButton>
#include <QtMath>

#include <cmath>

namespace {

constexpr QSize CTamanhoCliente(959, 701);
constexpr QRect CRetanguloLog(16, 133, 931, 507);
// The smallest client area still leaves a path readable in each box, the Start button beside
// them and this many lines of the log in view.
constexpr int CLarguraMinima = 480;
constexpr int CLinhasLogVisiveis = 5;
// The tabs of the log and the summary, and the result line beside them, in the free band
// between the destination's box and the log.
constexpr QRect CRetanguloVistas(16, 110, 160, 23);
constexpr QRect CRetanguloResultado(184, 113, 763, 17);
enum { CVistaLog, CVistaResumo };

QFont FonteLog()
{
    QFont fonte;
    fonte.setFamilies({QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"),
                       QStringLiteral("Liberation Mono")});
    fonte.setStyleHint(QFont::TypeWriter);
    fonte.setFixedPitch(true);
    fonte.setPointSize(12);
    return fonte;
}

QFont FonteJanela()
{
    QFont fonte;
    fonte.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    fonte.setPointSize(8);
    return fonte;
}

// A path box says what it is for while empty, and its whole path once filled, for a path
// longer than the box; its folder button says how to reach it from the keyboard.
void Dica(QLineEdit* AEdit, const QString& AFuncao)
{
    AEdit->setPlaceholderText(AFuncao + QStringLiteral(": Enter ou F4 escolhe o arquivo"));
    const auto atualizar = [AEdit, AFuncao] {
        AEdit->setToolTip(AEdit->text().isEmpty() ? AFuncao : AEdit->text());
    };
    QObject::connect(AEdit, &QLineEdit::textChanged, AEdit, atualizar);
    atualizar();
    for (QToolButton* botao : AEdit->findChildren<QToolButton*>())
        botao->setToolTip(QStringLiteral("Escolher o arquivo (Enter, Espaço ou F4)"));
}

// Labels fit their text, whatever font stands in for the window's own.
QRect RetanguloRotulo(QLabel* ARotulo, QPoint AOrigem)
{
    return QRect(AOrigem, ARotulo->sizeHint());
}

QString Texto(const std::string& ATexto)
{
    return QString::fromStdString(ATexto);
}

} // namespace

TfrmPrincipal::TfrmPrincipal(QWidget* AParent) : QMainWindow(AParent)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    CriarComponentes();
    // The tool opens on the pair it was left with, when both files are still there to see.
    edtArquivoOrigem->setText(TCaminhosLembrados::Ler(TCaminhosLembrados::TPapel::Origem));
    edtArquivoDestino->setText(TCaminhosLembrados::Ler(TCaminhosLembrados::TPapel::Destino));
    FPonteiroOcupado = new TPonteiroOcupado(this);
    FMigracao = std::make_unique<TMigracao>(static_cast<IRelatorioMigracao&>(*this));
    FPainelProgresso = new TPainelProgresso(pgbTotal, pgbAtual, [this] { return FMigracao->Situacao(); }, this);
}

// A window destroyed while a run is still under way (the process is ending) stops the run at
// its next safe point and waits for it; what the run still reports is dropped, the end of the
// run included. The queued calls are delivered meanwhile so that a run waiting for a message
// to be seen is let go.
TfrmPrincipal::~TfrmPrincipal()
{
    FEncerrando = true;
    if (FExecucao) {
        FMigracao->SolicitarParada();
        while (!FExecucao->wait(QDeadlineTimer(20)))
            QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

void TfrmPrincipal::CriarComponentes()
{
    setWindowTitle(QStringLiteral("Vorel NewDatabase (Importação para um banco de dados Vorel novo/limpo)"));
    setFont(FonteJanela());

    auto* cliente = new QWidget(this);
    cliente->setObjectName(QStringLiteral("pnlCliente"));
    setCentralWidget(cliente);
    cliente->resize(CTamanhoCliente);
    FAncoras = new TAncoras(cliente, CTamanhoCliente);
    using A = TAncoras;

    ImageList1 << QPixmap(QStringLiteral(":/vorel/janela/PASTA_ABERTA_16"));

    Label1 = new QLabel(QStringLiteral("Banco de dados de ORIGEM"), cliente);
    Label1->setObjectName(QStringLiteral("Label1"));
    FAncoras->Adicionar(Label1, RetanguloRotulo(Label1, QPoint(16, 16)), A::akLeft | A::akTop);

    edtArquivoOrigem = new QLineEdit(cliente);
    edtArquivoOrigem->setObjectName(QStringLiteral("edtArquivoOrigem"));
    edtArquivoOrigem->setReadOnly(true);
    edtArquivoOrigem->installEventFilter(this);
    FBotaoOrigem = new QAction(QIcon(ImageList1.first()), QString(), edtArquivoOrigem);
    FBotaoOrigem->setObjectName(QStringLiteral("edtArquivoOrigemRightButton"));
    connect(FBotaoOrigem, &QAction::triggered, this, &TfrmPrincipal::edtArquivoOrigemRightButtonClick);
    btnPastaOrigem = new TBotaoPasta(edtArquivoOrigem, FBotaoOrigem);
    btnPastaOrigem->setObjectName(QStringLiteral("btnPastaOrigem"));
    Dica(edtArquivoOrigem, QStringLiteral("O banco de dados com os dados a copiar"));
    FAncoras->Adicionar(edtArquivoOrigem, QRect(16, 35, 836, 21), A::akLeft | A::akTop | A::akRight);

    Label2 = new QLabel(QStringLiteral("Banco de dados de DESTINO"), cliente);
    Label2->setObjectName(QStringLiteral("Label2"));
    FAncoras->Adicionar(Label2, RetanguloRotulo(Label2, QPoint(16, 64)), A::akLeft | A::akTop);

    edtArquivoDestino = new QLineEdit(cliente);
    edtArquivoDestino->setObjectName(QStringLiteral("edtArquivoDestino"));
    edtArquivoDestino->setReadOnly(true);
    edtArquivoDestino->installEventFilter(this);
    FBotaoDestino = new QAction(QIcon(ImageList1.first()), QString(), edtArquivoDestino);
    FBotaoDestino->setObjectName(QStringLiteral("edtArquivoDestinoRightButton"));
    connect(FBotaoDestino, &QAction::triggered, this, &TfrmPrincipal::edtArquivoDestinoRightButtonClick);
    btnPastaDestino = new TBotaoPasta(edtArquivoDestino, FBotaoDestino);
    btnPastaDestino->setObjectName(QStringLiteral("btnPastaDestino"));
    Dica(edtArquivoDestino, QStringLiteral("O banco de dados novo/limpo que recebe os dados"));
    FAncoras->Adicionar(edtArquivoDestino, QRect(16, 83, 836, 21), A::akLeft | A::akTop | A::akRight);

    btnIniciar = new QPushButton(QStringLiteral("Iniciar"), cliente);
    btnIniciar->setObjectName(QStringLiteral("btnIniciar"));
    FBotaoIniciarParar = new TBotaoIniciarParar(
        btnIniciar, [this] { btnIniciarClick(); }, [this] { btnPararClick(); });
    btnIniciar->installEventFilter(this);
    btnIniciar->setToolTip(QStringLiteral("Copia os dados da ORIGEM para o DESTINO, depois de perguntar. Durante "
                                          "a importação, interrompe-a."));
    FAncoras->Adicionar(btnIniciar, QRect(872, 81, 75, 25), A::akTop | A::akRight);

    // The check of the pair, in the free space right of the source box, above "Iniciar".
    btnVerificar = new QPushButton(QStringLiteral("Verificar"), cliente);
    btnVerificar->setObjectName(QStringLiteral("btnVerificar"));
    connect(btnVerificar, &QPushButton::clicked, this, &TfrmPrincipal::btnVerificarClick);
    btnVerificar->installEventFilter(this);
    btnVerificar->setToolTip(QStringLiteral("Confere os dois bancos de dados sem alterar nada e lista no log o "
                                            "que faria a importação falhar ou perder dados."));
    FAncoras->Adicionar(btnVerificar, QRect(872, 33, 75, 25), A::akTop | A::akRight);

    memInfo = new QPlainTextEdit(cliente);
    memInfo->setObjectName(QStringLiteral("memInfo"));
    memInfo->setReadOnly(true);
    memInfo->setFocusPolicy(Qt::StrongFocus);
    memInfo->setFont(FonteLog());
    FMenuLog = new TMenuLog(memInfo);
    FMenuLog->DefinirNomeProposto([this] {
        return QFileInfo(QString::fromStdString(FMigracao->ArquivoLogUltimoComando())).fileName();
    });
    FSeguimentoLog = new TSeguimentoLog(memInfo);
    FCorPadraoLog = memInfo->palette().color(QPalette::Text);
    FAncoras->Adicionar(memInfo, CRetanguloLog, A::akLeft | A::akTop | A::akRight | A::akBottom);
    const int alturaLogMinima = CLinhasLogVisiveis * QFontMetrics(memInfo->font()).lineSpacing() +
                                2 * (memInfo->frameWidth() + qCeil(memInfo->document()->documentMargin()));
    cliente->setMinimumSize(CLarguraMinima, CTamanhoCliente.height() - CRetanguloLog.height() + alturaLogMinima);

    grdResumo = new TTabelaResumo(cliente);
    grdResumo->hide();
    FAncoras->Adicionar(grdResumo, CRetanguloLog, A::akLeft | A::akTop | A::akRight | A::akBottom);

    tabVista = new QTabBar(cliente);
    tabVista->setObjectName(QStringLiteral("tabVista"));
    tabVista->addTab(QStringLiteral("Log"));
    tabVista->addTab(QStringLiteral("Resumo"));
    tabVista->setTabEnabled(CVistaResumo, false);
    tabVista->setDrawBase(false);
    tabVista->setFocusPolicy(Qt::TabFocus);
    tabVista->setToolTip(QStringLiteral("Ctrl+Tab alterna entre o log e o resumo da última importação."));
    connect(tabVista, &QTabBar::currentChanged, this, &TfrmPrincipal::MostrarVista);
    FAncoras->Adicionar(tabVista, CRetanguloVistas, A::akLeft | A::akTop);

    lblResultado = new TLinhaResultado(cliente);
    lblResultado->setObjectName(QStringLiteral("lblResultado"));
    FAncoras->Adicionar(lblResultado, CRetanguloResultado, A::akLeft | A::akTop | A::akRight);

    pgbTotal = new TBarraProgresso(cliente);
    pgbTotal->setObjectName(QStringLiteral("pgbTotal"));
    FAncoras->Adicionar(pgbTotal, QRect(16, 646, 931, 17), A::akLeft | A::akRight | A::akBottom);

    pgbAtual = new TBarraProgresso(cliente);
    pgbAtual->setObjectName(QStringLiteral("pgbAtual"));
    FAncoras->Adicionar(pgbAtual, QRect(16, 670, 931, 17), A::akLeft | A::akRight | A::akBottom);

    // The keyboard goes as the eye reads: each file with its folder button, the check, the
    // run, then the log's tabs and what they show. The work starts at the source's file.
    setTabOrder(edtArquivoOrigem, btnPastaOrigem);
    setTabOrder(btnPastaOrigem, edtArquivoDestino);
    setTabOrder(edtArquivoDestino, btnPastaDestino);
    setTabOrder(btnPastaDestino, btnVerificar);
    setTabOrder(btnVerificar, btnIniciar);
    setTabOrder(btnIniciar, tabVista);
    setTabOrder(tabVista, memInfo);
    setTabOrder(memInfo, grdResumo);
    edtArquivoOrigem->setFocus();
    for (const QKeySequence& tecla : {QKeySequence(Qt::CTRL | Qt::Key_Tab),
                                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)}) {
        auto* atalho = new QShortcut(tecla, this);
        connect(atalho, &QShortcut::activated, this, &TfrmPrincipal::AlternarVista);
    }

    FileOpenDialog1 = new TSeletorArquivo(this);

    resize(CTamanhoCliente);
}

// A push button outside a dialog answers only Space; a keyboard user expects Enter on the
// focused button as well. A path box cannot be typed into: Enter or F4 in it opens its picker,
// where a path can be typed or pasted.
bool TfrmPrincipal::eventFilter(QObject* AObjeto, QEvent* AEvento)
{
    if (AEvento->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(AObjeto, AEvento);
    const auto* evento = static_cast<QKeyEvent*>(AEvento);
    const int tecla = evento->key();
    const bool enter = (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) &&
                       (evento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (auto* botao = qobject_cast<QPushButton*>(AObjeto); botao && enter) {
        if (botao->isEnabled())
            botao->click();
        return true;
    }
    QAction* pasta = AObjeto == edtArquivoOrigem    ? FBotaoOrigem
                     : AObjeto == edtArquivoDestino ? FBotaoDestino
                                                    : nullptr;
    if (pasta && (enter || (tecla == Qt::Key_F4 && evento->modifiers() == Qt::NoModifier))) {
        if (pasta->isEnabled())
            pasta->trigger();
        return true;
    }
    return QMainWindow::eventFilter(AObjeto, AEvento);
}

// Ctrl+Tab goes to the other view when it has something to show.
void TfrmPrincipal::AlternarVista()
{
    const int outra = tabVista->currentIndex() == CVistaLog ? CVistaResumo : CVistaLog;
    if (tabVista->isTabEnabled(outra))
        tabVista->setCurrentIndex(outra);
}

void TfrmPrincipal::edtArquivoOrigemRightButtonClick()
{
    EscolherArquivo(edtArquivoOrigem, QStringLiteral("Selecione o Arquivo de Origem"));
}

void TfrmPrincipal::edtArquivoDestinoRightButtonClick()
{
    EscolherArquivo(edtArquivoDestino, QStringLiteral("Selecione o Arquivo de Destino"));
}

// Both boxes share the one picker. It offers the box's own file, unless the box is empty or
// the other box changed since, to a file in another folder: a new pair is under way, and the
// picker opens in the other file's folder with no name, so that Enter or a name typed there
// never picks a file of the old pair. A file other than the one in the box leaves the displays
// with what belongs to a pair that is no longer on screen: the log, the summary, the result
// line and the bars are emptied.
void TfrmPrincipal::EscolherArquivo(QLineEdit* AEdit, const QString& ATitulo)
{
    if (EmExecucao())
        return;
    QLineEdit* outro = AEdit == edtArquivoOrigem ? edtArquivoDestino : edtArquivoOrigem;
    const QString pastaOutro = outro->text().isEmpty() ? QString() : QFileInfo(outro->text()).absolutePath();
    const bool novoPar = FUltimaAlterada == outro && !AEdit->text().isEmpty() &&
                         QFileInfo(AEdit->text()).absolutePath() != pastaOutro;
    const QString oferecido = novoPar ? QString() : AEdit->text();
    const QString arquivo =
        QDir::toNativeSeparators(FileOpenDialog1->Escolher(ATitulo, oferecido, pastaOutro));
    if (arquivo.isEmpty() || arquivo == AEdit->text())
        return;
    AEdit->setText(arquivo);
    FUltimaAlterada = AEdit;
    TCaminhosLembrados::Gravar(AEdit == edtArquivoOrigem ? TCaminhosLembrados::TPapel::Origem
                                                         : TCaminhosLembrados::TPapel::Destino,
                               arquivo);
    EsvaziarLog();
    grdResumo->Limpar();
    tabVista->setCurrentIndex(CVistaLog);
    tabVista->setTabEnabled(CVistaResumo, false);
    LimparResultado();
}

// No verdict and no progress stand for a command that has not run on the pair on screen.
void TfrmPrincipal::LimparResultado()
{
    lblResultado->Limpar();
    lblResultado->setStyleSheet(QString());
    for (TBarraProgresso* barra : {pgbTotal, pgbAtual}) {
        barra->DefinirPosicao(0);
        barra->MostrarTexto(QString());
    }
}

// The Start command. The engine checks the two files, the versions and then runs the steps on
// a worker thread; until it ends, the command and the pickers are disabled, so no second run
// can start on top of it.
void TfrmPrincipal::btnIniciarClick()
{
    if (EmExecucao())
        return;
    // A pair the engine refuses at once (a file missing or named twice, a path too long, a
    // right missing) goes straight to its refusal: there is nothing to ask about. Otherwise
    // the operator is told what the run does to each database, with the rows it deletes,
    // before anything happens.
    const QString origem = edtArquivoOrigem->text();
    const QString destino = edtArquivoDestino->text();
    if (TMigracao::RecusaArquivos(origem.toStdString(), destino.toStdString(), TAcessoArquivo::LeituraEscrita)
            .empty() &&
        !TDialog::Confirm(MensagemConfirmacao(origem, destino), false)) {
        LimparResultado();
        return;
    }
    IniciarImportacao(false);
}

// A pair that cannot be counted is asked about all the same, saying why: the run itself then
// tells what stops it.
QString TfrmPrincipal::MensagemConfirmacao(const QString& AOrigem, const QString& ADestino) const
{
    try {
        return TConfirmacaoImportacao::Mensagem(
            AOrigem, ADestino, FMigracao->ContarLinhas(AOrigem.toStdString(), ADestino.toStdString()), {});
    } catch (const EBancoDados& erro) {
        const std::string explicacao = TExplicacaoFalha::Explicar(erro, TMomentoFalha::AntesDeAlterar);
        const std::string motivo = explicacao.empty() ? erro.what() : explicacao.substr(0, explicacao.find("\r\n"));
        return TConfirmacaoImportacao::Mensagem(AOrigem, ADestino, std::nullopt, QString::fromStdString(motivo));
    }
}

void TfrmPrincipal::IniciarImportacao(bool ASemVerificacao)
{
    ExecutarComando(TCabecalhoLog::TComando::Importacao,
                    [this, ASemVerificacao](const std::string& origem, const std::string& destino) {
        FMigracao->DispensarVerificacao(ASemVerificacao);
        const TResultadoMigracao resultado = FMigracao->Iniciar(origem, destino);
        FChavesAMostrar = resultado == TResultadoMigracao::Falhou ||
                          resultado == TResultadoMigracao::Interrompida;
        FRecusada = resultado == TResultadoMigracao::Recusada;
        FMigracao->DispensarVerificacao(false);
    });
}

// The check of the pair: the same validation and version check, then the problems in the log;
// it runs like the Start command, on the same thread and with the same controls disabled.
void TfrmPrincipal::btnVerificarClick()
{
    ExecutarComando(TCabecalhoLog::TComando::Verificacao,
                    [this](const std::string& origem, const std::string& destino) {
                        const TResultadoVerificacao resultado = FMigracao->Verificar(origem, destino);
                        FVerificacaoConcluida = resultado == TResultadoVerificacao::SemProblemas ||
                                                resultado == TResultadoVerificacao::ComProblemas;
                    });
}

// The stop of the command under way, at the engine's next safe point; the command then ends
// with its own line, and the button reads "Iniciar" again.
void TfrmPrincipal::btnPararClick()
{
    if (EmExecucao())
        FMigracao->SolicitarParada();
}

void TfrmPrincipal::ExecutarComando(
    TCabecalhoLog::TComando AComando,
    std::function<void(const std::string&, const std::string&)> AExecutar)
{
    if (EmExecucao())
        return;
    FComando = AComando;
    FOrigemComando = edtArquivoOrigem->text();
    FDestinoComando = edtArquivoDestino->text();
    const std::string origem = FOrigemComando.toStdString();
    const std::string destino = FDestinoComando.toStdString();
    FErroExecucao = nullptr;
    FLogDoComando = false;
    FVerificacaoConcluida = false;
    FChavesAMostrar = false;
    FRecusada = false;
    grdResumo->Limpar();
    tabVista->setCurrentIndex(CVistaLog);
    tabVista->setTabEnabled(CVistaResumo, false);
    LimparResultado();
    FExecucao.reset(QThread::create([this, AExecutar = std::move(AExecutar), origem, destino] {
        try {
            AExecutar(origem, destino);
        } catch (...) {
            FErroExecucao = std::current_exception();
        }
    }));
    connect(FExecucao.get(), &QThread::finished, this, &TfrmPrincipal::AoTerminarExecucao);
    HabilitarComandos(false);
    FBotaoIniciarParar->DefinirEmExecucao(true);
    FPainelProgresso->Iniciar(AComando == TCabecalhoLog::TComando::Importacao);
    FExecucao->start();
}

void TfrmPrincipal::AoTerminarExecucao()
{
    if (FEncerrando)
        return;
    FExecucao->wait();
    FExecucao.reset();
    FPainelProgresso->Terminar();
    FBotaoIniciarParar->DefinirEmExecucao(false);
    HabilitarComandos(true);
    // A database that could not be reached before the run proper began: the command's failure
    // goes to the application's general error display.
    if (auto erro = std::exchange(FErroExecucao, nullptr))
        TAplicacao::ExibirErro(erro);
    if (std::exchange(FVerificacaoConcluida, false))
        MostrarVeredito();
    // Only a run that failed leaves keys pending; closing says itself where they are kept.
    const bool fechar = std::exchange(FFecharAoTerminar, false);
    if (std::exchange(FChavesAMostrar, false) && !fechar)
        MostrarChavesPendentes();
    // For the day the check is wrong: its refusal has been shown, and "Não" is the default.
    const bool assimMesmo =
        std::exchange(FRecusada, false) && !fechar &&
        TDialog::Confirm(QStringLiteral("A verificação encontrou problemas que fariam a importação "
                                        "falhar ou perder dados. Deseja iniciar a importação mesmo "
                                        "assim, sem a verificação?"),
                         false);
    emit ExecucaoTerminada();
    if (fechar)
        close();
    else if (assimMesmo)
        IniciarImportacao(true);
}

// Foreign keys a run dropped from the destination and did not create again are kept for the
// next run on it. The operator reads in plain words what is missing, why and what the next run
// does; the statements, ready to copy, and where they are kept wait behind a button.
void TfrmPrincipal::MostrarChavesPendentes()
{
    const std::string destino = edtArquivoDestino->text().toStdString();
    try {
        const std::vector<std::string> pendentes = TMigracao::ChavesEstrangeirasPendentes(destino);
        if (pendentes.empty())
            return;
        QString comandos = QStringLiteral("Guardados na tabela %1 do DESTINO e em\r\n%2\r\n\r\n")
                               .arg(QString::fromLatin1(TRegistroChavesPendentes::Tabela),
                                    QString::fromStdString(TMigracao::ArquivoChavesPendentes(destino)));
        for (const std::string& sql : pendentes)
            comandos += QString::fromStdString(sql) + QStringLiteral(";\r\n");
        const QString quantas = pendentes.size() == 1
                                    ? QStringLiteral("Falta 1 chave estrangeira")
                                    : QStringLiteral("Faltam %1 chaves estrangeiras")
                                          .arg(QString::fromStdString(Milhares(static_cast<std::int64_t>(pendentes.size()))));
        TCaixaMensagem::MostrarComandos(
            QStringLiteral("%1 no DESTINO.\r\n"
                           "A importação exclui as chaves estrangeiras do DESTINO antes de copiar os dados e "
                           "as cria de novo no fim; esta importação terminou antes de criar todas elas.\r\n"
                           "A próxima importação neste DESTINO cria as que faltam: corrija o que o log "
                           "apontar e clique em \"Iniciar\" novamente.")
                .arg(quantas),
            comandos, this);
    } catch (...) {
        TAplicacao::ExibirErro(std::current_exception());
    }
}

// The record exists only while keys are pending; whether it can still be read matters not here.
void TfrmPrincipal::AvisarChavesPendentesAoFechar()
{
    const std::string destino = edtArquivoDestino->text().toStdString();
    if (destino.empty())
        return;
    const QString registro = QString::fromStdString(TMigracao::ArquivoChavesPendentes(destino));
    if (!QFileInfo::exists(registro))
        return;
    TDialog::Warning(QStringLiteral("Há chaves estrangeiras excluídas do DESTINO e ainda não recriadas. "
                                    "Elas estão guardadas em\n%1\ne a próxima importação neste "
                                    "DESTINO as recria.")
                         .arg(registro),
                     true);
}

// "Iniciar" stays enabled: during a command it is its stop.
void TfrmPrincipal::HabilitarComandos(bool AHabilitar)
{
    btnVerificar->setEnabled(AHabilitar);
    FBotaoOrigem->setEnabled(AHabilitar);
    FBotaoDestino->setEnabled(AHabilitar);
}

// Closing during a run would leave the destination half filled: only on the operator's yes
// is the run asked to stop at its next safe point, and the window closes once it has. The run
// goes on while the question is open and may end meanwhile; the yes then closes at once.
void TfrmPrincipal::closeEvent(QCloseEvent* AEvento)
{
    if (!EmExecucao()) {
        AvisarChavesPendentesAoFechar();
        AEvento->accept();
        return;
    }
    AEvento->ignore();
    if (FFecharAoTerminar)
        return;
    if (!TDialog::Confirm(QStringLiteral("Uma importação está em andamento. Se for interrompida, o banco de "
                                         "dados de DESTINO ficará incompleto.\n\nDeseja interromper a "
                                         "importação e fechar?"),
                          false))
        return;
    if (!EmExecucao()) {
        AEvento->accept();
        return;
    }
    FFecharAoTerminar = true;
    FMigracao->SolicitarParada();
}

template <typename TAcao>
void TfrmPrincipal::NaJanela(TAcao&& AAcao, bool AEsperar)
{
    if (QThread::currentThread() == thread()) {
        AAcao();
        return;
    }
    if (FEncerrando)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, acao = std::forward<TAcao>(AAcao)]() mutable {
            if (!FEncerrando)
                acao();
        },
        AEsperar ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

TBarraProgresso* TfrmPrincipal::Barra(TBarra ABarra) const
{
    return ABarra == TBarra::Total ? pgbTotal : pgbAtual;
}

void TfrmPrincipal::LimparLog()
{
    NaJanela([this, inicio = QDateTime::currentDateTime()] { IniciarLogComando(inicio); }, false);
}

// The log of a command opens with the pair it belongs to and when.
void TfrmPrincipal::IniciarLogComando(const QDateTime& AInicio)
{
    FLogDoComando = true;
    EsvaziarLog();
    memInfo->appendPlainText(TCabecalhoLog::Linhas(FComando, FOrigemComando, FDestinoComando, AInicio).join('\n'));
}

// A refused command changed nothing, but its reasons are its log all the same, under the pair
// they concern, for the operator to read again once the message is closed; no bar or result of
// an earlier command stays beside them.
void TfrmPrincipal::AcrescentarLinhaRecusa(const std::string& linha)
{
    NaJanela(
        [this, inicio = QDateTime::currentDateTime()] {
            if (FLogDoComando)
                return;
            IniciarLogComando(inicio);
            LimparResultado();
        },
        false);
    AcrescentarLinhaLog(linha);
}

void TfrmPrincipal::EsvaziarLog()
{
    memInfo->clear();
    QPalette paleta = memInfo->palette();
    paleta.setColor(QPalette::Text, FCorPadraoLog);
    memInfo->setPalette(paleta);
}

void TfrmPrincipal::AcrescentarLinhaLog(const std::string& linha)
{
    NaJanela(
        [this, texto = Texto(linha)] {
            // The log follows its end only while the view is there (TSeguimentoLog): the
            // operator may have scrolled back to read an earlier line.
            memInfo->appendPlainText(QString(texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        },
        false);
}

void TfrmPrincipal::MarcarFalha()
{
    NaJanela(
        [this] {
            QPalette paleta = memInfo->palette();
            paleta.setColor(QPalette::Text, QColor(255, 0, 0));
            memInfo->setPalette(paleta);
            // The error line comes next; it must be in view wherever the operator had scrolled.
            FSeguimentoLog->IrParaFim();
        },
        false);
}

void TfrmPrincipal::DefinirMaximo(TBarra barra, int maximo)
{
    NaJanela([this, barra, maximo] { Barra(barra)->DefinirMaximo(maximo); }, false);
}

void TfrmPrincipal::DefinirPosicao(TBarra barra, int posicao)
{
    NaJanela([this, barra, posicao] { Barra(barra)->DefinirPosicao(posicao); }, false);
}

// The engine's situation already holds the new figures: the panel shows them at once rather
// than at its next tick.
void TfrmPrincipal::ProgressoCopia(const std::string&, std::int64_t, double)
{
    NaJanela([this] { FPainelProgresso->Atualizar(); }, false);
}

// The engine ends the command itself once the message is closed; the silent abort that the
// message service raises has nothing left to abandon here.
void TfrmPrincipal::Abandonar(const std::string& mensagem, bool comFocoBotaoOk)
{
    NaJanela(
        [texto = Texto(mensagem), comFocoBotaoOk] {
            try {
                TDialog::Abort(texto, comFocoBotaoOk);
            } catch (const ESilentAbort&) {
            }
        },
        true);
}

void TfrmPrincipal::MostrarFalhaGatilho(const std::string& mensagem)
{
    NaJanela([this, texto = Texto(mensagem)] { TCaixaMensagem::MostrarFalhaGatilho(texto, this); }, true);
}

void TfrmPrincipal::MostrarVista(int AVista)
{
    memInfo->setVisible(AVista == CVistaLog);
    grdResumo->setVisible(AVista == CVistaResumo);
}

// The engine keeps the summary only for the length of the call: its tables are copied over.
void TfrmPrincipal::MostrarResumo(const TResumoMigracao& resumo)
{
    NaJanela(
        [this, tabelas = resumo.Tabelas()] {
            grdResumo->Mostrar(tabelas);
            tabVista->setTabEnabled(CVistaResumo, true);
        },
        false);
}

// An error line runs over several display lines: the label shows them as one.
void TfrmPrincipal::MostrarResultado(const std::string& linha, bool falha)
{
    NaJanela(
        [this, texto = Texto(linha), falha] {
            lblResultado->Mostrar(texto);
            lblResultado->setStyleSheet(falha ? QStringLiteral("color: rgb(255, 0, 0);") : QString());
        },
        false);
}

// The check's totals say what was found; the line adds what to do about it, and stands out.
void TfrmPrincipal::MostrarVeredito()
{
    const TVereditoVerificacao veredito = TVereditoVerificacao::De(FMigracao->UltimaVerificacao());
    lblResultado->Mostrar(lblResultado->text() + QLatin1Char(' ') + veredito.Conselho);
    lblResultado->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(veredito.Cor.name()));
}
