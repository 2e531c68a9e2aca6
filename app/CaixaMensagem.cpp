/*
 * Every box goes through one gate. Each entry first clears any busy pointer. If a test observer is
 * set, the observer gets the message and nothing is shown. Otherwise, errors go to the message
 * service, while trigger failures and statements go to a TCaixaComando. The observer is one
 * function held in a function-local static, and DefinirObservador replaces it.
 */
#include "CaixaMensagem.h"

#include "CaixaComando.h"
#include "Dialog.h"

#include <QApplication>

#include <utility>

namespace {

TCaixaMensagem::TObservador& Observador()
{
    // The static is created on first use and shared by every entry below.
    static TCaixaMensagem::TObservador observador;
    return observador;
}

// The operator must be able to use the box at once: no busy pointer over it. Under test, the
// observer takes the box's message instead; true then.
bool Observado(const QString& AMensagem)
{
    // Override cursors stack, and each restore pops only one, so the loop empties the whole stack.
    while (QApplication::overrideCursor() != nullptr)
        QApplication::restoreOverrideCursor();
    const auto& observador = Observador();
    if (observador)
        observador(AMensagem);
    return static_cast<bool>(observador);
}

} // namespace

QString TCaixaMensagem::TituloAplicacao()
{
    return QStringLiteral("Vorel NewDatabase");
}

void TCaixaMensagem::MostrarErro(const QString& AMensagem)
{
    if (Observado(AMensagem))
        return;
    TDialog::Error(AMensagem, true);
}

void TCaixaMensagem::MostrarFalhaGatilho(const QString& AMensagem, QWidget* AJanela)
{
    if (Observado(AMensagem))
        return;
    TCaixaComando::DeFalhaGatilho(AMensagem, AJanela)->exec();
}

void TCaixaMensagem::MostrarComandos(const QString& ACabecalho, const QString& AComandos,
                                     QWidget* AJanela)
{
    // The observer receives head and statements joined by CR LF, the same shape as a trigger
    // failure's message.
    if (Observado(ACabecalho + QStringLiteral("\r\n") + AComandos))
        return;
    TCaixaComando caixa(ACabecalho, AComandos, AJanela, TCaixaComando::TComandos::Recolhidos);
    caixa.exec();
}

void TCaixaMensagem::DefinirObservador(TObservador AObservador)
{
    Observador() = std::move(AObservador);
}
