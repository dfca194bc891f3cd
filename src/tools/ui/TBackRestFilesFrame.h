#pragma once
// The list of files of the restore wizard: one column "Files" (mode 1, backup files) or the
// columns "Files" and "Size, Kb" (mode 0, database files with their sizes). The selected row is
// edited in place by a file-name editor (with a browse button) laid over its cell and, in mode 0,
// a size editor right of it; both follow the row when the list scrolls and hide when it leaves
// the visible rows. Down on the last row adds a row once it has a name, Up and Down move between
// rows and Enter ends the edit. Rows keep their text untrimmed. The list is the library's report
// list, striped, with fixed columns and a header that does not sort (the order is the file order).
#include <QWidget>

class QAbstractItemModel;
class QLineEdit;
class QSpinBox;

namespace kito {
class TkitoListView;
}

namespace tools {

class TBackRestFilesFrame : public QWidget {
    Q_OBJECT
public:
    explicit TBackRestFilesFrame(QWidget* parent = nullptr);
    ~TBackRestFilesFrame() override;

    // 0: database files with sizes, 1: backup files. Changing the mode clears the list.
    void SetFilesMode(int mode);
    int FilesMode() const { return m_mode; }
    int GetFileCount() const;
    QString GetFileName(int row) const;
    int GetFileSize(int row) const;
    QStringList FileNames() const;
    // Appends an empty row (size 0 in mode 0), scrolls it into view and selects it.
    void AddFileRow();
    // Lays the editors over the selected row and focuses the file name; hides them when that row
    // is scrolled out of view; nothing without a selection.
    void EditSelectedRow();

    kito::TkitoListView* List() const { return m_view; }
    // The file-name editor's frame (the line and its browse button) and its line.
    QWidget* FileEditor() const { return m_fileEditor; }
    QLineEdit* FileEdit() const { return m_fileEdit; }
    QSpinBox* SizeEditor() const { return m_sizeEditor; }
    // The row the editors were last placed on, -1 before the first edit.
    int EditedRow() const { return m_editedRow; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void hideEditors();
    bool editorsHaveFocus() const;
    void fitColumns();
    void moveDown();
    void moveUp();

    kito::TkitoListView* m_view;
    QAbstractItemModel* m_model;
    QWidget* m_fileEditor = nullptr;
    QLineEdit* m_fileEdit = nullptr;
    QSpinBox* m_sizeEditor = nullptr;
    int m_editedRow = -1;
    int m_mode = 1;
    bool m_placing = false;
    QMetaObject::Connection m_focusWatch;
};

} // namespace tools
