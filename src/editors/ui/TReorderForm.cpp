/*
 * Shows the columns of a table as a movable list and turns the final row order into column
 * position steps. The constructor leaves the list empty; LoadColumns notes the stored order in
 * m_definitions and then fills m_list, the one place where the user's order is kept. Dragging and
 * MoveColumn change that list, and OkClick reads it back through columns() and runs the steps on
 * condition that the noted order still stands.
 */
#include "TReorderForm.h"

#include "editors/ColumnPositionSteps.h"

#include "kito/ui/MessageBoxes.h"
#include "model/ColumnReader.h"
#include "model/TjxDatabase.h"
#include "model/TjxFieldsList.h"
#include "ColumnDialogs.h"

#include "shell/ui/DatabaseSequence.h"
#include "shell/ui/TOkCancelFrame.h"
#include "shell/ui/WaitCursor.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace editors {

// Only a reference to the database is kept, so it must outlive the dialog. CustomizeWindowHint
// drops the default title bar buttons, leaving OK and Cancel as the visible ways out.
TReorderForm::TReorderForm(model::TjxDatabase& database, const QString& table, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint), m_database(database), m_table(table)
{
    setObjectName(QStringLiteral("ReorderForm"));
    setWindowTitle(QStringLiteral("Re-order Columns"));
    resize(300, 360);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Drag to Re-Order Columns"), this));
    auto* middle = new QHBoxLayout;
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ColumnsL"));
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    middle->addWidget(m_list, 1);
    auto* arrows = new QVBoxLayout;
    auto* up = new QToolButton(this);
    up->setObjectName(QStringLiteral("UpB"));
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(this);
    down->setObjectName(QStringLiteral("DownB"));
    down->setArrowType(Qt::DownArrow);
    arrows->addStretch();
    arrows->addWidget(up);
    arrows->addWidget(down);
    arrows->addStretch();
    middle->addLayout(arrows);
    layout->addLayout(middle, 1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKB"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelB"));
    layout->addWidget(buttons);
    connect(up, &QToolButton::clicked, this, [this] { UpBClick(); });
    connect(down, &QToolButton::clicked, this, [this] { DownBClick(); });
    connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The user chose to see the order another connection stored; the compile that asked has
    // ended first.
    m_definitions.setReload([this] { QTimer::singleShot(0, this, [this] { LoadColumns(); }); });
}

// Noting and expecting the order both use this key; they have to match for the check to find what
// was noted.
model::DefinitionKey TReorderForm::orderKey() const
{
    return {.kind = model::ObjectKind::Table, .name = m_table, .table = {}, .part = model::DefinitionPart::ColumnOrder};
}

// The list is cleared first, so without a catalogue session it ends up empty and the result is
// false.
bool TReorderForm::LoadColumns()
{
    m_list->clear();
    model::CatalogueSession* session = m_database.catalogueSession();
    if (!session)
        return false;
    shell::WaitCursor wait;
    // What OK expects unchanged, read before the list it shows.
    m_definitions.note(session, orderKey());
    model::TjxFieldsList fields;
    const bool read = model::ColumnReader(*session).LoadFields(fields, m_table);
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const QString& name : fields.names())
        m_list->addItem(new QListWidgetItem(icon, name));
    // A current row from the start gives Up and Down something to move.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    return read;
}

QStringList TReorderForm::columns() const
{
    QStringList names;
    for (int row = 0; row < m_list->count(); ++row)
        names << m_list->item(row)->text();
    return names;
}

// The target is the row's index after the move. In A, B, C a move from 0 to 2 first takes A out,
// leaving B, C, and then inserts it at 2, giving B, C, A. Equal or out-of-range rows are ignored.
// Between the two calls the item belongs to this method.
void TReorderForm::MoveColumn(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= m_list->count() || to >= m_list->count())
        return;
    QListWidgetItem* item = m_list->takeItem(from);
    m_list->insertItem(to, item);
    m_list->setCurrentRow(to);
}

void TReorderForm::UpBClick()
{
    const int row = m_list->currentRow();
    // Excludes the top row and also -1, which means no current row.
    if (row > 0)
        MoveColumn(row, row - 1);
}

void TReorderForm::DownBClick()
{
    const int row = m_list->currentRow();
    if (row >= 0 && row < m_list->count() - 1)
        MoveColumn(row, row + 1);
}

// An exception or an unsuccessful run leaves the dialog open with the user's order intact, so OK
// can be pressed again.
void TReorderForm::OkClick()
{
    try {
        model::TCompileSequence sequence = shell::MakeDatabaseSequence(m_database);
        AddColumnPositionSteps(m_table, columns(), sequence);
        // Every position is written from the list read at opening: only while no other
        // connection has moved, added or dropped a column since.
        m_definitions.expect(sequence, orderKey());
        // The sequence must already carry the expectation set above, as it is checked as part of
        // this run.
        if (RunSilentSequence(sequence, QStringLiteral("Re-order Columns"), m_database, this))
            accept();
    } catch (const std::exception& error) {
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
    }
}

} // namespace editors
