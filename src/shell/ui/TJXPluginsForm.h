#pragma once
// The Plugins dialog: adds plug-in libraries, removes them, arranges the common tools into the
// submenu tree of the Plugins menu, switches plug-ins on and off and edits their captions and
// shortcuts. It works on the plug-in manager's registrations directly; closing it in any way
// writes its tree back to the manager, so nothing added or arranged is lost.
#include "TModalForm.h"

class QCheckBox;
class QGroupBox;
class QKeySequenceEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace shell {

struct PluginRegistration;

class TJXPluginsForm : public TModalForm {
    Q_OBJECT
public:
    // Node kinds of the tree, as its images.
    enum NodeKind { RootKind = 0, FolderKind = 1, PluginKind = 3 };

    explicit TJXPluginsForm(QWidget* parent = nullptr);

    // Registers the files in order, as "&Add plugin" does after its file dialog.
    void AddPluginFiles(const QStringList& files);
    void AddA();
    void DeleteA();
    void AddMenuA();
    void RenameA();
    void DeleteMenuA();
    void UpA();
    void DownA();
    // Writes the tree back into the manager's menu tree and closes with OK.
    void CloseBClick();
    void reject() override;
    // Dropping a node onto the root or a folder makes it that node's first child; a drop onto
    // a plug-in, or of a folder into itself, is refused (false).
    bool DropNode(QTreeWidgetItem* dragged, QTreeWidgetItem* target);

    QTreeWidget* TreeTv() const { return m_tree; }
    QListWidget* PluginsL() const { return m_list; }
    QTabWidget* PlugPages() const { return m_plugPages; }
    QTreeWidgetItem* RootNode() const { return m_root; }
    // The selected plug-in of the showing page, or null.
    PluginRegistration* SelectedPlugin() const;
    // Enabled states of the commands by the current selection.
    bool canAddMenu() const;
    bool canRename() const;
    bool canDeleteMenu() const;
    bool canMoveUp() const;
    bool canMoveDown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool canDrop(const QTreeWidgetItem* dragged, const QTreeWidgetItem* target) const;
    void buildPages();
    QWidget* buildPluginsPage();
    QWidget* buildOptionsPage();
    void fillTree();
    void fillList();
    QTreeWidgetItem* addPluginNode(QTreeWidgetItem* parent, const PluginRegistration& registration);
    QTreeWidgetItem* addFolderNode(QTreeWidgetItem* parent, const QString& caption);
    void showPluginInfo();
    void setPluginInfo();
    void updateActions();
    void treeItemChanged(QTreeWidgetItem* item);
    void listItemChanged(QListWidgetItem* item);
    void greyListItem(QListWidgetItem* item);
    // Makes `moving` the sibling just in front of `anchor`.
    static void moveInFrontOf(QTreeWidgetItem* moving, QTreeWidgetItem* anchor);
    static int kindOf(const QTreeWidgetItem* item);
    static PluginRegistration* registrationOf(const QTreeWidgetItem* item);
    static PluginRegistration* registrationOf(const QListWidgetItem* item);

    QTabWidget* m_plugPages = nullptr;
    QTreeWidget* m_tree = nullptr;
    QTreeWidgetItem* m_root = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_path = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QPushButton* m_addMenu = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_deleteMenu = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_remove = nullptr;
    QLabel* m_name = nullptr;
    QListWidget* m_editors = nullptr;
    QCheckBox* m_isCommon = nullptr;
    QCheckBox* m_buildIn = nullptr;
    QCheckBox* m_hasOptions = nullptr;
    QCheckBox* m_unload = nullptr;
    QLabel* m_menuLabel = nullptr;
    QLineEdit* m_menuCaption = nullptr;
    QKeySequenceEdit* m_menuHotKey = nullptr;
    QLineEdit* m_optionsCaption = nullptr;
    QKeySequenceEdit* m_optionsHotKey = nullptr;
    QCheckBox* m_placeButton = nullptr;
    quint64 m_shownKey = 0; // the plug-in whose settings the boxes show
    bool m_filling = false;
};

// Shows the dialog; then writes "Plugins.dat" and rebuilds the main window's plug-in menus.
void ShowPluginsDialog();

} // namespace shell
