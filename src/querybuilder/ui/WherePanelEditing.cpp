// The in-place editor and the field pick-list of the condition pages.
#include "TnoxJXWherePanel.h"

#include "TnoxJXWorkArea.h"
#include "kito/ui/GuardedCall.h"
#include "kito/ui/MessageBoxes.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTreeWidget>

namespace querybuilder {

// Index 2 edits the field text; operands start at index 5, so index 6 is the second one. An
// element that does not exist leaves the editor as it was.
void TnoxJXWherePanel::openEditor(TnoxJXWhereRow* row, int index)
{
    if (!element(row, index))
        return;
    // Set before fitEditor(), which takes its minimum width from this element and lays out the
    // rows only when a row is set.
    m_editing = Ref{row, index};
    m_editor->setFont(elementFont(font()));
    m_editor->setPlainText(index == 2 ? row->FieldText : shownOperand(row, index));
    m_editor->selectAll();
    fitEditor();
    // Looked up after the fit: the rows are laid out again around the editor.
    const QRect place = element(row, index)->rect;
    // Element rectangles are in content coordinates: a left edge of 300 with the view scrolled by
    // 120 puts the editor at 180.
    m_editor->move(place.left() - horizontalScrollBar()->value(), place.top() + 2 - verticalScrollBar()->value());
    m_editor->show();
    m_editor->setFocus();
}

QString TnoxJXWherePanel::shownOperand(const TnoxJXWhereRow* row, int index) const
{
    // A number of a number field is edited as the grid shows numbers, so that it reads back as
    // itself ("1.5" is "1,5" under de_DE).
    const QString operand = row->Operands.value(index - 5);
    // List operands, and operands without a diagram to look up the type in, are edited exactly as
    // stored.
    if (!m_area || row->Operator.Prefix == QLatin1String("("))
        return operand;
    const Diagram& diagram = m_area->diagram();
    const auto type = conditionFieldType(*row, [&diagram](const QString& text) { return referencedFieldType(diagram, text); });
    const TypeGroup group = type ? typeGroupOf(*type) : TypeGroup::Other;
    if (group != TypeGroup::Integer && group != TypeGroup::Float)
        return operand;
    static const QRegularExpression plainNumber(QStringLiteral(R"(^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$)"));
    const kito::NumberForm form = kito::NumberForm::current();
    const QString trimmed = operand.trimmed();
    // The local form is used only if converting it back gives the same text, so opening and
    // storing without typing cannot alter the number. Names, expressions and numbers that would
    // come back differently stay as stored.
    if (!plainNumber.match(trimmed).hasMatch() || form.toC(form.fromC(trimmed)) != trimmed)
        return operand;
    return form.fromC(trimmed);
}

// The width follows the longest line but not below the element's own text. With a longest line of
// 80, an element text of 60 and a frame of 1, it is max(60, 90) + 2 + 8 = 100.
void TnoxJXWherePanel::fitEditor()
{
    const QFontMetrics metrics(m_editor->font());
    const QString text = m_editor->toPlainText();
    const QStringList lines = text.split(QLatin1Char('\n'));
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const Element* at = element(m_editing.row, m_editing.index);
    const int minimum = at ? metrics.horizontalAdvance(at->text) : 0;
    m_editor->resize(std::max(minimum, widest + 10) + 2 * m_editor->frameWidth() + 8,
                     4 + int(lines.size()) * metrics.lineSpacing() + 2 * m_editor->frameWidth() + 8);
    // The elements after the edited one make room for the editor.
    if (m_editing.row && m_editorWidth != m_editor->width()) {
        m_editorWidth = m_editor->width();
        layoutRows();
    }
}

// The reference is cleared before hiding, so a focus loss caused by the hide finds no row to write
// to. This is what lets Escape discard the text.
void TnoxJXWherePanel::closeEditor()
{
    m_editing = Ref{};
    m_editorWidth = 0;
    m_editor->hide();
}

void TnoxJXWherePanel::storeEditor()
{
    // Row and text are copied first because closeEditor() clears the reference. Closing before
    // storing also means that a message box raised by storeText() cannot start a second store
    // through the focus-out branch.
    const Ref editing = m_editing;
    const QString text = m_editor->toPlainText();
    closeEditor();
    if (editing.row)
        storeText(editing.row, editing.index, text);
    setFocus();
}

void TnoxJXWherePanel::storeText(TnoxJXWhereRow* row, int index, const QString& text)
{
    // An entry of blanks only is replaced by nineBlanks(), so the element never becomes an empty
    // string.
    QString stored = text.trimmed();
    if (stored.isEmpty())
        stored = nineBlanks();
    if (index == 2) {
        row->FieldText = stored;
    } else if (index >= 5 && index - 5 < row->Operands.size()) {
        // A number typed as the grid shows it goes into the clause as its literal.
        std::optional<FieldType> type;
        if (m_area) {
            const Diagram& diagram = m_area->diagram();
            type = conditionFieldType(*row, [&diagram](const QString& text) { return referencedFieldType(diagram, text); });
        }
        const bool list = row->Operator.Prefix == QLatin1String("(");
        const OperandReading read = readOperand(stored, type, list);
        // The operand is assigned only after this test. The rows are laid out here because
        // closeEditor() has dropped the editor's width and edited() is not reached.
        if (!read.problem.isEmpty()) {
            // The operand keeps what it held; nothing the user's form does not read reaches the clause.
            layoutRows();
            kito::KtMessageDlg(tr("The value is not taken: %1").arg(read.problem), kito::MsgDlgType::Warning,
                               kito::MsgDlgBtn::OK);
            return;
        }
        row->Operands[index - 5] = read.text;
    } else {
        return;
    }
    // Valid is settled before edited() reports the change. A mismatch only warns: the new text
    // stays in the row and the change is still reported.
    checkTypes(row);
    edited();
}

void TnoxJXWherePanel::checkTypes(TnoxJXWhereRow* row)
{
    if (!m_area)
        return;
    const Diagram& diagram = m_area->diagram();
    row->Valid = checkConditionTypes(*row, [&diagram](const QString& text) { return referencedFieldType(diagram, text); });
    if (!row->Valid) {
        layoutRows();
        kito::KtMessageDlg(tr("Type mismatch in expression"), kito::MsgDlgType::Warning, kito::MsgDlgBtn::OK);
    }
}

// Builds a two-level tree, boxes with their field rows below; insertPicked() relies on that shape
// to tell a field from a box.
void TnoxJXWherePanel::openPickList()
{
    if (!m_area || !m_editor->isVisible())
        return;
    m_pickList->clear();
    const QFontMetrics metrics(m_pickList->font());
    int widest = 0;
    for (const auto& box : m_area->diagram().boxes()) {
        auto* node = new QTreeWidgetItem(m_pickList, QStringList{box->GetAliasOrName()});
        node->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        for (const auto& row : box->Items) {
            if (row->Kind != RowKind::Field)
                continue;
            auto* field = new QTreeWidgetItem(node, QStringList{row->Name});
            field->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
            widest = std::max(widest, metrics.horizontalAdvance(row->Name));
        }
    }
    m_pickList->expandAll();
    const int width = std::max(150, widest + 85);
    // The list is 80 to 200 high: a panel of 150 gives 140, one of 60 gives 80.
    const int listHeight = std::min(200, std::max(80, height() - 10));
    QPoint place = m_editor->mapTo(this, QPoint(0, m_editor->height()));
    // A list that would run past the bottom goes above the editor, but not above the panel's top
    // edge.
    if (place.y() + listHeight > height())
        place.setY(std::max(0, m_editor->mapTo(this, QPoint()).y() - listHeight));
    m_pickList->setGeometry(QRect(place, QSize(width, listHeight)));
    // Shown before it takes the focus: the editor's focus-out branch sees a visible pick-list and
    // does not store and close the editor.
    m_pickList->show();
    m_pickList->raise();
    m_pickList->setFocus();
}

// The result tells the caller whether a list was open; the builder uses it to swallow the click on
// a page tab.
bool TnoxJXWherePanel::hidePickList()
{
    if (!m_pickList->isVisible())
        return false;
    m_pickList->hide();
    if (m_editor->isVisible())
        m_editor->setFocus();
    return true;
}

void TnoxJXWherePanel::insertPicked()
{
    const QTreeWidgetItem* item = m_pickList->currentItem();
    // Only a field has a parent item; picking a box just closes the list. Field NAME under box C
    // goes in as "C.NAME", replacing any selected text, and nothing is stored until the editor is.
    if (item && item->parent()) {
        QTextCursor cursor = m_editor->textCursor();
        cursor.insertText(item->parent()->text(0) + QLatin1Char('.') + item->text(0));
        // textCursor() returns a copy, so the moved cursor has to be set back for typing to go on
        // after the insertion.
        m_editor->setTextCursor(cursor);
    }
    hidePickList();
}

bool TnoxJXWherePanel::eventFilter(QObject* watched, QEvent* event)
{
    // Carries the result out of the guarded lambda; events left unhandled go on to the base class.
    bool handled = false;
    kito::RunGuarded([&] {
        if (watched == m_editor && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (key->key() == Qt::Key_Escape) {
                closeEditor();
                // closeEditor() does not lay out the rows itself, so the room made for the editor
                // is taken back here.
                layoutRows();
                setFocus();
                handled = true;
            } else if (enter && key->modifiers() == Qt::NoModifier) {
                storeEditor();
                handled = true;
            } else if (enter && key->modifiers() == Qt::ShiftModifier) {
                openPickList();
                handled = true;
            } else if (enter) {
                m_editor->textCursor().insertText(QStringLiteral("\n"));
                handled = true;
            }
        } else if (watched == m_editor && event->type() == QEvent::FocusOut) {
            // Leaving the editor stores its text, except when the focus goes to the pick-list or
            // to a popup such as the context menu, after which editing continues.
            if (m_editor->isVisible() && !m_pickList->isVisible()
                && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                storeEditor();
        } else if (watched == m_pickList && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape) {
                hidePickList();
                handled = true;
            } else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                insertPicked();
                handled = true;
            }
        }
    });
    return handled || QAbstractScrollArea::eventFilter(watched, event);
}

// Tab must not move the focus away while the editor or the pick-list is open, as losing the focus
// could store a half-typed text.
bool TnoxJXWherePanel::focusNextPrevChild(bool next)
{
    if (m_editor->isVisible() || m_pickList->isVisible())
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

} // namespace querybuilder
