/*
 * Lists the indices of one table and offers commands on them. ShowIndices comes first: it stores
 * the table and database that the commands read later through tableName() and database(). Creating
 * and editing are passed on to dialogs, while dropping and recomputing put their steps into a
 * sequence that runSteps runs. UpdateMenu keeps the texts and enabled states of the commands in
 * line with the selected row and the number of rows.
 */
#include "TIndicesFrame.h"

#include "ConstraintDialogs.h"

#include "editors/IndexSteps.h"
#include "model/CatalogueSession.h"
#include "model/ConstraintReader.h"
#include "model/TjxDatabase.h"
#include "shell/ExplorerService.h"
#include "shell/ui/DatabaseSequence.h"
#include "shell/ui/ExplorerViewModel.h"

#include <QAction>
#include <QMenu>
#include <QLayout>
#include <QTreeWidget>

namespace editors {

namespace {

constexpr int IndexImage = 10;

// Lets the callback fill a new sequence and runs it. A missing database, a callback that added no
// step and a run that did not succeed all give false. The callback is called before this function
// returns, so callers may capture their locals by reference.
bool runSteps(model::TjxDatabase* database, const std::function<void(model::TCompileSequence&)>& add,
              const QString& caption, QWidget* parent)
{
    if (!database)
        return false;
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(*database);
    add(sequence);
    return !sequence.isEmpty() && shell::RunDatabaseSequence(sequence, caption, *database, parent);
}

} // namespace

TIndicesFrame::TIndicesFrame(QWidget* parent) : TTableListFrame(IndicesFrameSection, parent)
{
    setObjectName(QStringLiteral("IndicesFrame"));
    setColumns({{QStringLiteral("Index Name"), 150},
                {QStringLiteral("On Field"), 170},
                {QStringLiteral("Unique"), 90},
                {QStringLiteral("Active"), 90},
                {QStringLiteral("Sorting"), 90}});
    List()->setMouseTracking(true);
    addCommand(QStringLiteral("New Index..."), QKeySequence(Qt::Key_Insert), [this] { NewIndex(); });
    // These three actions start without a text, because UpdateMenu writes one that contains the
    // selected index name.
    m_edit = addCommand(QString(), {}, [this] { EditIndex(); });
    m_drop = addCommand(QString(), QKeySequence(Qt::Key_Delete), [this] { DropIndex(); });
    m_recompute = addCommand(QString(), {}, [this] { RecomputeIndex(); });
    m_recomputeAll = addCommand(QStringLiteral("Recompute all indexes..."), {}, [this] { RecomputeAllIndices(); });
    menu()->setDefaultAction(m_edit);
    addExportCommand(QStringLiteral("Export indices list from [%s] - [%s]"));
    // Has to stay last, since it uses the four actions created above.
    UpdateMenu();
}

// With no row selected the name is empty and the three commands on a single index are disabled.
// Recomputing all depends on the row count instead, so it stays available without a selection.
void TIndicesFrame::UpdateMenu()
{
    TTableListFrame::UpdateMenu();
    const QString selected = GetSelectedName();
    m_edit->setText(QStringLiteral("Edit Index %1").arg(selected));
    m_drop->setText(QStringLiteral("Drop Index %1").arg(selected));
    m_recompute->setText(QStringLiteral("Recompute %1").arg(selected));
    for (QAction* action : {m_edit, m_drop, m_recompute})
        action->setEnabled(!selected.isEmpty());
    m_recomputeAll->setEnabled(List()->topLevelItemCount() > 0);
}

// The old rows are cleared before the read, so a failed read does not leave the indices of the
// former table on screen. Without a database or a catalogue session nothing is read and the result
// is false.
bool TIndicesFrame::ShowIndices(const QString& table, model::TjxDatabase* database)
{
    setTableName(table);
    SetDatabase(database);
    bool read = false;
    {
        // The inner scope ends the refill before a row is selected below, so the selection is made
        // on the finished list.
        ListRefill refill(List());
        List()->clear();
        model::TjxIndicesList indices;
        model::CatalogueSession* session = database ? database->catalogueSession() : nullptr;
        read = session && model::ConstraintReader(*session).LoadIndices(indices, table);
        for (int i = 0; i < indices.count(); ++i) {
            // Passing the list as parent appends the row and hands it over to the list. The texts
            // must keep the column order set in the constructor.
            auto* item = new QTreeWidgetItem(
                List(), {indices.name(i), indices.GetFieldsText(i),
                         indices.GetUnique(i) ? QStringLiteral("Unique") : QString(),
                         indices.GetActive(i) ? QStringLiteral("Active") : QString(), indices.GetSortingText(i)});
            item->setIcon(0, shell::ExplorerViewModel::iconOfImage(IndexImage));
        }
    }
    // An empty list leaves the keyboard focus where it was.
    if (QTreeWidgetItem* first = List()->topLevelItem(0)) {
        List()->setCurrentItem(first);
        List()->setFocus();
    }
    UpdateMenu();
    return read;
}

void TIndicesFrame::NewIndex()
{
    NewIndexDialog(tableName(), {}, database());
}

void TIndicesFrame::EditIndex()
{
    if (const QString name = GetSelectedName(); !name.isEmpty())
        EditIndexDialog(tableName(), name, database());
}

// The name is tested first, so no drop step is built for an empty selection. The row is not
// removed here; after a successful run the explorer is told that the table changed.
bool TIndicesFrame::DropIndex()
{
    const QString name = GetSelectedName();
    if (name.isEmpty()
        || !runSteps(database(), [&name](model::TCompileSequence& s) { s.AddDropIndex(name); },
                     QStringLiteral("Dropping index..."), this))
        return false;
    if (shell::ExplorerService* explorer = shell::explorerService())
        explorer->notifyObjectChanged(tableName(), 1, 9);
    return true;
}

// SET STATISTICS recalculates the selectivity the optimizer works with and leaves the definition
// alone, so no change is announced as it is after a drop.
bool TIndicesFrame::RecomputeIndex()
{
    const QString name = GetSelectedName();
    return !name.isEmpty()
           && runSteps(database(), [&name](model::TCompileSequence& s) { s.AddSetStatistics(name); },
                       QStringLiteral("Recompute index..."), this);
}

// Works on the names of the rows shown, so an index another connection created after the last
// ShowIndices is not included.
bool TIndicesFrame::RecomputeAllIndices()
{
    const QStringList names = rowNames();
    return runSteps(database(), [&names](model::TCompileSequence& s) { BuildRecomputeSteps(names, s); },
                    QStringLiteral("Recompute indexes..."), this);
}

void CreateIndicesFrame(TIndicesFrame*& frame, QWidget* panel, model::TaggedStream* state, const QString& table,
                        model::TjxDatabase* database)
{
    CreateListFrame(frame, panel, state, table, database, &TIndicesFrame::ShowIndices);
}

void FreeIndicesFrame(TIndicesFrame*& frame, model::TaggedStream* state)
{
    FreeListFrame(frame, state);
}

} // namespace editors
