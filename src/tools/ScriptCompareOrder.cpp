/*
 * Finds which objects a statement names, puts result units in an order where each follows what it
 * needs, and writes them out as script lines. ScriptReferences yields the names found in a
 * statement, OrderUnits takes the units with their ordering pairs, and LayOutUnits spreads the
 * ordered units over the sections. Where units need each other in a circle, OrderUnits splits a
 * new procedure into an empty CREATE and a later ALTER, using ScriptReferences again on the header
 * alone. LayOutUnits must be given the units in their final order, because it never moves one
 * ahead of another.
 */
#include "ScriptCompareOrder.h"

#include "ScriptCompareScan.h"
#include "ScriptCompareText.h"

#include <algorithm>
#include <set>

namespace tools {

namespace {

// Words after which a name names another object (a relation, procedure, exception, generator,
// domain or table of a column type).
const QSet<QString>& referringWords()
{
    static const QSet<QString> words{QStringLiteral("FROM"),     QStringLiteral("JOIN"),      QStringLiteral("INTO"),
                                     QStringLiteral("UPDATE"),   QStringLiteral("USING"),     QStringLiteral("PROCEDURE"),
                                     QStringLiteral("REFERENCES"), QStringLiteral("ON"),      QStringLiteral("FOR"),
                                     QStringLiteral("EXCEPTION"), QStringLiteral("TYPE"),     QStringLiteral("OF"),
                                     QStringLiteral("RETURNS"),  QStringLiteral("AS"),        QStringLiteral("TABLE"),
                                     QStringLiteral("COLUMN")};
    return words;
}

// Words before a name that is being declared, whose next name is its type: a column, parameter
// or variable (after "(", ",", ADD, VARIABLE or DECLARE).
const QSet<QString>& declaringWords()
{
    static const QSet<QString> words{QStringLiteral("("), QStringLiteral(","), QStringLiteral("ADD"),
                                     QStringLiteral("VARIABLE"), QStringLiteral("DECLARE")};
    return words;
}

// Words that end a FROM list.
const QSet<QString>& clauseWords()
{
    // ON is here for joins: in "FROM A JOIN B ON A.X = B.X, C" it ends the entry JOIN opened,
    // while that of FROM stays, so C after the comma still counts as a table.
    static const QSet<QString> words{QStringLiteral("WHERE"), QStringLiteral("GROUP"), QStringLiteral("HAVING"),
                                     QStringLiteral("ORDER"), QStringLiteral("UNION"), QStringLiteral("PLAN"),
                                     QStringLiteral("ROWS"),  QStringLiteral("INTO"),  QStringLiteral("DO"),
                                     QStringLiteral("FETCH"), QStringLiteral("OFFSET"), QStringLiteral("WINDOW"),
                                     QStringLiteral("FOR"),   QStringLiteral("WITH"),  QStringLiteral("ON")};
    return words;
}

// A quoted name keeps its quotes here, so a column called "FROM" is not taken for the keyword.
QString wordOf(const ScriptToken& token)
{
    if (!token.isName || token.text.startsWith(u'"'))
        return token.text;
    return token.name;
}

} // namespace

// Judges a name by its neighbours alone, with no grammar behind it, so the set can also hold
// aliases and keywords: "A.ID" gives A even if A is an alias, and "ON DELETE" gives DELETE.
QSet<QString> ScriptReferences(QByteArrayView statement)
{
    const QList<ScriptToken> tokens = ScriptTokens(statement);
    QSet<QString> names;
    int depth = 0;
    // The depth of the FROM list under way, -1 when none.
    QList<int> fromDepths;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const ScriptToken& token = tokens.at(i);
        const QString word = wordOf(token);
        if (word == QLatin1String("(")) {
            ++depth;
            continue;
        }
        if (word == QLatin1String(")")) {
            // Closing a parenthesis ends the lists opened inside it, so a comma after a subselect
            // belongs to the outer list again.
            while (!fromDepths.isEmpty() && fromDepths.last() >= depth)
                fromDepths.removeLast();
            depth = std::max(0, depth - 1);
            continue;
        }
        if (word == QLatin1String("FROM") || word == QLatin1String("JOIN"))
            fromDepths.append(depth);
        else if (clauseWords().contains(word) && !fromDepths.isEmpty() && fromDepths.last() == depth)
            fromDepths.removeLast();
        if (!token.isName)
            continue;
        const QString previous = i > 0 ? wordOf(tokens.at(i - 1)) : QString();
        const QString beforePrevious = i > 1 ? wordOf(tokens.at(i - 2)) : QString();
        const QString next = i + 1 < tokens.size() ? tokens.at(i + 1).text : QString();
        // Catches the type in a declaration: in "(X D_ID", D_ID follows the name X, which itself
        // follows "(", so D_ID is taken as a domain.
        const bool afterPreviousName = i > 0 && tokens.at(i - 1).isName && previous != QLatin1String("AS");
        const bool generator = previous == QLatin1String("(") && beforePrevious == QLatin1String("GEN_ID");
        const bool refers = referringWords().contains(previous) || generator
                            || (previous == QLatin1String(",") && !fromDepths.isEmpty() && fromDepths.last() == depth)
                            || next == QLatin1String(".") || next == QLatin1String("(")
                            || (afterPreviousName && declaringWords().contains(beforePrevious));
        // A name after a dot is a member of what stands before it, so "A.ID" adds A and not ID.
        if (refers && previous != QLatin1String("."))
            names.insert(token.name);
    }
    return names;
}

// An edge (first, second) puts the unit at position first before the one at second; pairs out of
// range or pointing at themselves are ignored. Example: procedures 0 and 1 call each other, so
// neither is ready. Unit 0 becomes the empty procedure and its body is appended as unit 2, waiting
// for 0 and 1. The order is then 0, 1, 2.
QList<ResultUnit> OrderUnits(QList<ResultUnit> units, const QList<std::pair<int, int>>& edges)
{
    // Kahn's order, the lowest position first among the units whose predecessors are placed.
    QList<QSet<int>> before(units.size());
    QList<QList<int>> after(units.size());
    for (const auto& [first, second] : edges) {
        if (first == second || first < 0 || second < 0 || first >= units.size() || second >= units.size())
            continue;
        // A repeated edge must be listed once only: waiting starts from the size of the set, so a
        // second entry in after would count down twice and release the unit too early.
        if (!before[second].contains(first)) {
            before[second].insert(first);
            after[first].append(second);
        }
    }
    QList<int> waiting(units.size());
    std::set<int> ready;
    for (int i = 0; i < units.size(); ++i) {
        waiting[i] = int(before.at(i).size());
        if (waiting.at(i) == 0)
            ready.insert(i);
    }
    QList<bool> placed(units.size(), false);
    QList<ResultUnit> ordered;
    qsizetype left = units.size();
    // The index is taken by value because erasing it from ready destroys the element it was read
    // from. The test against before skips links that a split has dropped from that set but left in
    // after.
    const auto place = [&](int index) {
        placed[index] = true;
        --left;
        ready.erase(index);
        ordered.append(units.at(index));
        for (int next : after.at(index))
            if (!placed.at(next) && before.at(next).contains(index) && --waiting[next] == 0)
                ready.insert(next);
    };
    while (left > 0) {
        if (!ready.empty()) {
            place(*ready.begin());
            continue;
        }
        // A cycle: a new procedure in it is created empty, and its body waits for the rest.
        int split = -1;
        int first = -1;
        for (int i = 0; i < units.size(); ++i) {
            if (placed.at(i))
                continue;
            if (first < 0)
                first = i;
            if (units.at(i).action == UnitAction::Create && !units.at(i).procedureHeader.isEmpty()) {
                split = i;
                break;
            }
        }
        if (split < 0) {
            // No procedure to split: the cycle keeps the order of positions.
            waiting[first] = 0;
            ready.insert(first);
            continue;
        }
        ResultUnit body = units.at(split);
        ResultUnit& stub = units[split];
        const QList<ScriptToken> bodyTokens = ScriptTokens(stub.procedureBody.toUtf8());
        // A procedure that other units select from needs a SUSPEND in its body, so the empty one
        // keeps it if the full body has it.
        const bool selectable = std::any_of(bodyTokens.begin(), bodyTokens.end(), [](const ScriptToken& token) {
            return token.isName && token.name == QLatin1String("SUSPEND");
        });
        stub.lines = SplitScriptLines(QStringLiteral("CREATE ") + stub.routineWord + u' ' + stub.procedureHeader
                                      + (selectable ? QStringLiteral("AS\nBEGIN\n  SUSPEND;\nEND^")
                                                    : QStringLiteral("AS\nBEGIN\n  EXIT;\nEND^")));
        stub.lines.append(QString());
        stub.references = ScriptReferences(stub.procedureHeader.toUtf8());
        // With its header empty the unit is not picked for splitting again.
        stub.procedureHeader.clear();
        stub.procedureBody.clear();
        body.action = UnitAction::Alter;
        body.lines = SplitScriptLines(QStringLiteral("ALTER ") + body.routineWord + u' ' + body.procedureHeader + body.procedureBody
                                      + QStringLiteral("^"));
        body.lines.append(QString());
        body.procedureHeader.clear();
        body.procedureBody.clear();
        // Copied because the append below may move the units in memory, after which stub must not
        // be used.
        const QSet<QString> stubReferences = stub.references;
        // The empty procedure waits only for what its parameters name; its body for all it named,
        // and for the empty procedure. What waited for the procedure now waits for the empty one.
        const int bodyIndex = int(units.size());
        units.append(body);
        before.append(before.at(split));
        before[bodyIndex].insert(split);
        after.append(QList<int>());
        waiting.append(0);
        placed.append(false);
        ++left;
        for (int first : before.at(bodyIndex)) {
            after[first].append(bodyIndex);
            // Predecessors already placed will not count down again, so only the others are waited
            // for.
            if (!placed.at(first))
                ++waiting[bodyIndex];
        }
        QSet<int> stubBefore;
        for (int first : before.at(split))
            if (!placed.at(first) && stubReferences.contains(units.at(first).owner))
                stubBefore.insert(first);
        // The dropped predecessors still list this unit in after; place relies on this smaller set
        // to pass over them.
        before[split] = stubBefore;
        waiting[split] = int(stubBefore.size());
        if (waiting.at(split) == 0)
            ready.insert(split);
    }
    return ordered;
}

// Needs at least one section if there are units. The lead and trail of a section are written even
// when no unit falls in it.
QStringList LayOutUnits(const QList<ResultSlot>& sections, const QList<ResultUnit>& ordered)
{
    QList<QList<const ResultUnit*>> written(sections.size());
    int at = 0;
    for (const ResultUnit& unit : ordered) {
        // The section only moves forward, which keeps the order across sections: units with slots
        // 2, 0, 3 go to sections 2, 2, 3.
        at = std::max(at, std::clamp(unit.slot, 0, int(sections.size()) - 1));
        written[at].append(&unit);
    }
    QStringList lines;
    for (int i = 0; i < sections.size(); ++i) {
        const ResultSlot& slot = sections.at(i);
        lines.append(slot.lead);
        for (const ResultUnit* unit : written.at(i)) {
            // A SET TERM line is itself ended by the terminator still in force, hence "SET TERM ;
            // ^" where the caret holds.
            if (unit->caret == slot.caret) {
                lines.append(unit->lines);
                continue;
            }
            // Written where the other terminator holds: it changes for the unit and back.
            lines.append(slot.caret ? QStringLiteral("SET TERM ; ^") : QStringLiteral("SET TERM ^ ;"));
            lines.append(unit->lines);
            lines.append(slot.caret ? QStringLiteral("SET TERM ^ ;") : QStringLiteral("SET TERM ; ^"));
        }
        lines.append(slot.trail);
    }
    return lines;
}

} // namespace tools
