#pragma once
// The modal "Keyboard Templates" dialog: lists the program's keyboard templates with a check box
// each (enabled), adds, renames and deletes them, edits the selected one's expansion in an SQL
// editor with buttons that insert the macros, and chooses the case expansions are typed in.
// It edits the program's list in place; however it closes, the case choice is stored and
// "templates.dat" written (a failed save is reported). UI thread only.
#include <QDialog>

class QAction;
class QButtonGroup;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace sql {

class TSQLMemo;

class TKeyTemplateForm final : public QDialog {
    Q_OBJECT
public:
    // The folder "templates.dat" is written to (the data folder).
    explicit TKeyTemplateForm(const QString& folder, QWidget* parent = nullptr);
    ~TKeyTemplateForm() override;

    // The input boxes' answers: an empty, too long or taken name is refused with a message
    // (a taken one is selected first). False when refused.
    bool addTemplate(const QString& name);
    bool renameSelected(const QString& name);
    // Asks "Remove template ..."; on Yes removes the selected template.
    void deleteSelected();
    // Inserts a mark or a macro at the expansion editor's caret.
    void insertAtCaret(const QString& text);

    QTreeWidget* list() const { return m_list; }
    TSQLMemo* expansion() const { return m_expansion; }
    QAction* editAction() const { return m_edit; }
    QAction* deleteAction() const { return m_delete; }
    int caseChoice() const;
    void setCaseChoice(int choice);

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillList();
    void selectionChanged();
    void itemChanged(QTreeWidgetItem* item, int column);
    void expansionChanged();
    void updateActions();
    // The index of a name among the list's other items, or -1.
    int findName(const QString& name, int except) const;
    // The name as stored (trimmed, upper case) once it passes the checks; empty when refused.
    QString checkedName(const QString& text, int except);
    int selectedIndex() const;
    void selectIndex(int index);

    QString m_folder;
    QTreeWidget* m_list = nullptr;
    QLabel* m_expansionCaption = nullptr;
    TSQLMemo* m_expansion = nullptr;
    QButtonGroup* m_cases = nullptr;
    QAction* m_add = nullptr;
    QAction* m_edit = nullptr;
    QAction* m_delete = nullptr;
    bool m_filling = false;
    bool m_saved = false;
};

// Shows the dialog modally on the program's list and data folder.
void ShowKeyboardTemplates();
// Registers "KeyTemplA".
void registerKeyTemplateEditor();

} // namespace sql
