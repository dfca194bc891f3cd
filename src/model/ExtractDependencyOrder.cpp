/*
 * Walks the uses of each name depth first and appends a name once the names it uses are in the
 * result. sorted starts a walk at each name still unmarked; the walks share marks and result, so a
 * name used by several others is listed once.
 */
#include "ExtractDependencyOrder.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace model {

namespace {

enum class Mark { None, Visiting, Done };

// An explicit stack keeps deep chains (thousands of views) off the call stack.
void visit(const QString& start, const QSet<QString>& members, const QMultiHash<QString, QString>& dependencies,
           QHash<QString, Mark>& marks, QStringList& result)
{
    struct Frame {
        QString name;
        QStringList pending;
    };
    std::vector<Frame> stack;
    auto push = [&](const QString& name) {
        marks[name] = Mark::Visiting;
        QStringList uses = dependencies.values(name);
        // Sorting makes the result independent of the order in which the uses were inserted.
        std::sort(uses.begin(), uses.end());
        stack.push_back({name, uses});
    };
    push(start);
    while (!stack.empty()) {
        // push may reallocate the stack, so top must not be used after it.
        Frame& top = stack.back();
        if (top.pending.isEmpty()) {
            marks[top.name] = Mark::Done;
            result << top.name;
            stack.pop_back();
            continue;
        }
        const QString next = top.pending.takeFirst();
        // A use still Visiting closes a cycle and is passed over: with A using B and B using A, a
        // walk from A gives B, A.
        if (members.contains(next) && marks.value(next, Mark::None) == Mark::None)
            push(next);
    }
}

} // namespace

QStringList ExtractDependencyOrder::sorted(const QStringList& names, const QMultiHash<QString, QString>& dependencies)
{
    const QSet<QString> members(names.begin(), names.end());
    QHash<QString, Mark> marks;
    QStringList result;
    result.reserve(names.size());
    for (const QString& name : names) {
        if (marks.value(name, Mark::None) == Mark::None)
            visit(name, members, dependencies, marks, result);
    }
    return result;
}

} // namespace model
