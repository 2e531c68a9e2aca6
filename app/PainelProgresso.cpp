#include "PainelProgresso.h"

#include "BarraProgresso.h"
#include "TextoProgresso.h"

#include <algorithm>

namespace {

constexpr int CIntervaloMs = 500;

// The item a bar is at: the one after those it counts as done, never past its last.
QString Posicao(const QString& AItem, const TBarraProgresso* ABarra)
{
    return QStringLiteral("%1 %2 de %3 — ")
        .arg(AItem)
        .arg(std::min(ABarra->Posicao() + 1, ABarra->Maximo()))
        .arg(ABarra->Maximo());
}

} // namespace

TPainelProgresso::TPainelProgresso(TBarraProgresso* ATotal, TBarraProgresso* AAtual,
                                   std::function<TSituacaoExecucao()> ASituacao, QObject* AParent)
    : QObject(AParent), FTotal(ATotal), FAtual(AAtual), FSituacao(std::move(ASituacao))
{
    setObjectName(QStringLiteral("pnlProgresso"));
    FRelogio.setInterval(CIntervaloMs);
    connect(&FRelogio, &QTimer::timeout, this, &TPainelProgresso::Atualizar);
}

void TPainelProgresso::Iniciar(bool AEtapas)
{
    FEtapas = AEtapas;
    FTotal->MostrarTexto(QString());
    FAtual->MostrarTexto(QString());
    FRelogio.start();
}

void TPainelProgresso::Atualizar()
{
    const TSituacaoExecucao situacao = FSituacao();
    QString atual = QString::fromStdString(TTextoProgresso::Atual(situacao));
    QString total = QString::fromStdString(TTextoProgresso::Total(situacao));
    // The bar under the text counts the tables while they are copied, and the run's bar its
    // steps: the text says which of them is under way.
    if (!situacao.Tabela.empty() && FAtual->Maximo() > 0)
        atual = Posicao(QStringLiteral("Tabela"), FAtual) + atual;
    if (FEtapas && FTotal->Maximo() > 0)
        total = Posicao(QStringLiteral("Etapa"), FTotal) + total;
    FAtual->MostrarTexto(atual);
    FTotal->MostrarTexto(total);
    emit Atualizado(atual, total);
}

// A command that ended before its run began (a validation message, a version mismatch)
// leaves no time to show.
void TPainelProgresso::Terminar()
{
    FRelogio.stop();
    const TSituacaoExecucao situacao = FSituacao();
    FAtual->MostrarTexto(QString());
    const QString total =
        situacao.Decorrido > 0 ? QString::fromStdString(TTextoProgresso::Total(situacao)) : QString();
    FTotal->MostrarTexto(total);
    emit Atualizado(QString(), total);
}
