#pragma once

#include "SituacaoExecucao.h"

#include <QObject>
#include <QTimer>

#include <functional>

class TBarraProgresso;

// The progress texts over the two bars while a command runs, each in the terms its bar fills
// by: over the step's bar the work under way (during the copy the table's place among the
// tables, then its rows done of its total, share, rate and time left; otherwise the step
// running and the seconds it has taken so far), over the run's bar the step's place among the
// run's steps, the time elapsed and, once the run can tell, the time the whole run still
// needs. A clock reads the engine's situation twice a second, so the texts move even while the
// engine reports nothing; once the command ends, the time it took stays in view.
class TPainelProgresso : public QObject {
    Q_OBJECT

public:
    TPainelProgresso(TBarraProgresso* ATotal, TBarraProgresso* AAtual,
                     std::function<TSituacaoExecucao()> ASituacao, QObject* AParent);

    // AEtapas: the run's bar counts the run's steps (the Start command); the check's counts
    // its tables, and says so itself.
    void Iniciar(bool AEtapas);
    // Reads the situation now and shows it.
    void Atualizar();
    void Terminar();

signals:
    // The texts as just shown.
    void Atualizado(const QString& AAtual, const QString& ATotal);

private:
    TBarraProgresso* FTotal;
    TBarraProgresso* FAtual;
    std::function<TSituacaoExecucao()> FSituacao;
    QTimer FRelogio;
    bool FEtapas = false;
};
