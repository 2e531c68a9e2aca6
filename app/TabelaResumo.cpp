#include "TabelaResumo.h"

#include "FormatoNumero.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// A cell shown as text and sorted by a number of its own, so that 9 comes before 10.
class TItemNumerico : public QTableWidgetItem {
public:
    TItemNumerico(const QString& ATexto, double AValor) : QTableWidgetItem(ATexto)
    {
        setData(Qt::UserRole, AValor);
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    bool operator<(const QTableWidgetItem& AOutro) const override
    {
        return data(Qt::UserRole).toDouble() < AOutro.data(Qt::UserRole).toDouble();
    }
};

QTableWidgetItem* Item(const QString& ATexto)
{
    auto* item = new QTableWidgetItem(ATexto);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QTableWidgetItem* Numero(const QString& ATexto, double AValor)
{
    auto* item = new TItemNumerico(ATexto, AValor);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

TTabelaResumo::TTabelaResumo(QWidget* AParent) : QTableWidget(AParent)
{
    setObjectName(QStringLiteral("grdResumo"));
    setColumnCount(6);
    setHorizontalHeaderLabels({QStringLiteral("Tabela"), QStringLiteral("Linhas"),
                               QStringLiteral("Segundos"), QStringLiteral("Linhas/s"),
                               QStringLiteral("Caminho"), QStringLiteral("Conferência")});
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sorted only on a click, so that a new summary shows in the run's own order.
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, &TTabelaResumo::Ordenar);
    // Figures are looked at for the largest first.
    for (int coluna : {1, 2, 3})
        horizontalHeaderItem(coluna)->setData(Qt::InitialSortOrderRole, static_cast<int>(Qt::DescendingOrder));
    verticalHeader()->setVisible(false);
    // Rows as close as the log's lines, so that a run's tables fit in view.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
}

void TTabelaResumo::Mostrar(const std::vector<TResumoTabela>& ATabelas)
{
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    clearContents();
    setRowCount(static_cast<int>(ATabelas.size()) + 1);
    TResumoTabela total{QStringLiteral("Total (%1 tabelas)")
                            .arg(QString::fromStdString(Milhares(static_cast<std::int64_t>(ATabelas.size()))))
                            .toStdString()};
    for (int linha = 0; linha < rowCount() - 1; ++linha) {
        const TResumoTabela& tabela = ATabelas[static_cast<std::size_t>(linha)];
        MostrarLinha(linha, tabela, QString::fromUtf8(TResumoTabela::TextoCaminho(tabela.Caminho)),
                     QString::fromUtf8(tabela.TextoSituacao()));
        total.Linhas += tabela.Linhas;
        total.Segundos += tabela.Segundos;
        // The table the run stopped or failed on stands out, and says what it holds.
        if (tabela.Interrompida)
            for (int coluna = 0; coluna < columnCount(); ++coluna) {
                QFont fonte = item(linha, coluna)->font();
                fonte.setBold(true);
                item(linha, coluna)->setFont(fonte);
                item(linha, coluna)->setToolTip(QStringLiteral("A cópia desta tabela não terminou: o DESTINO "
                                                               "tem só as linhas gravadas até ali."));
            }
    }
    // The run as a whole, always the last row.
    MostrarLinha(rowCount() - 1, total, QString(), QString());
    for (int coluna = 0; coluna < columnCount(); ++coluna) {
        QFont fonte = item(rowCount() - 1, coluna)->font();
        fonte.setBold(true);
        item(rowCount() - 1, coluna)->setFont(fonte);
    }
    resizeColumnsToContents();
}

void TTabelaResumo::MostrarLinha(int ALinha, const TResumoTabela& ATabela, const QString& ACaminho,
                                 const QString& ASituacao)
{
    const double porSegundo = std::round(ATabela.LinhasPorSegundo());
    setItem(ALinha, 0, Item(QString::fromStdString(ATabela.Tabela)));
    setItem(ALinha, 1, Numero(QString::fromStdString(Milhares(ATabela.Linhas)), static_cast<double>(ATabela.Linhas)));
    setItem(ALinha, 2, Numero(QString::fromStdString(TResumoMigracao::FormatarSegundos(ATabela.Segundos)),
                              ATabela.Segundos));
    setItem(ALinha, 3, Numero(QString::fromStdString(Milhares(static_cast<std::int64_t>(porSegundo))), porSegundo));
    setItem(ALinha, 4, Item(ACaminho));
    setItem(ALinha, 5, Item(ASituacao));
}

// The header turns its indicator at each click (a second click on a column reverses it; the
// first on a number column puts the largest first); no column is the run's own order. The
// totals stay the last row whatever the order.
void TTabelaResumo::Ordenar(int AColuna, Qt::SortOrder AOrdem)
{
    if (AColuna < 0 || rowCount() == 0)
        return;
    const int ultima = rowCount() - 1;
    std::vector<QTableWidgetItem*> total;
    for (int coluna = 0; coluna < columnCount(); ++coluna)
        total.push_back(takeItem(ultima, coluna));
    removeRow(ultima);
    sortItems(AColuna, AOrdem);
    insertRow(ultima);
    for (int coluna = 0; coluna < columnCount(); ++coluna)
        setItem(ultima, coluna, total[static_cast<std::size_t>(coluna)]);
}

void TTabelaResumo::Limpar()
{
    clearContents();
    setRowCount(0);
}

QString TTabelaResumo::TextoSelecionado() const
{
    std::vector<int> linhas;
    for (const QModelIndex& indice : selectionModel()->selectedRows())
        linhas.push_back(indice.row());
    std::sort(linhas.begin(), linhas.end());
    QStringList cabecalho;
    for (int coluna = 0; coluna < columnCount(); ++coluna)
        cabecalho << horizontalHeaderItem(coluna)->text();
    QString texto = cabecalho.join('\t') + '\n';
    for (int linha : linhas) {
        QStringList celulas;
        for (int coluna = 0; coluna < columnCount(); ++coluna)
            celulas << item(linha, coluna)->text();
        texto += celulas.join('\t') + '\n';
    }
    return texto;
}

void TTabelaResumo::keyPressEvent(QKeyEvent* AEvento)
{
    if (AEvento->matches(QKeySequence::Copy)) {
        if (selectionModel()->hasSelection())
            QApplication::clipboard()->setText(TextoSelecionado());
        AEvento->accept();
        return;
    }
    QTableWidget::keyPressEvent(AEvento);
}
