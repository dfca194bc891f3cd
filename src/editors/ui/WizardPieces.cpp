/*
 * Supplies what the table wizards have in common: loading columns with an error box on failure,
 * showing the dialog, upper-casing typed names, a tickable column list and a guard for generated
 * text. WizardColumnList takes columns through setColumns, keeps the ticks in its items and merges
 * them back in columns(). Both it and GeneratedText raise a flag while they change their widget
 * themselves, so that their signal handlers can tell those changes from others.
 */
#include "WizardPieces.h"

#include "editors/TableWizardCatalogue.h"
#include "kito/ui/DialogRunner.h"
#include "kito/ui/MessageBoxes.h"
#include "model/TjxDatabase.h"
#include "sql/ui/TEditFrame.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>

namespace editors {

std::optional<QList<WizardColumn>> ReadWizardColumns(model::TjxDatabase* database, const QString& table)
{
    // A null database gives a null session; that, an empty table name, a failed load and an empty
    // list all end in the same message.
    model::CatalogueSession* session = database ? database->catalogueSession() : nullptr;
    const auto columns = session && !table.isEmpty() ? LoadWizardColumns(*session, table) : std::nullopt;
    if (!columns || columns->isEmpty()) {
        kito::ShowErrorMsg(QStringLiteral("Invalid database or table name!"));
        return std::nullopt;
    }
    return columns;
}

bool RunWizardDialog(QDialog& dialog)
{
    return kito::runDialog(dialog) == QDialog::Accepted;
}

void KeepUpperCase(QLineEdit* edit, std::function<bool()> active)
{
    // textEdited is not emitted for setText, so the handler cannot call itself. The edit is also
    // the context object, so the connection ends with it.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, active = std::move(active)](const QString& text) {
        if (!active() || text == text.toUpper())
            return;
        // setText moves the cursor to the end: b typed between A and C leaves it at 2, and without
        // restoring it would jump to 3.
        const int cursor = edit->cursorPosition();
        edit->setText(text.toUpper());
        edit->setCursorPosition(cursor);
    });
}

WizardColumnList::WizardColumnList(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type")});
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setColumnWidth(0, 180);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    const std::tuple<const char*, const char*, QKeySequence, Ticks> commands[] = {
        {"acSelectAll", "Select All", QKeySequence(Qt::CTRL | Qt::Key_A), Ticks::All},
        {"acUnselectAll", "Unselect All", QKeySequence(Qt::CTRL | Qt::Key_U), Ticks::None},
        {"acInvertSelection", "Invert Selection", QKeySequence(Qt::CTRL | Qt::Key_I), Ticks::Invert}};
    for (const auto& [name, text, key, ticks] : commands) {
        auto* action = new QAction(QLatin1String(text), this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        // The shortcut needs the focus in this list, so Ctrl+A in a neighbouring edit keeps its
        // own meaning.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, [this, ticks = ticks] { SetAllChecks(ticks); });
        addAction(action);
    }
    connect(this, &QTreeWidget::itemChanged, this, [this] {
        if (!m_filling)
            emit checksChanged();
    });
}

void WizardColumnList::setColumns(const QList<WizardColumn>& columns)
{
    // Filling emits no checksChanged, so a caller that depends on the ticks must refresh by
    // itself.
    m_filling = true;
    clear();
    m_columns = columns;
    for (const WizardColumn& column : columns) {
        auto* item = new QTreeWidgetItem(this, {column.name, column.typeText});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, column.ticked ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

QList<WizardColumn> WizardColumnList::columns() const
{
    // Rows are matched to the stored columns by position, so the items must keep the order
    // setColumns gave them.
    QList<WizardColumn> result = m_columns;
    for (int index = 0; index < result.size() && index < topLevelItemCount(); ++index)
        result[index].ticked = topLevelItem(index)->checkState(0) == Qt::Checked;
    return result;
}

void WizardColumnList::SetAllChecks(Ticks ticks)
{
    m_filling = true;
    for (int index = 0; index < topLevelItemCount(); ++index) {
        QTreeWidgetItem* item = topLevelItem(index);
        const bool ticked = ticks == Ticks::All || (ticks == Ticks::Invert && item->checkState(0) != Qt::Checked);
        item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
    // One signal for the whole run instead of one per row, sent even when no tick changed.
    emit checksChanged();
}

GeneratedText::GeneratedText(sql::TEditFrame* editor, const QString& what, QObject* parent)
    : QObject(parent), m_editor(editor), m_what(what)
{
    connect(editor, &sql::TEditFrame::changed, this, [this] {
        if (!m_setting)
            m_handEdited = true;
    });
}

void GeneratedText::setGenerated(const QString& text)
{
    // An equal text asks nothing and leaves the hand-edit mark as it is.
    if (text == m_editor->GetText())
        return;
    if (m_handEdited
        && !kito::AskYesNo(QStringLiteral("The text of the %1 was edited. Replace it with the generated text?")
                               .arg(m_what)))
        return;
    m_setting = true;
    m_editor->SetText(text);
    m_setting = false;
    // Cleared only after a replacement; after a refusal the next differing text asks again.
    m_handEdited = false;
}

} // namespace editors
