#pragma once
// The editor window of one table: fields, constraints, indices, dependencies, triggers, data,
// description and DDL pages, each built only while it is the active page (leaving a page frees
// its frame, which keeps its scroll and selection in the page's state block), and an object
// tree of the table's parts with their counts. It runs no DDL text of its own: parts are made
// and changed through their dialogs and editors, and dropped through the compile dialog. Change
// notices of the database rebuild what they concern. The data page comes from the data layer's
// provider; without one the page says so. UI thread only; deletes itself when closed.
#include "DataPageSlot.h"
#include "editors/TableEditorRules.h"
#include "model/TaggedStream.h"
#include "model/TjxConstraintsList.h"
#include "model/TjxFieldsList.h"
#include "shell/ui/TjxChildWithExplorer.h"

#include <QHash>

#include <array>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidgetItem;

namespace shell {
class DataPage;
}

namespace sql {
class TDDLFrame;
}

namespace editors {

class TConstraintsFrame;
class TDependenceFrame;
class TFieldsFrame;
class TIndicesFrame;
class TTriggersFrame;

class TTableViewForm : public shell::TjxChildWithExplorer {
    Q_OBJECT
public:
    explicit TTableViewForm(QWidget* parent = nullptr);
    ~TTableViewForm() override;

    static constexpr int PageCount = 8;
    static constexpr int StreamCount = 7;

    QTabWidget* Pages = nullptr;
    QPlainTextEdit* DescM = nullptr;

    TFieldsFrame* fieldsFrame() const { return m_fields; }
    TConstraintsFrame* constraintsFrame() const { return m_constraints; }
    TIndicesFrame* indicesFrame() const { return m_indices; }
    TDependenceFrame* dependenceFrame() const { return m_dependencies; }
    TTriggersFrame* triggersFrame() const { return m_triggers; }
    sql::TDDLFrame* ddlFrame() const { return m_ddl; }
    shell::DataPage* dataPage() const { return m_data.page(); }
    const model::TaggedStream& pageStream(int index) const { return m_streams[size_t(index)]; }
    QAction* action(const QString& name) const;
    // How many times each page was built (tests see whether a notice rebuilt a page).
    int pageBuilds(TablePage page) const { return m_builds[size_t(page)]; }

    int GetWindowKind() const override { return TableWindowKind; }
    int GetPluginObjectKind() const override { return 2; }
    void LocalizeControls() override;
    void ObjectChanged(const QString& objectName, int objectType, int partCode) override;
    bool Compile() override { return true; }
    bool SaveDescription() override;
    void Print() override;
    void RefreshObject() override;
    bool settleBeforeRefresh(const std::function<void()>& then) override { return m_data.settleBeforeRefresh(then); }
    void LoadDescription() override;
    void BuildExplorer() override;
    void RefreshExplorerNode(QTreeWidgetItem* node) override;
    void SaveFormState(model::TaggedStream& stream) override;
    void LoadFormState(const QByteArray& state) override;

    // The object tree's pop-up menu brought up to date with the selected node, and its commands.
    QMenu* explorerMenu() const { return m_explorerMenu; }
    void ExplorerPopupPopup();
    void NewItemMClick();
    void EditItemMClick();
    bool DeleteItemMClick();
    void DublicateMClick();
    void ObjectExplorerDblClick();
    void ObjectExplorerNodeSelect(QTreeWidgetItem* node);

    void CommitAExecute();
    void RollbackAExecute();
    void UpdateActions();

protected:
    void FormShow() override;
    // Every question of the close comes before anything is written: an edit of the data page
    // not posted yet (post it, drop it, or keep the window), then "Save changes?". Then the
    // data page's changes are posted and committed, and only once the server took them does the
    // rest of the close act and the window close; a text its field refuses, or a post or commit
    // the server refuses, keeps the window open with the edit and the transaction.
    bool FormCloseQuery() override;
    // Closing commits the data page's open transaction. A command that takes several windows
    // away asks this window's questions first and closes it after those that may still refuse,
    // so that nothing is posted, saved or committed for a command that another window stopped.
    bool answerCloseFirst() override;
    void forgetCloseAnswer() override;
    bool keepsCloseAnswer() const override;
    bool actsFirstOnCloseAnswer() const override { return m_data.inTransaction() || m_data.keepsEditAnswer(); }
    // The data page's post and commit are under way, and the window closes once they succeed.
    bool closesWhenWorkEnds() const override { return m_data.closesWhenCommitted(); }
    void FormClose() override;

private:
    void createPages();
    void createActions();
    QAction* addAction(const QString& name, const QString& text, const QString& hint, const QKeySequence& shortcut,
                       const std::function<void()>& run);
    void freePages();
    void buildPage(int index);
    void showDataPage();
    void pageChanged(int index);
    void rebuildIfActive(TablePage page);
    QTreeWidgetItem* addTreeNode(QTreeWidgetItem* parent, const shell::TExplObject& record, int image);
    int groupIndexOf(QTreeWidgetItem* node) const;
    // Edit of a node of that kind (5 trigger, 9 column, 10 index, 11 and 12 constraint).
    void editNode(QTreeWidgetItem* node, int kind);
    static int levelOf(const QTreeWidgetItem* node);

    TFieldsFrame* m_fields = nullptr;
    TConstraintsFrame* m_constraints = nullptr;
    TIndicesFrame* m_indices = nullptr;
    TDependenceFrame* m_dependencies = nullptr;
    TTriggersFrame* m_triggers = nullptr;
    sql::TDDLFrame* m_ddl = nullptr;
    // Its grid layout is the page-state block of the data page (index 5).
    DataPageSlot m_data;
    std::array<model::TaggedStream, StreamCount> m_streams;
    std::array<QWidget*, PageCount> m_panels {};
    std::array<int, PageCount> m_builds {};
    model::TjxConstraintsList m_constraintList;
    model::TjxFieldsList m_fieldList;
    QHash<QString, QAction*> m_actions;
    QMenu* m_explorerMenu = nullptr;
    QAction* m_newItem = nullptr;
    QAction* m_editItem = nullptr;
    QAction* m_deleteItem = nullptr;
    QAction* m_duplicateItem = nullptr;
    int m_builtPage = -1;
    bool m_settingDescription = false;
};

// Brings the table's window to the front, or opens one when the table is in the database's
// table cache; a name not in it opens nothing and says nothing.
TTableViewForm* OpenTableEditor(const QString& table, model::TjxDatabase* database);
// The table editor (Edit of a table) and the new-table dialog (New) in the editor registry.
void registerTableEditor();

} // namespace editors
