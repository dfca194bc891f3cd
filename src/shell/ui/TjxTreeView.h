#pragma once
// The tree control of the explorer and the shell's dialogs: the right button selects the node
// under the pointer, and every selection made by the user (mouse or navigation key) is
// reported once through nodeSelect; a left click released on the selected node's text
// reports nodeClick. F2 edits the selected node unless the tree is read-only.
#include <QTreeWidget>

namespace shell {

class TjxTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TjxTreeView(QWidget* parent = nullptr);

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

signals:
    void nodeClick(QTreeWidgetItem* node, Qt::KeyboardModifiers modifiers);
    void nodeSelect(QTreeWidgetItem* node);

protected:
    virtual void NodeSelect(QTreeWidgetItem* node);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    bool m_readOnly = false;
};

} // namespace shell
