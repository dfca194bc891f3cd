#pragma once
// The check rule of the check-box tree, on any tree: toggling a node sets it and its whole
// subtree, then every ancestor up to the root takes the state its children give it. Nodes
// carry state-image numbers: 0 none, 1 checked, 2 unchecked, 3 partly checked.
//
// `Tree` answers parent(node) (a null node above the root), childCount(node), child(node, i),
// stateIndex(node) and setStateIndex(node, state).

namespace kito {

namespace CheckStateImage {
constexpr int None = 0;
constexpr int Checked = 1;
constexpr int Unchecked = 2;
constexpr int Grayed = 3;
} // namespace CheckStateImage

// The state of a parent from its children's: unchecked when all are, partly checked when one
// is unchecked or partly checked, else checked.
template <typename Node, typename Tree>
int ParentCheckState(const Tree& tree, Node parent)
{
    const int count = tree.childCount(parent);
    int unchecked = 0;
    bool partial = false;
    for (int i = 0; i < count; ++i) {
        const int state = tree.stateIndex(tree.child(parent, i));
        if (state == CheckStateImage::Unchecked)
            ++unchecked;
        if (state == CheckStateImage::Unchecked || state == CheckStateImage::Grayed)
            partial = true;
    }
    if (count > 0 && unchecked == count)
        return CheckStateImage::Unchecked;
    return partial ? CheckStateImage::Grayed : CheckStateImage::Checked;
}

template <typename Node, typename Tree>
void SetSubtreeCheckState(Tree& tree, Node node, int state)
{
    tree.setStateIndex(node, state);
    for (int i = 0; i < tree.childCount(node); ++i)
        SetSubtreeCheckState(tree, tree.child(node, i), state);
}

// A checked node (or one without a state) becomes unchecked with its subtree, any other
// checked; then the ancestors follow.
template <typename Node, typename Tree>
void ToggleNodeCheck(Tree& tree, Node node)
{
    const int now = tree.stateIndex(node);
    SetSubtreeCheckState(tree, node, now < CheckStateImage::Unchecked ? CheckStateImage::Unchecked
                                                                      : CheckStateImage::Checked);
    for (Node parent = tree.parent(node); parent; parent = tree.parent(parent))
        tree.setStateIndex(parent, ParentCheckState(tree, parent));
}

} // namespace kito
