#pragma once
// "BLOB Viewer/Editor": the one BLOB window of the program. The docked "BLOB Viewer Explorer"
// lists by database the sources that opened it (a grid's rows, named by their table or "SQL
// Editor", with the window that owns them) and under each its BLOB fields; choosing a field
// shows that field of the source's current row in the value pane, and the navigator moves the
// source's current row (the grid's too) and posts or cancels an edit. A source goes when its
// owner drops it or its rows go; the window closes once the last one has gone. Deletes itself
// when closed; UI thread only.
#include "FrameRowDataset.h"
#include "shell/WindowKinds.h"
#include "shell/ui/TDBDependForm.h"

#include <QPointer>
#include <functional>

class QDockWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace kito {
class TkitoDBNavigator;
}

namespace data {

class TBlobEditorWindow;
class TDataFrame;

class TBlobMainForm : public shell::TDBDependForm {
    Q_OBJECT
public:
    enum NodeKind { DatabaseNode = 1000, SourceNode = 2, SqlEditorNode = 18, FieldNode = 9 };

    explicit TBlobMainForm(QWidget* parent = nullptr);
    ~TBlobMainForm() override;

    // The window while one is open.
    static TBlobMainForm* window();
    // Adds the frame's rows as a source (made on first use): nothing, and no window, when they
    // hold no BLOB field. The same caption and owner again keep one node, its fields rebuilt.
    static TBlobMainForm* ShowBlobEditor(model::TjxDatabase* database, const QString& caption, TDataFrame* frame,
                                         const QString& fieldName, bool readOnly, QWidget* owner);
    // Drops the source of this caption and owner on the event loop (the caption is copied).
    static void DropBlobSource(const QString& caption, QWidget* owner);
    // Drops it now; an emptied database node goes, and an empty tree closes the window later.
    void dropSource(const QString& caption, const void* owner);

    int GetPluginObjectKind() const override { return int(shell::TjxPluginObjectKind::None); }
    bool Compile() override { return true; }
    bool SaveDescription() override { return true; }
    void Print() override {}
    void LoadDescription() override {}
    void SaveFormState(model::TaggedStream&) override {}
    void LoadFormState(const QByteArray&) override {}

    QTreeWidget* tree() const { return m_tree; }
    QDockWidget* explorer() const { return m_explorer; }
    QAction* showTreeAction() const { return m_showTree; }
    kito::TkitoDBNavigator* navigator() const { return m_navigator; }
    TBlobEditorWindow* pane() const { return m_pane; }
    FrameRowDataset* currentDataset() const { return m_dataset; }
    QString fieldName() const { return m_fieldName; }
    bool readOnly() const { return m_readOnly; }

protected:
    bool FormCloseQuery() override;

private:
    void showSource(model::TjxDatabase* database, const QString& caption, TDataFrame* frame,
                    const QString& fieldName, bool readOnly, QWidget* owner);
    QTreeWidgetItem* databaseNode(model::TjxDatabase* database, bool create);
    void treeSelected();
    void setDataset(FrameRowDataset* dataset, bool readOnly);
    void setReadOnly(bool readOnly);
    // Builds the pane afresh on the selected field of the current row (empty without one).
    void loadBlob();
    // An unposted change is posted or dropped as the user answers "Save changes?".
    void resolveEdit();
    void sourceGone(QObject* frame);
    // Deletes the matching sources and the database nodes they leave empty.
    void removeSources(const std::function<bool(const QTreeWidgetItem* source)>& matches);
    void afterRemoval();

    QTreeWidget* m_tree = nullptr;
    QDockWidget* m_explorer = nullptr;
    QAction* m_showTree = nullptr;
    kito::TkitoDBNavigator* m_navigator = nullptr;
    TBlobEditorWindow* m_pane = nullptr;
    QWidget* m_paneHolder = nullptr;
    QPointer<FrameRowDataset> m_dataset;
    QString m_fieldName;
    int m_page = 0;
    bool m_readOnly = false;
    bool m_quiet = false;
    bool m_resolving = false;
};

} // namespace data
