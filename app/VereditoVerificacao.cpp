/*
 * Turns a check's problem list into advice and a colour. Any problem that is not a warning gives
 * red and the advice to correct and check again. Only warnings give amber. No problems gives
 * green.
 */
#include "VereditoVerificacao.h"

#include <algorithm>

TVereditoVerificacao TVereditoVerificacao::De(const std::vector<TProblemaVerificacao>& AProblemas)
{
    // A single error outweighs any number of warnings.
    const bool erros = std::any_of(AProblemas.begin(), AProblemas.end(),
                                   [](const TProblemaVerificacao& AProblema) { return !AProblema.Aviso; });
    if (erros)
        return {QStringLiteral("Corrija os erros listados no log e clique em \"Verificar\" novamente; "
                               "com eles a importação falharia ou perderia dados."),
                QColor(255, 0, 0)};
    if (!AProblemas.empty())
        return {QStringLiteral("Leia os avisos listados no log antes de clicar em \"Iniciar\"."),
                QColor(0xd9, 0x8e, 0x04)};
    return {QStringLiteral("Pode clicar em \"Iniciar\" para importar."), QColor(0x3f, 0xae, 0x3f)};
}
