#pragma once
// The explorer's "SQL Assistant" pane: the caption strip with the selected node's path, the
// list of the node's details, and a read-only text frame (DDL, a generator value, an exception
// message) created on demand in place of the list. Shows what the explorer gives it; reads
// nothing itself. Owned by the explorer window; UI thread only.
#include "shell/AssistantColumns.h"
#include "shell/AssistantReader.h"
#include "model/ObjectKind.h"

#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace shell {

class ExplorerAssistantPane : public QWidget {
    Q_OBJECT
public:
    // The list's item role holding the item's explorer image.
    static constexpr int ImageRole = Qt::UserRole + 1;
    // The list's tag before any columns were set.
    static constexpr int NoKey = -1000000;

    explicit ExplorerAssistantPane(QWidget* parent = nullptr);

    QLabel& objPanel() { return *m_objPanel; }
    QTreeWidget& list() { return *m_list; }
    // Null while no text is shown.
    QPlainTextEdit* frame() const { return m_frame; }
    QAction& dropSelectedAction() { return *m_dropSelected; }

    void ShowNodePath(const QString& path);
    int listTag() const { return m_listTag; }
    void setListTag(int key) { m_listTag = key; }
    void SetColumns(const AssistantColumns::ColumnSet& set);
    // No columns, no items; the tag forgets the last key so that the next columns are set.
    void ClearColumns();
    void ClearItems();
    void AddRows(const QList<AssistantReader::Row>& rows);
    // The frame (made when missing) shows the text read-only; the list is hidden.
    void ShowText(const QString& text);
    // The same, the text open to editing; each change by the user is reported.
    void ShowEditableText(const QString& text);
    // The SQL layer's DDL view (made when missing) shows the object's DDL; false, and nothing
    // changed, when there is no such view or it does not show that kind.
    bool ShowObjectDDL(const QString& name, model::ObjectKind kind, model::TjxDatabase* database);
    QWidget* ddlView() const { return m_ddlView; }
    void FreeFrame();
    // Captions of the selected items, in list order.
    QStringList selectedCaptions() const;

signals:
    // A double click on an item, which is then the list's current item.
    void itemActivated();
    void dropSelectedRequested();
    // The user changed the text shown by ShowEditableText.
    void frameTextEdited();

private:
    void createFrame();

    QLabel* m_objPanel = nullptr;
    QTreeWidget* m_list = nullptr;
    QPlainTextEdit* m_frame = nullptr;
    QWidget* m_ddlView = nullptr;
    QMenu* m_popup = nullptr;
    QAction* m_dropSelected = nullptr;
    int m_listTag = NoKey;
};

} // namespace shell
