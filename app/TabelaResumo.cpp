/*
 * Fills a ten-column, read-only grid with one row per entry of a run summary and copies the
 * selected rows to the clipboard. Figure cells carry their value beside their text, so a header
 * click through Ordenar sorts them by number rather than by text. Each call to Mostrar first
 * removes the header's sort arrow, so a new summary keeps the order it was given until a header is
 * clicked. Ctrl+C goes through keyPressEvent to TextoSelecionado.
 */
#include "TabelaResumo.h"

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
    // The shown text may be formatted, as with the seconds, while the raw value kept under
    // Qt::UserRole is what sorting compares.
    TItemNumerico(const QString& ATexto, double AValor) : QTableWidgetItem(ATexto)
    {
        setData(Qt::UserRole, AValor);
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    // sortItems calls this. As text, "10" sorts before "9"; as numbers, 9 sorts before 10.
    bool operator<(const QTableWidgetItem& AOutro) const override
    {
        return data(Qt::UserRole).toDouble() < AOutro.data(Qt::UserRole).toDouble();
    }
};

QTableWidgetItem* Item(const QString& ATexto)
{
    auto* item = new QTableWidgetItem(ATexto);
    // Both factories clear the editable flag, so no cell can be edited through the item itself,
    // whatever the view's edit triggers.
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
    setColumnCount(10);
    setHorizontalHeaderLabels({QStringLiteral("Tabela"), QStringLiteral("Linhas"),
                               QStringLiteral("Inseridas"), QStringLiteral("Atualizadas"),
                               QStringLiteral("Excluídas"), QStringLiteral("Mantidas"),
                               QStringLiteral("Segundos"), QStringLiteral("Linhas/s"),
                               QStringLiteral("Caminho"), QStringLiteral("Conferência")});
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sorted only on a click, so that a new summary shows in the run's own order.
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    // -1 marks no column, so no arrow shows until the first click; Ordenar ignores this value if
    // it is signalled.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, &TTabelaResumo::Ordenar);
    verticalHeader()->setVisible(false);
    // Rows as close as the log's lines, so that a run's tables fit in view.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
}

void TTabelaResumo::Mostrar(const std::vector<TResumoTabela>& ATabelas)
{
    // No arrow is left suggesting that the new rows are sorted; they arrive in ATabelas's order.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    clearContents();
    setRowCount(static_cast<int>(ATabelas.size()));
    for (int linha = 0; linha < rowCount(); ++linha) {
        const TResumoTabela& tabela = ATabelas[static_cast<std::size_t>(linha)];
        // Rounded once so the text and the sort value agree: 1234.6 rows/s shows as 1235 and sorts
        // as 1235.
        const double porSegundo = std::round(tabela.LinhasPorSegundo());
        const auto contagem = [](std::int64_t AValor) {
            return Numero(QString::number(AValor), static_cast<double>(AValor));
        };
        setItem(linha, 0, Item(QString::fromStdString(tabela.Tabela)));
        setItem(linha, 1, contagem(tabela.Linhas));
        setItem(linha, 2, contagem(tabela.Inseridas));
        setItem(linha, 3, contagem(tabela.Atualizadas));
        setItem(linha, 4, contagem(tabela.Excluidas));
        setItem(linha, 5, contagem(tabela.Mantidas));
        // FormatarSegundos gives the text, while the unformatted seconds give the sort order.
        setItem(linha, 6, Numero(QString::fromStdString(TResumoMigracao::FormatarSegundos(tabela.Segundos)),
                                 tabela.Segundos));
        setItem(linha, 7, Numero(QString::number(static_cast<qint64>(porSegundo)), porSegundo));
        setItem(linha, 8, Item(QString::fromUtf8(TResumoTabela::TextoCaminho(tabela.Caminho))));
        setItem(linha, 9, Item(QString::fromUtf8(TResumoTabela::TextoConferencia(tabela.Conferencia))));
    }
    // Columns are resized to each new summary; the last one still stretches to the window's edge.
    resizeColumnsToContents();
}

// The header turns its indicator at each click (a second click on a column reverses it); no
// column is the run's own order.
void TTabelaResumo::Ordenar(int AColuna, Qt::SortOrder AOrdem)
{
    // A negative column, as sent by the reset in Mostrar, leaves the rows as they are.
    if (AColuna >= 0)
        sortItems(AColuna, AOrdem);
}

void TTabelaResumo::Limpar()
{
    // clearContents keeps the rows and only deletes their items; setting the count to zero removes
    // the empty rows too.
    clearContents();
    setRowCount(0);
}

QString TTabelaResumo::TextoSelecionado() const
{
    std::vector<int> linhas;
    // selectedRows lists rows in the order they were selected. Sorting by row number gives the
    // top-to-bottom order currently on screen, because sortItems moves the rows themselves.
    for (const QModelIndex& indice : selectionModel()->selectedRows())
        linhas.push_back(indice.row());
    std::sort(linhas.begin(), linhas.end());
    QStringList cabecalho;
    for (int coluna = 0; coluna < columnCount(); ++coluna)
        cabecalho << horizontalHeaderItem(coluna)->text();
    // Selecting two rows yields three lines: the column names, then each row. Each line ends with
    // '\n'.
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
        // Accepted even with nothing selected, so the key goes no further and the clipboard keeps
        // its old text.
        AEvento->accept();
        return;
    }
    // Every other key keeps the table's usual navigation and selection.
    QTableWidget::keyPressEvent(AEvento);
}
