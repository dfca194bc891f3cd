// TEditFrame: names dropped into the text from the explorer's tree and SQL Assistant, another
// editor's selection, and snippet files.
#include "TEditFrame.h"

#include "TSQLMemo.h"

#include "model/NameFormat.h"
#include "model/Quoting.h"
#include "model/TjxDatabase.h"
#include "shell/ExplorerNode.h"
#include "shell/ExplorerTreeModel.h"
#include "shell/ui/ExplorerAssistantPane.h"
#include "shell/ui/ExplorerForm.h"
#include "shell/ui/ShellWindowServices.h"
#include "sql/EditFrameText.h"

#include <QFile>
#include <QMimeData>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>

namespace sql {

namespace {

// Null when there is no explorer widget or it is of another type; callers test for that before
// using its tree or list.
shell::TInspectorForm* explorer()
{
    return qobject_cast<shell::TInspectorForm*>(shell::ExplorerWidget());
}

// Qt may name either the item view or its viewport as the source of a drag, so both count as the
// view.
bool isFrom(QObject* source, QAbstractItemView& view)
{
    return source && (source == &view || source == view.viewport());
}

// The snippet files among the dragged files.
QStringList snippetFiles(const QMimeData* data)
{
    QStringList files;
    for (const QUrl& url : data->urls()) {
        // Remote addresses are skipped, and the ending is compared without regard to case: both
        // A.SNP and a.snp are taken.
        if (url.isLocalFile() && url.toLocalFile().endsWith(QLatin1String(".snp"), Qt::CaseInsensitive))
            files << url.toLocalFile();
    }
    return files;
}

// The name as SQL writes it in the database; empty when its dialect cannot write it.
QString sqlName(const QString& name, const model::TjxDatabase* database)
{
    // With no database there is no dialect or quoting setting to follow, so the general quoting is
    // used.
    if (!database)
        return model::QuoteIdentifier(name, true);
    try {
        return model::FormatName(name, database->connection().SQLDialect(), database->settings().quoteReservedWords);
    } catch (const std::exception&) {
        return {};
    }
}

// Narrows a drag from the tree to a node at the object level that has a record. For other nodes it
// gives null, which refuses the drop.
const shell::ExplorerNode* draggedObjectNode(shell::TInspectorForm& form, const QMimeData* data)
{
    const shell::ExplorerNode* node = form.treeModel().draggedNode(data);
    if (!node || !node->record || node->level() != form.treeModel().levels().object)
        return nullptr;
    return node;
}

} // namespace

// Tests the sources in the same order as textForDrop, and the two have to stay in step. A
// recognised source settles the answer: a tree node that is no object is refused without looking
// at files. Dragging a selection within the same editor is not handled here.
bool TEditFrame::canAcceptDrop(const QMimeData* data, QObject* source) const
{
    if (m_readOnly || !data)
        return false;
    if (auto* memo = qobject_cast<TSQLMemo*>(source))
        return memo != EditM && memo->hasSelectedText();
    if (shell::TInspectorForm* form = explorer()) {
        if (isFrom(source, form->objectsTree()))
            return draggedObjectNode(*form, data) != nullptr;
        if (isFrom(source, form->assistantPane().list()))
            return !form->assistantPane().list().selectedItems().isEmpty();
    }
    return !snippetFiles(data).isEmpty();
}

// Caret positions count from 1 and the editor's lines from 0. With the caret in column 5, the four
// characters to its left are returned.
QString TEditFrame::textBeforeCaret() const
{
    QString line = EditM->text(EditM->GetCaretY() - 1);
    return line.left(EditM->GetCaretX() - 1);
}

// The separator depends on the text left of the caret, so dropAt moves the caret to the drop point
// before calling this. An empty result means there is nothing to insert, and then the separator is
// left out too.
QString TEditFrame::textForDrop(const QMimeData* data, QObject* source, Qt::KeyboardModifiers modifiers) const
{
    const QString separator = DropSeparator(textBeforeCaret());
    if (auto* memo = qobject_cast<TSQLMemo*>(source))
        return separator + memo->selectedText();
    if (shell::TInspectorForm* form = explorer()) {
        if (isFrom(source, form->objectsTree())) {
            const shell::ExplorerNode* node = draggedObjectNode(*form, data);
            // The name is written by the rules of the frame's own database, since the text will
            // run there; the node's database serves only when the frame has none.
            const QString name = node ? sqlName(node->record->name, m_database ? m_database : node->database()) : QString();
            return name.isEmpty() ? QString() : separator + name;
        }
        if (isFrom(source, form->assistantPane().list())) {
            QTreeWidget& list = form->assistantPane().list();
            const shell::ExplorerNode* table = form->selectedNode();
            model::TjxDatabase* database = m_database ? m_database : (table ? table->database() : nullptr);
            ColumnDropOptions options;
            // Ctrl asks for the column types as well, and Alt, below, puts the name of the table
            // selected in the explorer in front as qualifier.
            options.withTypes = modifiers & Qt::ControlModifier;
            options.listHasTypes = list.columnCount() > 1;
            options.caretColumn = EditM->GetCaretX();
            options.separator = separator;
            if ((modifiers & Qt::AltModifier) && table && table->record)
                options.qualifier = sqlName(table->record->name, database);
            QList<DroppedColumn> columns;
            // Walking the rows from the top keeps the columns in list order, whatever order they
            // were selected in.
            for (int i = 0; i < list.topLevelItemCount(); ++i) {
                const QTreeWidgetItem* item = list.topLevelItem(i);
                if (item->isSelected())
                    columns.append({sqlName(item->text(0), database), options.listHasTypes ? item->text(1) : QString()});
            }
            return columns.isEmpty() ? QString() : ColumnDropText(columns, options);
        }
    }
    QString text;
    // Several files are joined directly, in the order they were dragged, with a single separator
    // in front of the whole.
    for (const QString& file : snippetFiles(data)) {
        QFile snippet(file);
        // A snippet that cannot be read adds nothing.
        if (snippet.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(snippet.readAll());
    }
    return text.isEmpty() ? QString() : separator + text;
}

// Works in a fixed order: check, move the caret, build the text, insert. False means that nothing
// was inserted, as when a name cannot be written in the dialect.
bool TEditFrame::dropAt(const QMimeData* data, QObject* source, const QPoint& viewportPoint,
                        Qt::KeyboardModifiers modifiers)
{
    if (!canAcceptDrop(data, source))
        return false;
    const QPoint cell = EditM->PixelToCaret(viewportPoint);
    EditM->setCursorPosition(cell.y() - 1, cell.x() - 1);
    QString text = textForDrop(data, source, modifiers);
    if (text.isEmpty())
        return false;
    // Line ends are matched to the editor's mode, so that inserted lines do not end differently
    // from the rest.
    if (EditM->eolMode() == QsciScintilla::EolWindows)
        text.replace(u'\n', QStringLiteral("\r\n"));
    shell::PlaySoundEvent(QStringLiteral("drop"));
    EditM->InsertText(text);
    EditM->setFocus(Qt::MouseFocusReason);
    return true;
}

} // namespace sql
