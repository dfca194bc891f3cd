#pragma once
// The list of files of the restore wizard: one column "Files" (mode 1, backup files) or the
// columns "Files" and "Size, Kb" (mode 0, database files with their sizes). A row's file name is
// edited in place, with a browse button; Down on the last row adds a row once it has a name,
// Up and Down move between rows and Enter ends the edit. Rows keep their text untrimmed.
#include <QWidget>

class QStandardItemModel;
class QTableView;

namespace tools {

class TBackRestFilesFrame : public QWidget {
    Q_OBJECT
public:
    explicit TBackRestFilesFrame(QWidget* parent = nullptr);

    // 0: database files with sizes, 1: backup files. Changing the mode clears the list.
    void SetFilesMode(int mode);
    int FilesMode() const { return m_mode; }
    int GetFileCount() const;
    QString GetFileName(int row) const;
    int GetFileSize(int row) const;
    QStringList FileNames() const;
    // Appends an empty row (size 0 in mode 0) and selects it.
    void AddFileRow();
    // Edits the selected row's file name in place; nothing without a selection.
    void EditSelectedRow();

    QTableView* List() const { return m_view; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Down on the editor: next row, or a new one after a last row that has a name.
    void moveDown();
    void moveUp();

    QTableView* m_view;
    QStandardItemModel* m_model;
    int m_mode = 1;
};

} // namespace tools
