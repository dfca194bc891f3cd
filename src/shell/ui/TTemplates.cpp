/*
 * Edits the naming templates held in the global options, on pages chosen from a tree. buildPages
 * creates the fields from the NamingTemplateFields table and files them in m_fields by control
 * name; LoadFromOptions and SaveToOptions walk the same table and reach each option through its
 * member pointer. Tree nodes carry the number of their page. Execute ties it together: load, run
 * the dialog and, only after OK, write back and save.
 */
#include "TTemplates.h"

#include "ExplorerViewModel.h"
#include "ShellWindowServices.h"
#include "HelpContexts.h"
#include "TOkCancelFrame.h"
#include "TjxTreeView.h"
#include "TreePagesLayout.h"

#include "kito/ui/DialogRunner.h"
#include "kito/ui/GuardedCall.h"
#include "kito/ui/TkitoEdit.h"
#include "kito/ui/TkitoMultiLineEdit.h"
#include "shell/NamingTemplates.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace shell {

namespace {

constexpr int TemplatesHelpContext = 910;
// The window-font tag of memos (see ApplyOptionsToForm) is not used: templates are SQL text.

QString fieldText(const QWidget* widget)
{
    // The memo separates lines with a single line feed, while the options hold CR LF; setFieldText
    // converts the other way, so a template survives loading and saving unchanged.
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(widget))
        return memo->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    return {};
}

// A null widget, as m_fields gives for an unknown control name, fails both casts and is ignored;
// fieldText answers an empty text for it.
void setFieldText(QWidget* widget, const QString& text)
{
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget))
        memo->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(text);
}

} // namespace

TTemplates::TTemplates(QWidget* parent) : TjxDialogForm(parent)
{
    setObjectName(QStringLiteral("Templates"));
    setWindowTitle(QStringLiteral("Orvandale Templates"));
    SetHelpContext(this, TemplatesHelpContext);
    const TreePagesLayout parts = BuildTreePagesLayout(this, QStringLiteral("TemplatesTV"), 210);
    m_tree = parts.tree;
    m_pages = parts.pages;
    m_buttons = parts.buttons;
    buildPages();
    buildTree();
    // The tree is built before its signal is connected, so the page for the root node is chosen
    // here by hand.
    m_pages->setCurrentIndex(m_pages->count() - 1);
    connect(m_tree, &TjxTreeView::nodeSelect, this,
            [this](QTreeWidgetItem* node) { kito::RunGuarded([&] { TemplatesTVNodeSelect(node); }); });
    resize(620, 400);
}

void TTemplates::buildPages()
{
    const QStringList captions = NamingTemplatePageCaptions();
    // The index serves as caption number, as the page number in the fields table and as position
    // in the stack, so pages must be added in caption order.
    for (int index = 0; index < captions.size(); ++index) {
        auto* page = new QWidget(m_pages);
        page->setObjectName(QStringLiteral("Page%1").arg(index));
        page->setProperty("caption", captions.at(index));
        auto* layout = new QVBoxLayout(page);
        auto* title = new QLabel(QStringLiteral("<b>%1</b>").arg(captions.at(index).toHtmlEscaped()), page);
        layout->addWidget(title);
        if (const QString tags = NamingTemplateTags(index); !tags.isEmpty()) {
            auto* tagLabel = new QLabel(QStringLiteral("Tags: ") + tags, page);
            tagLabel->setObjectName(QStringLiteral("TagsL%1").arg(index));
            layout->addWidget(tagLabel);
        }
        bool stretched = false;
        for (const NamingTemplateField& entry : NamingTemplateFields()) {
            if (entry.page != index)
                continue;
            QWidget* field = nullptr;
            if (entry.multiLine) {
                auto* memo = new kito::TkitoMultiLineEdit(page);
                memo->setLineWrapMode(QPlainTextEdit::NoWrap);
                field = memo;
                // Two memos share a page layout and are told apart only by these labels, picked by
                // control name.
                if (entry.control == QLatin1String("HeaderProcM"))
                    layout->addWidget(new QLabel(QStringLiteral("With header:"), page));
                else if (entry.control == QLatin1String("NoHeaderProcM"))
                    layout->addWidget(new QLabel(QStringLiteral("Without header:"), page));
                layout->addWidget(field, 1);
                stretched = true;
            } else {
                field = new kito::TkitoEdit(page);
                layout->addWidget(field);
            }
            field->setObjectName(entry.control);
            // The control name is the key for loading and saving, so it must be unique across all
            // pages; a second field of the same name would replace the first.
            m_fields.insert(entry.control, field);
        }
        // Single-line fields are pushed to the top; a memo already takes up the spare height
        // itself.
        if (!stretched)
            layout->addStretch(1);
        m_pages->addWidget(page);
    }
}

void TTemplates::buildTree()
{
    auto* root = new QTreeWidgetItem(m_tree, {QStringLiteral("Templates")});
    const QStringList captions = NamingTemplatePageCaptions();
    struct Group {
        QString caption;
        QList<QPair<int, int>> pages; // page, image
    };
    // The page numbers index the captions, so NamingTemplatePageCaptions must supply at least 20
    // entries for pages 0 to 19. A page missing from these groups gets no node of its own.
    const QList<Group> groups{
        {QStringLiteral("Table objects"), {{0, 10}, {1, 11}, {2, 12}, {3, 12}}},
        {QStringLiteral("AutoIncrement Fields"), {{4, 6}, {5, 5}, {6, 4}}},
        {QStringLiteral("Triggers"), {{7, 5}, {8, 5}, {9, 5}, {10, 5}, {11, 5}, {12, 5}, {13, 5}}},
        {QStringLiteral("Procedures"), {{14, 4}, {15, 4}, {16, 4}, {17, 4}, {18, 4}}},
        {QStringLiteral("Views"), {{19, 3}}},
    };
    for (const Group& group : groups) {
        auto* groupNode = new QTreeWidgetItem(root, {group.caption});
        for (const auto& [page, image] : group.pages) {
            auto* node = new QTreeWidgetItem(groupNode, {captions.at(page)});
            // Stored one higher, because a node without data reads as 0. Page 0 is stored as 1 and
            // found again as 1 - 1 = 0.
            node->setData(0, Qt::UserRole, page + 1);
            node->setIcon(0, ExplorerViewModel::iconOfImage(image));
        }
    }
    root->setExpanded(true);
    m_tree->setCurrentItem(root);
}

int TTemplates::ActivePage() const
{
    return m_pages->currentIndex();
}

void TTemplates::TemplatesTVNodeSelect(QTreeWidgetItem* node)
{
    const int data = node ? node->data(0, Qt::UserRole).toInt() : 0;
    // The root, the group nodes and a null node carry no page number and show the last page.
    m_pages->setCurrentIndex(data > 0 ? data - 1 : m_pages->count() - 1);
}

void TTemplates::LoadFromOptions(const model::Options& options)
{
    for (const NamingTemplateField& entry : NamingTemplateFields())
        setFieldText(m_fields.value(entry.control), options.*(entry.option));
}

void TTemplates::SaveToOptions(model::Options& options) const
{
    for (const NamingTemplateField& entry : NamingTemplateFields())
        options.*(entry.option) = TemplateOrDefault(fieldText(m_fields.value(entry.control)), entry.defaultText);
}

bool TTemplates::Execute()
{
    // Loaded on each run, so edits dropped by an earlier Cancel do not come back when the same
    // dialog is run again.
    LoadFromOptions(model::GlobalOptions());
    if (kito::runDialog(*this) != QDialog::Accepted)
        return false;
    SaveToOptions(model::GlobalOptions());
    // Comes after SaveToOptions, so that the global options already hold the new templates when
    // the settings are saved.
    SaveConfirmedSettings();
    return true;
}

void ShowTemplatesDialog()
{
    TTemplates dialog(QApplication::activeWindow());
    dialog.Execute();
}

} // namespace shell
