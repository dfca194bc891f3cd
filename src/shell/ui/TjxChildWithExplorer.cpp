/*
 * Adds a dockable tree of an object's parts to the editor window. Showing the window or changing
 * the dock's visibility leads to RefreshExplorer, which does nothing while the dock is hidden,
 * calls BuildExplorer as long as the tree is not marked built, and then calls RefreshExplorerNode
 * with null. Both of those are hooks for subclasses, which create nodes through AddNode. Such a
 * node carries its TExplObject under RecordRole, where the delegate finds the text for its suffix
 * and RecordOf reads it back.
 */
#include "TjxChildWithExplorer.h"

#include "MainForm.h"
#include "ShellWindowServices.h"
#include "TjxTreeView.h"

#include "model/Options.h"

#include <QDockWidget>
#include <QPainter>
#include <QStyledItemDelegate>

namespace shell {

namespace {

constexpr int RecordRole = Qt::UserRole + 1;

// Nodes with children are bold and show "(count)"; level-2 nodes show "[text]" when their
// record has one. The extra text is blue, not bold.
class ExplorerNodeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Set here rather than in paint, so that the base class draws and paint measures the
        // caption in the same font.
        option->font.setBold(index.model()->hasChildren(index));
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QString suffix = suffixOf(index);
        if (suffix.isEmpty())
            return;
        QStyleOptionViewItem opt = option;
        // The option handed to paint does not yet hold the item's text, icon and bold font, which
        // are needed to find where the drawn caption ends.
        initStyleOption(&opt, index);
        const int textWidth = QFontMetrics(opt.font).horizontalAdvance(opt.text);
        const int iconWidth = opt.icon.isNull() ? 0 : opt.decorationSize.width() + 4;
        QFont plain = option.font;
        plain.setBold(false);
        painter->save();
        painter->setFont(plain);
        painter->setPen(Qt::blue);
        // With a decoration 16 pixels wide and a caption of 50, the left edge moves by 16 + 4 + 50
        // + 3 + 4 = 77 pixels; without an icon it moves by 57.
        const QRect area = option.rect.adjusted(iconWidth + textWidth + 3 + 4, 1, 0, 1);
        painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft, suffix);
        painter->restore();
    }

private:
    static int levelOf(const QModelIndex& index)
    {
        // Counts ancestors: a top-level node is level 0, its children are level 1 and their
        // children level 2.
        int level = 0;
        for (QModelIndex i = index.parent(); i.isValid(); i = i.parent())
            ++level;
        return level;
    }

    static QString suffixOf(const QModelIndex& index)
    {
        const int children = index.model()->rowCount(index);
        // The child count wins over the record's text, so a level-2 node with three children shows
        // "(3)" even when its record has text.
        if (children > 0)
            return QStringLiteral("(%1)").arg(children);
        const TExplObject record = index.data(RecordRole).value<TExplObject>();
        if (levelOf(index) == 2 && !record.text.trimmed().isEmpty())
            return QStringLiteral("[%1]").arg(record.text);
        return {};
    }
};

} // namespace

TjxChildWithExplorer::TjxChildWithExplorer(QWidget* parent) : TjxChildWithError(parent)
{
    m_explorerWindow = new QDockWidget(QStringLiteral("Explorer Window"), this);
    m_explorerWindow->setObjectName(QStringLiteral("ExplorerWindow"));
    m_explorerWindow->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_objectExplorer = new TjxTreeView(m_explorerWindow);
    m_objectExplorer->setObjectName(QStringLiteral("ObjectExplorer"));
    m_objectExplorer->setReadOnly(true);
    m_objectExplorer->setHeaderHidden(true);
    m_objectExplorer->setItemDelegate(new ExplorerNodeDelegate(m_objectExplorer));
    m_explorerWindow->setWidget(m_objectExplorer);
    addDockWidget(Qt::LeftDockWidgetArea, m_explorerWindow);
    // Done before the connection below, so that this change cannot call the virtual
    // RefreshExplorer while a subclass is still unconstructed.
    m_explorerWindow->setVisible(model::GlobalOptions().AutoShowObjectExplorer);
    connect(m_explorerWindow, &QDockWidget::visibilityChanged, this, [this] {
        RefreshExplorer();
        UpdateSplitters();
        if (MainForm* main = MainFormInstance())
            main->ViewToolbarAUpdate();
    });
}

void TjxChildWithExplorer::SetObjectName(const QString& name)
{
    TjxChildWithError::SetObjectName(name);
    if (QTreeWidgetItem* root = GetRootNode())
        root->setText(0, name);
}

void TjxChildWithExplorer::RefreshExplorer()
{
    if (m_explorerWindow->isHidden())
        return;
    if (!m_explorerBuilt)
        BuildExplorer();
    RefreshExplorerNode(nullptr);
}

void TjxChildWithExplorer::BuildExplorer()
{
    // The flag is private, so an override has to call this version; otherwise the tree would be
    // built again on every refresh.
    m_explorerBuilt = true;
}

void TjxChildWithExplorer::RefreshExplorerNode(QTreeWidgetItem*) {}

QTreeWidgetItem* TjxChildWithExplorer::GetRootNode() const
{
    return m_objectExplorer->topLevelItemCount() > 0 ? m_objectExplorer->topLevelItem(0) : nullptr;
}

QTreeWidgetItem* TjxChildWithExplorer::GetGroupNode(int index) const
{
    // Groups are the direct children of the first top-level node; an empty tree or an index out of
    // range gives null.
    QTreeWidgetItem* root = GetRootNode();
    if (!root || index < 0 || index >= root->childCount())
        return nullptr;
    return root->child(index);
}

QTreeWidgetItem* TjxChildWithExplorer::AddNode(QTreeWidgetItem* parent, const TExplObject& record)
{
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_objectExplorer);
    node->setText(0, record.name);
    node->setData(0, RecordRole, QVariant::fromValue(record));
    return node;
}

TExplObject TjxChildWithExplorer::RecordOf(const QTreeWidgetItem* node)
{
    return node ? node->data(0, RecordRole).value<TExplObject>() : TExplObject{};
}

void TjxChildWithExplorer::FormShow()
{
    TjxChildWithError::FormShow();
    RefreshExplorer();
}

void TjxChildWithExplorer::FormActivate()
{
    TjxChildWithError::FormActivate();
    if (MainForm* main = MainFormInstance())
        main->ViewToolbarAUpdate();
}

} // namespace shell
