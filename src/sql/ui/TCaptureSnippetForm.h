#pragma once
// The "Save Snippet As..." dialog: a folder of the "Snippets" tree of the data folder and a
// snippet name, giving the file "<folder>/<name>.snp". Names and folders never lead outside the
// tree. Shown without waiting; deleted on close. UI thread only.
#include <QDialog>

#include <functional>

class QLineEdit;
class QTreeWidget;

namespace sql {

class TCaptureSnippetForm : public QDialog {
    Q_OBJECT
public:
    // root: the "Snippets" folder; its sub-folders (not those beginning with ".") are listed.
    TCaptureSnippetForm(QWidget* parent, const QString& root);

    QTreeWidget* TreeView() const { return m_tree; }
    QLineEdit* NameE() const { return m_name; }
    // The file chosen; empty until the dialog closed with OK.
    QString fileName() const { return m_fileName; }

    void OkBClick();

private:
    QString m_root;
    QTreeWidget* m_tree = nullptr;
    QLineEdit* m_name = nullptr;
    QString m_fileName;
};

// Shows the dialog; `use` gets the file name after OK (never after Cancel).
void ShowSaveSnippetDialog(QWidget* parent, std::function<void(const QString& fileName)> use);
// "Capture Code Snippet...": the editor's selected text into a snippet file of the user's choice.
class TEditFrame;
void CaptureCodeSnippet(TEditFrame& frame);

} // namespace sql
