/*
 * Shows the data statements found in a procedure's text as a sortable list with the selected
 * statement below it. Fill keeps the whole text and stores each statement's start and length in
 * its row, so sorting does not disturb the link between the two. Selecting a row cuts the
 * statement out of the kept text; activating one sends its position to the owner, shifted into the
 * editor's text.
 */
#include "ProcedureOperationsPage.h"

#include "kito/ui/TkitoListView.h"
#include "model/BodyStatements.h"
#include "model/PsqlChecks.h"
#include "sql/ui/TSQLMemo.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace editors {

namespace {
constexpr int StartRole = Qt::UserRole;
constexpr int LengthRole = Qt::UserRole + 1;
} // namespace

ProcedureOperationsPage::ProcedureOperationsPage(QWidget* parent) : QSplitter(Qt::Vertical, parent)
{
    setObjectName(QStringLiteral("OperationsPage"));
    // A header click sorts by that column; each row keeps where its statement stands in the text.
    OperationL = new kito::TkitoListView(this);
    OperationL->setObjectName(QStringLiteral("OperationL"));
    OperationL->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OperationL->SetColumns({QStringLiteral("Operation"), QStringLiteral("Table"), QStringLiteral("Statement")});
    OperationL->SetStriply(true);
    OperationL->header()->resizeSection(0, 90);
    OperationL->header()->resizeSection(1, 80);
    OperationL->header()->resizeSection(2, 500);
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral(" Statement"), panel));
    StatementM = new sql::TSQLMemo(panel);
    StatementM->setObjectName(QStringLiteral("StatementM"));
    StatementM->setReadOnly(true);
    layout->addWidget(StatementM);
    connect(OperationL, &QTreeWidget::currentItemChanged, this, &ProcedureOperationsPage::showSelected);
    // Rows hold positions in the whole text; taking off the body offset gives the editor's: start
    // 120 with offset 100 goes out as 20.
    connect(OperationL, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        if (item)
            emit statementChosen(item->data(0, StartRole).toInt() - m_bodyOffset, item->data(0, LengthRole).toInt());
    });
}

void ProcedureOperationsPage::Fill(const QString& text, int sqlDialect, int bodyOffset)
{
    // Stored before the rows are made: selecting the first row below runs showSelected, which
    // reads m_text.
    m_text = text;
    m_bodyOffset = bodyOffset;
    OperationL->clear();
    StatementM->setText(QString());
    for (const model::BodyStatementItem& item :
         model::ListBodyStatements(text, sqlDialect, &model::PsqlStatementTree)) {
        QTreeWidgetItem* row = OperationL->AddItem({item.caption, item.table, item.text});
        row->setData(0, StartRole, item.start);
        row->setData(0, LengthRole, item.length);
    }
    if (QTreeWidgetItem* first = OperationL->topLevelItem(0)) {
        OperationL->setCurrentItem(first);
        first->setSelected(true);
    }
    OperationL->setFocus();
}

void ProcedureOperationsPage::showSelected()
{
    const QTreeWidgetItem* item = OperationL->currentItem();
    if (!item) {
        StatementM->setText(QString());
        return;
    }
    QStringList lines =
        m_text.mid(item->data(0, StartRole).toInt(), item->data(0, LengthRole).toInt()).split(QLatin1Char('\n'));
    // Strips indentation and any CR for display alone; the row's start and length still fit
    // m_text.
    for (QString& line : lines)
        line = line.trimmed();
    StatementM->setText(lines.join(QLatin1Char('\n')));
}

std::pair<int, int> ProcedureOperationsPage::LineAndColumn(const QString& text, int offset)
{
    const QStringView before = QStringView(text).left(std::clamp(offset, 0, int(text.size())));
    const int line = int(before.count(QLatin1Char('\n')));
    const qsizetype lineStart = before.lastIndexOf(QLatin1Char('\n')) + 1;
    return {line, int(before.size() - lineStart)};
}

} // namespace editors
