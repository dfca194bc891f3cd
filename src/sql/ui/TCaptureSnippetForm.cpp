/*
 * Asks where to save a snippet and, for CaptureCodeSnippet, writes the editor's selection there.
 * The constructor mirrors the folders below the root in a tree; OkBClick turns the selected node
 * back into folder names and lets SnippetFileName build the path or refuse it. The result travels
 * through the accepted signal, whose handler passes fileName() to the caller's callback, so
 * m_fileName must be set before accept().
 */
#include "TCaptureSnippetForm.h"

#include "TEditFrame.h"
#include "TSQLMemo.h"

#include "kito/AppUtils.h"
#include "kito/DataFolder.h"
#include "kito/ui/MessageBoxes.h"
#include "sql/SnippetPath.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sql {

namespace {

void fillFolders(QTreeWidgetItem* node, const QString& path)
{
    const QDir dir(path);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (name.startsWith(u'.'))
            continue;
        auto* child = new QTreeWidgetItem(node, {name});
        // The recursion ends at a folder without listed sub-folders, where the loop has nothing to
        // run over.
        fillFolders(child, dir.filePath(name));
    }
}

} // namespace

TCaptureSnippetForm::TCaptureSnippetForm(QWidget* parent, const QString& root) : QDialog(parent), m_root(root)
{
    setObjectName(QStringLiteral("CaptureSnippetForm"));
    setWindowTitle(QStringLiteral("Save Snippet As..."));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("In Folder"), this));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeView"));
    m_tree->setHeaderHidden(true);
    layout->addWidget(m_tree);
    auto* label = new QLabel(QStringLiteral("Snippet Name"), this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("NameE"));
    label->setBuddy(m_name);
    layout->addWidget(label);
    layout->addWidget(m_name);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TCaptureSnippetForm::OkBClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    auto* top = new QTreeWidgetItem(m_tree, {QStringLiteral("Snippets")});
    fillFolders(top, root);
    m_tree->expandAll();
    m_tree->setCurrentItem(top);
    m_name->setFocus();
}

void TCaptureSnippetForm::OkBClick()
{
    // The walk goes from the selected node upwards, hence the prepend: with b selected in Snippets
    // > a > b it meets b, then a, and yields a, b.
    QStringList folders;
    // Nothing selected means the root; the root's own caption is not a folder below it.
    for (const QTreeWidgetItem* node = m_tree->currentItem(); node && node->parent(); node = node->parent())
        folders.prepend(node->text(0));
    const kito::Result<QString> file = SnippetFileName(m_root, folders, m_name->text());
    // A refused name or folder leaves the dialog open with the entry intact, so the user can
    // correct it.
    if (!file) {
        kito::ShowErrorMsg(file.errorMessage());
        return;
    }
    m_fileName = file.value();
    accept();
}

void ShowSaveSnippetDialog(QWidget* parent, std::function<void(const QString& fileName)> use)
{
    const QString root = SnippetsRoot(kito::dataFolder());
    // The folder is created, with its parents, before the form lists it; on first use it may not
    // exist yet.
    QDir().mkpath(root);
    auto* form = new TCaptureSnippetForm(parent, root);
    QObject::connect(form, &QDialog::accepted, form, [form, use = std::move(use)] { use(form->fileName()); });
    form->open();
}

void CaptureCodeSnippet(TEditFrame& frame)
{
    // Copied now and captured by value, because the dialog is not waited for and the selection may
    // have changed by the time OK is clicked.
    const QString text = frame.EditM->selectedText();
    ShowSaveSnippetDialog(&frame, [text](const QString& fileName) {
        if (!kito::SaveTextFile(fileName, text))
            kito::ShowErrorMsg(QStringLiteral("Cannot save the snippet \"%1\".").arg(fileName));
    });
}

} // namespace sql
