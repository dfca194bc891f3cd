/*
 * Shows the constraints of one table as rows and starts the new, edit and drop commands on them.
 * ShowConstraints reads the catalogue into m_constraints and builds the rows from it. Edit later
 * looks up its record in that same list by the selected name, so rows and list have to be refilled
 * together. Captions and enabled state of Edit and Drop follow the selection through UpdateMenu.
 */
#include "TConstraintsFrame.h"

#include "ConstraintDialogs.h"

#include "model/CatalogueSession.h"
#include "model/ConstraintReader.h"
#include "model/TjxDatabase.h"
#include "shell/ExplorerService.h"
#include "shell/ui/DatabaseSequence.h"
#include "shell/ui/ExplorerViewModel.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>
#include <QLayout>

namespace editors {

namespace {

constexpr int KeyImage = 11;
constexpr int OtherImage = 12;

// The texts follow the column order set in the constructor. A shorter list leaves the remaining
// columns blank, so only a foreign key fills all seven. A check constraint puts its source under
// "On Field".
QStringList rowTexts(const model::TjxConstraintsList& list, int index)
{
    const QString name = list.name(index);
    switch (list.GetKind(index)) {
    case model::ConstraintKind::PrimaryKey:
        return {name, QStringLiteral("Primary Key"), list.GetFieldsText(index)};
    case model::ConstraintKind::Unique:
        return {name, QStringLiteral("Unique"), list.GetFieldsText(index)};
    case model::ConstraintKind::Check:
        return {name, QStringLiteral("Check"), list.GetCheckSource(index)};
    case model::ConstraintKind::ForeignKey:
        return {name,
                QStringLiteral("Foreign Key"),
                list.GetFieldsText(index),
                list.GetReferencedTable(index),
                list.GetReferencedFieldsText(index),
                list.GetUpdateRule(index),
                list.GetDeleteRule(index)};
    }
    // Reached only for a kind outside the four cases; the row then shows just the name.
    return {name};
}

} // namespace

TConstraintsFrame::TConstraintsFrame(QWidget* parent) : TTableListFrame(ConstraintsFrameSection, parent)
{
    setObjectName(QStringLiteral("ConstraintsFrame"));
    setColumns({{QStringLiteral("Constraint Name"), 150},
                {QStringLiteral("Type"), 100},
                {QStringLiteral("On Field"), 100},
                {QStringLiteral("FK Table"), 150},
                {QStringLiteral("FK Field"), 100},
                {QStringLiteral("Update Rule"), 100},
                {QStringLiteral("Delete Rule"), 100}});
    // Drop and Edit are created without a caption because UpdateMenu writes one containing the
    // selected name. It dereferences both actions, so it is called after they exist.
    m_new = addCommand(QStringLiteral("New Constraint..."), QKeySequence(Qt::Key_Insert), [this] { NewConstraint(); });
    m_drop = addCommand(QString(), QKeySequence(Qt::Key_Delete), [this] { DropConstraint(); });
    m_edit = addCommand(QString(), {}, [this] { EditConstraint(); });
    menu()->setDefaultAction(m_edit);
    addExportCommand(QStringLiteral("Export constraints list from [%s] - [%s]"));
    UpdateMenu();
}

void TConstraintsFrame::UpdateMenu()
{
    TTableListFrame::UpdateMenu();
    const QString selected = GetSelectedName();
    // With FK_CITY selected this reads "Drop Constraint FK_CITY". Without a selection the name
    // part is empty and both commands are disabled.
    m_drop->setText(QStringLiteral("Drop Constraint %1").arg(selected));
    m_edit->setText(QStringLiteral("Edit Constraint %1").arg(selected));
    m_drop->setEnabled(!selected.isEmpty());
    m_edit->setEnabled(!selected.isEmpty());
}

bool TConstraintsFrame::ShowConstraints(const QString& table, model::TjxDatabase* database)
{
    // Table and database are stored before the read, so New and Drop refer to them even when the
    // read fails.
    setTableName(table);
    SetDatabase(database);
    bool read = false;
    {
        // The block destroys the refill guard before UpdateMenu asks for the selection.
        ListRefill refill(List());
        m_constraints.clear();
        List()->clear();
        model::CatalogueSession* session = database ? database->catalogueSession() : nullptr;
        // Without a database or session no reader is built and the result is false, with the list
        // left empty.
        read = session && model::ConstraintReader(*session).LoadConstraints(m_constraints, table);
        for (int i = 0; i < m_constraints.count(); ++i) {
            auto* item = new QTreeWidgetItem(List(), rowTexts(m_constraints, i));
            const bool key = m_constraints.GetKind(i) == model::ConstraintKind::PrimaryKey
                             || m_constraints.GetKind(i) == model::ConstraintKind::Unique;
            item->setIcon(0, shell::ExplorerViewModel::iconOfImage(key ? KeyImage : OtherImage));
        }
    }
    UpdateMenu();
    return read;
}

void TConstraintsFrame::NewConstraint()
{
    NewConstraintDialog(tableName(), database());
}

void TConstraintsFrame::EditConstraint()
{
    // The lookup goes by name rather than row position, so it does not depend on the order of the
    // rows. A name that is not found opens no dialog.
    const int index = m_constraints.indexOf(GetSelectedName());
    if (index >= 0)
        EditConstraintDialog(m_constraints.name(index), database(), m_constraints.record(index));
}

bool TConstraintsFrame::DropConstraint()
{
    const QString name = GetSelectedName();
    if (name.isEmpty() || !database())
        return false;
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(*database());
    sequence.AddDropConstraint(tableName(), name);
    if (!shell::RunDatabaseSequence(sequence, QStringLiteral("Dropping constraint..."), *database(), this))
        return false;
    // Reached only after a successful run. This method leaves the row and m_constraints alone;
    // both stay as they are until ShowConstraints runs again.
    if (shell::ExplorerService* explorer = shell::explorerService())
        explorer->notifyObjectChanged(tableName(), 1, 12);
    return true;
}

void CreateConstraintsFrame(TConstraintsFrame*& frame, QWidget* panel, model::TaggedStream* state, const QString& table,
                        model::TjxDatabase* database)
{
    CreateListFrame(frame, panel, state, table, database, &TConstraintsFrame::ShowConstraints);
}

void FreeConstraintsFrame(TConstraintsFrame*& frame, model::TaggedStream* state)
{
    FreeListFrame(frame, state);
}

} // namespace editors
