#pragma once
// The explorer's "Find Item" walk and the name helpers that locate objects in its trees. Pure
// functions over ExplorerNode trees: they never change the tree, and a walk always ends, at
// the latest when it comes back round to where it started.
#include "ExplorerNode.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace shell {

// The text before the first "[" (all of it when there is none).
QString TextBeforeBracket(const QString& text);
// Folders, user items and nodes without a record answer their caption up to a bracket; every
// other node the name in its record.
QString GetNodeObjectName(const ExplorerNode& node);

struct FindWalk {
    QString text;
    // Only nodes of this level match; -1: every level.
    int level = -1;
    // The selection when the search began (null: none); reaching it again ends the search.
    const ExplorerNode* start = nullptr;
    // The last hit, or the start node before the first hit.
    const ExplorerNode* last = nullptr;
};

// The walk over any tree given as its captions in tree order: the position of the next caption
// after `lastAt` (wrapping) that holds the text, case ignored, among the positions `eligible`
// allows (all without it); -1 when the walk comes back to `startAt` first or the text is empty.
// A position of -1 stands for no node.
qsizetype FindNextPosition(const QStringList& captions, qsizetype startAt, qsizetype lastAt, const QString& text,
                           const std::function<bool(qsizetype)>& eligible = {});

// The next node after `walk.last` in tree order (wrapping to the first node) whose upper-cased
// caption holds the upper-cased text; null when the walk comes back to the start node first,
// or when the text is empty.
ExplorerNode* FindNextNode(ExplorerNode& root, const FindWalk& walk);

// The first node in tree order whose object name equals the name, case ignored.
ExplorerNode* FindNodeByObjectName(ExplorerNode& root, const QString& name);

// With servers shown, the caption of the node's ancestor at server level; else empty.
QString ServerOfNode(const ExplorerNode* node, const ExplorerLevels& levels);

} // namespace shell
