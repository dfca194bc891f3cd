#pragma once
// The common part of the table editor's list pages (constraints, indices): a read-only report
// list with grid lines and whole-row selection, a pop-up menu whose commands also answer their
// keys inside the frame (Enter edits the selected row), the scroll and selection state kept in the page's stream between two
// creations, and "Export Metadata...", which stays disabled until an export of lists exists.
// UI thread only; the database must outlive the frame.
#include "editors/ListFrameState.h"

#include <QFrame>
#include <QKeySequence>

#include <functional>

class QAction;
class QMenu;
class QTreeWidget;

namespace model {
class TjxDatabase;
}

namespace editors {

// The hourglass and the list's update lock while a list is refilled, undone also on failure.
class ListRefill {
public:
    explicit ListRefill(QWidget* list);
    ~ListRefill();
    ListRefill(const ListRefill&) = delete;
    ListRefill& operator=(const ListRefill&) = delete;

private:
    QWidget* m_list;
};

class TTableListFrame : public QFrame {
    Q_OBJECT
public:
    TTableListFrame(quint16 stateSection, QWidget* parent);

    QTreeWidget* List() const { return m_list; }
    model::TjxDatabase* database() const { return m_database; }
    void SetDatabase(model::TjxDatabase* database);
    QString tableName() const { return m_table; }
    void setTableName(const QString& table) { m_table = table; }
    // Caption of the selected row, empty without one.
    QString GetSelectedName() const;
    QStringList rowNames() const;

    // The saved position: read from a stream (a foreign one is ignored), written into one
    // from the list as it stands, and applied to the list once it is filled.
    void LoadState(model::TaggedStream& stream);
    void SaveState(model::TaggedStream& stream) const;
    void RestorePosition();
    // Binds the database, applies the program's look, reads the state, joins the panel's layout.
    void Prepare(QWidget* panel, model::TaggedStream* state, const QString& table, model::TjxDatabase* database);

    QMenu* menu() const { return m_menu; }
    // Brings the menu's captions and enabled states up to date with the selection.
    virtual void UpdateMenu();

protected:
    void setColumns(const QList<QPair<QString, int>>& columns);
    // A menu command; its key works while the focus is inside the frame.
    QAction* addCommand(const QString& caption, const QKeySequence& key, const std::function<void()>& run);
    // Ends the menu with "Export Metadata...".
    // "Export Metadata...": the list's rows to the Export Data wizard; the title text holds the
    // table's and the database's "%s".
    void addExportCommand(const QString& titleText);
    // Enter or a double click with a selected row.
    virtual void editSelected() = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    quint16 m_section;
    model::TjxDatabase* m_database = nullptr;
    QString m_table;
    QTreeWidget* m_list = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_export = nullptr;
    ListFrameState m_state;
};

// The create and free routines of a list page: nothing when the variable already holds a frame;
// else the frame is made in the panel, bound to the database (with the program's look), reads
// its saved position, shows the table when one is named (`show`) and restores the position.
// Freeing writes the position into the stream when given and clears the variable.
template <typename Frame>
void CreateListFrame(Frame*& frame, QWidget* panel, model::TaggedStream* state, const QString& table,
                     model::TjxDatabase* database, bool (Frame::*show)(const QString&, model::TjxDatabase*))
{
    if (frame)
        return;
    frame = new Frame(panel);
    frame->Prepare(panel, state, table, database);
    if (!table.isEmpty())
        (frame->*show)(table, database);
    frame->RestorePosition();
}

template <typename Frame> void FreeListFrame(Frame*& frame, model::TaggedStream* state)
{
    if (!frame)
        return;
    if (state)
        frame->SaveState(*state);
    delete frame;
    frame = nullptr;
}

} // namespace editors
