/*
 * Answers two commands of the edit frame: a dialog that moves the caret to a chosen line, and a
 * small box laid over the editor that selects matches while text is typed. Neither function waits:
 * each returns once its widget is shown, and the work happens later in event and signal handlers.
 * Those that touch the editor therefore reach it through a QPointer and check it first.
 */
#include "FrameNavigation.h"

#include "TEditFrame.h"
#include "TSQLMemo.h"

#include "shell/CommandRegistry.h"
#include "sql/EditFrameCommandNames.h"

#include <QFocusEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace sql {

namespace {

// The box of one incremental search, over the editor's top right corner; it goes when it closes.
class IncrementalSearchBox : public QLineEdit {
public:
    explicit IncrementalSearchBox(TSQLMemo& editor) : QLineEdit(&editor), m_editor(&editor)
    {
        setObjectName(QStringLiteral("IncrementalSearchBox"));
        setPlaceholderText(QStringLiteral("Incremental Search"));
        setAttribute(Qt::WA_DeleteOnClose);
        // Each search starts from this saved caret position, not from the last match, so a longer
        // text can stay on the same word and deleting letters can lead back to an earlier match.
        editor.getCursorPosition(&m_startLine, &m_startIndex);
        m_normal = palette();
        connect(this, &QLineEdit::textChanged, this, &IncrementalSearchBox::search);
        connect(this, &QLineEdit::returnPressed, this, &IncrementalSearchBox::finish);
        const int width = qMin(240, editor.viewport()->width());
        setGeometry(editor.viewport()->geometry().right() - width, editor.viewport()->y(), width, sizeHint().height());
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            finish();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        // A popup such as the box's own context menu takes the focus for a moment; closing here
        // would delete the box while its menu is open.
        if (event->reason() != Qt::PopupFocusReason)
            close();
    }

private:
    void search(const QString& text)
    {
        if (!m_editor)
            return;
        bool found = true;
        if (text.isEmpty())
            m_editor->setCursorPosition(m_startLine, m_startIndex);
        else
            found = m_editor->findFirst(text, false, false, false, true, true, m_startLine, m_startIndex, true);
        // Built from the saved palette each time, so the red of a miss goes away with the next hit
        // or an emptied box.
        QPalette shown = m_normal;
        if (!found)
            shown.setColor(QPalette::Text, Qt::red);
        setPalette(shown);
        setProperty("notFound", !found);
    }
    void finish()
    {
        // Moving the focus already closes the box through focusOutEvent; WA_DeleteOnClose defers
        // the deletion, so the close() below still runs on a live object.
        if (m_editor)
            m_editor->setFocus(Qt::OtherFocusReason);
        close();
    }

    QPointer<TSQLMemo> m_editor;
    QPalette m_normal;
    int m_startLine = 0;
    int m_startIndex = 0;
};

} // namespace

void ShowGoToLineDialog(TEditFrame& frame)
{
    TSQLMemo* editor = frame.EditM;
    int line = 0;
    int index = 0;
    editor->getCursorPosition(&line, &index);
    auto* dialog = new QInputDialog(&frame);
    dialog->setObjectName(QStringLiteral("GoToLineDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Go to Line Number"));
    dialog->setInputMode(QInputDialog::IntInput);
    const int lines = qMax(1, editor->lines());
    dialog->setLabelText(QStringLiteral("Line number (1 - %1):").arg(lines));
    dialog->setIntRange(1, lines);
    dialog->setIntValue(line + 1);
    QPointer<TSQLMemo> target(editor);
    QObject::connect(dialog, &QInputDialog::intValueSelected, editor, [target](int chosen) {
        if (!target)
            return;
        // The text may have become shorter since the range was set: with 120 chosen and 80 lines
        // left, last is 79 and goal is qBound(0, 119, 79) = 79.
        const int last = qMax(0, target->lines() - 1);
        const int goal = qBound(0, chosen - 1, last);
        target->setCursorPosition(goal, 0);
        target->ensureLineVisible(goal);
        target->setFocus(Qt::OtherFocusReason);
    });
    dialog->open();
}

void StartIncrementalSearch(TEditFrame& frame)
{
    // A box that is still open is focused again and keeps its text and start position.
    QLineEdit* box = frame.EditM->findChild<QLineEdit*>(QStringLiteral("IncrementalSearchBox"),
                                                        Qt::FindDirectChildrenOnly);
    if (!box) {
        box = new IncrementalSearchBox(*frame.EditM);
        box->show();
    }
    box->setFocus(Qt::OtherFocusReason);
}

void registerFrameNavigation()
{
    shell::CommandRegistry& commands = shell::commandRegistry();
    commands.registerCommand(editframe::GoToLine, [] {
        if (TEditFrame* frame = TEditFrame::commandFrame())
            ShowGoToLineDialog(*frame);
    });
    commands.registerCommand(editframe::IncrementalSearch, [] {
        if (TEditFrame* frame = TEditFrame::commandFrame())
            StartIncrementalSearch(*frame);
    });
}

} // namespace sql
