#pragma once
// A tree with check boxes that propagate: checking a node checks its subtree, and every
// ancestor up to the root shows whether all, some or none of its children are checked. Only
// a click in the check area of the already selected node toggles it (the first click
// selects); Space toggles in a read-only tree. Node-level click, select and check notices.
// Items keep their check state as a state-image number (0 none, 1 checked, 2 unchecked,
// 3 partly checked) in StateIndexRole.
#include <QTreeWidget>

namespace kito {

class TkitoEnhTreeView : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int StateIndexRole = Qt::UserRole + 0x4b0;

    explicit TkitoEnhTreeView(QWidget* parent = nullptr);

    bool ShowChecks() const { return m_showChecks; }
    void SetShowChecks(bool show);
    bool AutoChecks() const { return m_autoChecks; }
    void SetAutoChecks(bool autoChecks) { m_autoChecks = autoChecks; }
    // Off (the default): the first click on a node's check box selects the node and only a
    // click on the selected node's box toggles it. On: any click on a box toggles it at once.
    bool ChecksOnFirstClick() const { return m_checksOnFirstClick; }
    void SetChecksOnFirstClick(bool onFirstClick) { m_checksOnFirstClick = onFirstClick; }
    // No editing of node texts; Space then toggles the selected node's check.
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    bool TrackSelect() const { return m_trackSelect; }
    void SetTrackSelect(bool track);
    bool RightClickSelect() const { return m_rightClickSelect; }
    void SetRightClickSelect(bool select) { m_rightClickSelect = select; }

    // State image 2 → unchecked, 3 → partly checked, any other → checked.
    static Qt::CheckState GetCheckState(const QTreeWidgetItem* node);
    static void SetCheckState(QTreeWidgetItem* node, Qt::CheckState state);
    static int StateIndex(const QTreeWidgetItem* node);
    static void SetStateIndex(QTreeWidgetItem* node, int state);

    // The check step shared by mouse and keyboard (only with ShowChecks).
    void CheckNode(QTreeWidgetItem* node);
    // The top level sorted by text, case-sensitive, then every node's children.
    void AlphaSort();
    // The keys after which the selected node counts as selected anew.
    static bool IsNodeSelectKey(int key);
    // Where a click toggles the node's check.
    QRect CheckArea(const QTreeWidgetItem* node) const;

signals:
    void checkNode(QTreeWidgetItem* node);          // a node's check is about to toggle
    void nodeCheckClick(QTreeWidgetItem* node);     // a node's check box was clicked
    void nodeSelect(QTreeWidgetItem* node);         // selected by mouse, keys or focus
    void nodeClick(QTreeWidgetItem* node, Qt::KeyboardModifiers modifiers);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void DoNodeSelect(QTreeWidgetItem* node);
    void refreshCheckDisplay(QTreeWidgetItem* node);
    static bool isDescendant(const QTreeWidgetItem* node, const QTreeWidgetItem* ancestor);

    bool m_showChecks = false;
    bool m_autoChecks = true;
    bool m_checksOnFirstClick = false;
    bool m_readOnly = false;
    bool m_trackSelect = true;
    bool m_rightClickSelect = true;
};

} // namespace kito
