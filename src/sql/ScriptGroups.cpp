/*
 * Turns the flat list of statements from a scan into a tree of object kinds, object names and
 * statements, and words each one for display. OutlineScriptLater runs the scan on a worker and
 * hands its statements to GroupScriptStatements, which picks them by a fixed table of kind
 * numbers. An empty caption from ScriptStatementCaption also filters statements out there, so the
 * caption chain and the table have to be changed together.
 */
#include "ScriptGroups.h"

#include "ScriptScanner.h"
#include "kito/BackgroundWork.h"
#include "model/ObjectKindInfo.h"

#include <QHash>
#include <algorithm>
#include <exception>
#include <functional>

namespace sql {

namespace {

// A group shows the caption and image of its object kind.
struct GroupDef {
    model::ObjectKind kind;
    // Points at an array it does not own. The braces in the table below keep that array alive as
    // long as the table; a GroupDef copied out of a shorter-lived one would dangle.
    std::initializer_list<quint8> kinds;
};

using K = model::ObjectKind;

// The order here is the order of the groups in the result. No number stands in two rows; one that
// did would show its statements in both groups. Kind 0 is listed but has no caption, so it gets no
// node.
const GroupDef groupDefs[] = {
    {K::Database, {0, 1, 2, 3}},
    {K::Domain, {4, 5, 6, 30}},
    {K::Table, {7, 8, 9, 31, 53, 57}},
    {K::View, {10, 11, 32, 54, 58}},
    {K::Procedure, {12, 13, 14, 15, 33, 52, 56}},
    {K::Trigger, {16, 17, 18, 34}},
    {K::Generator, {22, 23, 24}},
    {K::Exception, {19, 20, 21, 36}},
    {K::ExternalFunction, {39}},
    {K::Role, {28, 29}},
    {K::Index, {25}},
};

bool inList(quint8 kind, std::initializer_list<quint8> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// A source that ends early once the work is stopped: the scanner then takes it for the end.
class StoppableSource final : public ScriptSource {
public:
    StoppableSource(std::unique_ptr<ScriptSource> source, std::function<bool()> stopped)
        : m_source(std::move(source)), m_stopped(std::move(stopped))
    {
    }
    // The check comes before each read, so a stop takes effect at the scanner's next request for
    // text.
    QString read(qint64 maxChars) override { return m_stopped() ? QString() : m_source->read(maxChars); }

private:
    std::unique_ptr<ScriptSource> m_source;
    std::function<bool()> m_stopped;
};

} // namespace

QString ScriptStatementCaption(const ScriptStatement& statement)
{
    const quint8 k = statement.kind;
    const char* prefix = nullptr;
    if (inList(k, {1, 4, 7, 10, 12, 16, 19, 22, 25, 28}))
        prefix = "Create ";
    else if (inList(k, {2, 5, 8, 13, 17, 20, 26}))
        prefix = "Alter ";
    else if (inList(k, {3, 6, 9, 11, 14, 18, 21, 24, 27, 29}))
        prefix = "Drop ";
    else if (k == 15)
        prefix = "Execute ";
    else if (k == 23)
        prefix = "Set ";
    else if (k >= 30 && k <= 36)
        prefix = "Describe ";
    else if (k == 39)
        prefix = "Declare ";
    else if (k >= 52 && k <= 54)
        prefix = "Grant ";
    else if (k >= 56 && k <= 58)
        prefix = "Revoke ";
    // The prefix alone decides: a statement with an empty name still gets "Create ", while a kind
    // without a prefix gives an empty string.
    return prefix ? QLatin1String(prefix) + statement.objectName : QString();
}

QList<ScriptGroup> GroupScriptStatements(const QList<ScriptStatement>& statements)
{
    QList<ScriptGroup> groups;
    for (const GroupDef& def : groupDefs) {
        const model::ObjectKindInfo& info = model::objectKindInfo(def.kind);
        ScriptGroup group{info.plural, info.image.value_or(0), {}};
        // Sorted by name, duplicates kept in script order (a stable sort).
        QList<ScriptStatement> members;
        for (const ScriptStatement& statement : statements)
            if (inList(statement.kind, def.kinds) && !ScriptStatementCaption(statement).isEmpty())
                members.append(statement);
        // The loop below compares a name with the last node only, so equal names must be
        // neighbours. Create T, Create A, Alter T becomes A, then T with its two captions. Names
        // compare by character code, so "a" sorts after "Z".
        std::stable_sort(members.begin(), members.end(), [](const ScriptStatement& a, const ScriptStatement& b) {
            return a.objectName < b.objectName;
        });
        for (const ScriptStatement& statement : members) {
            if (group.objects.isEmpty() || group.objects.constLast().name != statement.objectName)
                group.objects.append({statement.objectName, {}, {}});
            group.objects.last().captions.append(ScriptStatementCaption(statement));
            group.objects.last().statements.append(statement);
        }
        groups.append(group);
    }
    return groups;
}

QFuture<ScriptOutline> OutlineScriptLater(QByteArray utf8)
{
    return kito::runInBackground<ScriptOutline>([utf8 = std::move(utf8)](QPromise<ScriptOutline>& promise) mutable {
        ScriptOutline outline;
        try {
            // Moving the bytes out of the capture spares a copy of the script and is why the
            // lambda is mutable.
            auto source = std::make_unique<StoppableSource>(std::make_unique<Utf8ScriptSource>(std::move(utf8)),
                                                            [&promise] { return promise.isCanceled(); });
            outline.groups = GroupScriptStatements(parseScript(std::move(source)).statements);
        } catch (const std::exception& failure) {
            outline.error = QString::fromLocal8Bit(failure.what());
        }
        // A stopped scan looks like a finished one and leaves an outline of the part read so far,
        // so it is dropped here.
        if (!promise.isCanceled())
            promise.addResult(outline);
    });
}

QString ScriptStatusPhrase(quint8 kind)
{
    static const QHash<quint8, const char*> phrases{
        {0, "Connecting to"}, {1, "Creating database"}, {4, "Creating domain"}, {5, "Altering domain"},
        {6, "Dropping domain"}, {7, "Creating table"}, {8, "Altering table"}, {9, "Dropping table"},
        {10, "Creating view"}, {11, "Dropping view"}, {12, "Creating procedure"}, {13, "Altering procedure"},
        {14, "Dropping procedure"}, {16, "Creating trigger"}, {17, "Altering trigger"}, {18, "Dropping trigger"},
        {19, "Creating exception"}, {20, "Altering exception"}, {21, "Dropping exception"},
        {22, "Creating generator"}, {23, "Setting generator"}, {24, "Dropping generator"}, {25, "Creating index"},
        {26, "Altering index"}, {27, "Dropping index"}, {28, "Creating role"}, {29, "Dropping role"},
        {39, "Declaring UDF"}, {40, "Commiting work"}, {41, "Rolling back"}, {42, "Creating shadow"},
        {43, "Setting documentation"}, {44, "Inserting into"}, {45, "Updating"}, {46, "Deleting from"}};
    if (kind >= 30 && kind <= 38)
        return QStringLiteral("Setting description for");
    const char* phrase = phrases.value(kind, nullptr);
    return phrase ? QLatin1String(phrase) : QString();
}

} // namespace sql
