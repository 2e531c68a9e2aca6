/*
 * The confirmation text is built clause by clause, with CR LF breaks. The destination clause goes
 * first, gaining the row counts when they exist. The source clause follows. Then comes either the
 * counting failure or, when AvisoParSuspeito returns one, a warning set off by blank lines. The
 * question always closes the text.
 */
#include "ConfirmacaoImportacao.h"

#include "FormatoNumero.h"

namespace {

QString Linhas(std::int64_t ALinhas)
{
    // Only a count of exactly 1 gets " linha"; any other count, zero included, gets " linhas".
    return QString::fromStdString(Milhares(ALinhas)) +
           (ALinhas == 1 ? QStringLiteral(" linha") : QStringLiteral(" linhas"));
}

} // namespace

QString TConfirmacaoImportacao::Mensagem(const QString& AOrigem, const QString& ADestino,
                                         const std::optional<TLinhasPar>& ALinhas,
                                         const QString& AFalhaContagem)
{
    QString mensagem = QStringLiteral("A importação vai alterar os dois bancos de dados:\r\n"
                                      "- DESTINO (%1): todas as tabelas, menos as 23 tabelas de "
                                      "referência, serão esvaziadas e preenchidas com os dados da "
                                      "ORIGEM")
                           .arg(ADestino);
    // Without counts, the clause ends at "ORIGEM" and the failure is told further down.
    if (ALinhas)
        mensagem += QStringLiteral(": %1 do DESTINO serão excluídas e %2 da ORIGEM, copiadas")
                        .arg(Linhas(ALinhas->Destino), Linhas(ALinhas->Origem));
    mensagem += QStringLiteral(";\r\n- ORIGEM (%1): os campos do tipo boleano que estão nulos "
                               "passarão a 'N'.\r\n")
                    .arg(AOrigem);
    // Counting failure and warning exclude each other: the warning is sought only when counts
    // exist.
    if (!ALinhas)
        mensagem += QStringLiteral("Não foi possível contar as linhas dos dois bancos de dados: %1\r\n")
                        .arg(AFalhaContagem);
    else if (const std::string aviso = AvisoParSuspeito(*ALinhas); !aviso.empty())
        mensagem += QStringLiteral("\r\nAtenção: %1.\r\n\r\n").arg(QString::fromStdString(aviso));
    return mensagem + QStringLiteral("Deseja iniciar a importação?");
}
