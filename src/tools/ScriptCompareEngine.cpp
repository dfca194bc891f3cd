#include "ScriptCompareEngine.h"

#include "kito/SafeSaveFile.h"
#include "ScriptCompareColumns.h"
#include "ScriptCompareOrder.h"
#include "ScriptCompareStatements.h"
#include "ScriptCompareText.h"

#include "fb/TextCodec.h"
#include "kito/Error.h"
#include "kito/FileReplacement.h"
#include "model/ObjectKindInfo.h"
#include "model/Quoting.h"
#include "model/SqlTextRule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

namespace tools {

namespace {

struct KindTexts {
    const char* comment; // empty: the pass writes an empty line only
    const char* warningWord;
};

const std::array<KindTexts, ScriptKindCount> kindTexts{{
    {"/* Domains: */", "Domain"},
    {"/* Tables: */", "Table"},
    {"/* Indexes: */", "Index"},
    {"/* Foreign keys: */", ""},
    {"/* Generators: */", "Generator"},
    {"/* Views: */", "View"},
    {"/* Exceptiones: */", ""},
    {"", ""},
    {"/* Triggers: */", ""},
    {"/* External functions : */", "UDF"},
}};

// The kind of object a part of the script holds; foreign keys are constraints, and the routines'
// part holds procedures, PSQL functions and packages.
model::ObjectKind objectKindOf(ScriptKind kind, ScriptRoutine routine = ScriptRoutine::Procedure)
{
    using K = model::ObjectKind;
    if (kind == ScriptKind::Procedures) {
        switch (routine) {
        case ScriptRoutine::Procedure: return K::Procedure;
        case ScriptRoutine::Function: return K::PsqlFunction;
        case ScriptRoutine::Package: return K::Package;
        case ScriptRoutine::PackageBody: return K::PackageBody;
        }
    }
    switch (kind) {
    case ScriptKind::Domains: return K::Domain;
    case ScriptKind::Tables: return K::Table;
    case ScriptKind::Indices: return K::Index;
    case ScriptKind::ForeignKeys: return K::Constraint;
    case ScriptKind::Generators: return K::Generator;
    case ScriptKind::Views: return K::View;
    case ScriptKind::Exceptions: return K::Exception;
    case ScriptKind::Procedures: return K::Procedure;
    case ScriptKind::Triggers: return K::Trigger;
    case ScriptKind::UDFs: return K::ExternalFunction;
    }
    return K::None;
}

// The words that name a routine's kind in its statements.
QString routineWords(ScriptRoutine routine)
{
    switch (routine) {
    case ScriptRoutine::Procedure: return QStringLiteral("PROCEDURE");
    case ScriptRoutine::Function: return QStringLiteral("FUNCTION");
    case ScriptRoutine::Package: return QStringLiteral("PACKAGE");
    case ScriptRoutine::PackageBody: return QStringLiteral("PACKAGE BODY");
    }
    return {};
}

bool isBlock(ScriptKind kind)
{
    return kind == ScriptKind::Procedures || kind == ScriptKind::Triggers;
}

// The head followed by the lines of `rest`, the head joined to its first line.
QStringList joined(const QString& head, const QString& rest, bool dropBlankLines)
{
    QStringList lines = SplitScriptLines(rest);
    if (lines.isEmpty())
        return {head};
    lines[0].prepend(head);
    if (dropBlankLines) {
        for (qsizetype i = lines.size() - 1; i >= 1; --i) {
            if (IsBlankText(lines.at(i)))
                lines.removeAt(i);
        }
    }
    return lines;
}

QString quoted(const QString& text)
{
    return model::QuoteString(text);
}

class Comparison {
public:
    Comparison(const QByteArray& target, const QByteArray& master, const ScriptCompareOptions& options,
               ScriptCompareProgress* progress)
        : m_target(target), m_master(master), m_options(options),
          m_progress(progress)
    {
    }

    ScriptCompareResult run();

private:
    void step()
    {
        ++m_step;
        if (m_progress)
            m_progress->stepDone(m_step);
    }
    void writeHeader();
    void writeRevokes();
    void writeGrants();
    void writeUnknownKinds();
    void pass(ScriptKind kind);
    void onBoth(ScriptKind kind, const ScriptObject& target, const ScriptObject& master);
    void generatorOnBoth(const ScriptObject& target, const ScriptObject& master);
    void onTargetOnly(ScriptKind kind, const ScriptObject& target);
    void onMasterOnly(ScriptKind kind, const ScriptObject& master);
    void foreignKeys();
    void dropChangedConstraint(const ScriptObject& target);
    void otherStatements();

    QString restOf(const ScriptCatalogue& script, const ScriptObject& object, ScriptKind kind) const
    {
        return script.rest(object, isBlock(kind) ? u'^' : u';');
    }
    // The statement as compared and shown in the warnings.
    QStringList definition(const ScriptCatalogue& script, const ScriptObject& object, ScriptKind kind) const
    {
        if (isBlock(kind))
            return joined(QString(), restOf(script, object, kind), true);
        return joined(object.header + u' ' + object.name, restOf(script, object, kind), false);
    }
    QStringList shown(const ScriptCatalogue& script, const ScriptObject& object, ScriptKind kind) const
    {
        return joined(object.header + u' ' + object.name, restOf(script, object, kind), isBlock(kind));
    }
    // Byte-equal statements (after the name, header alike) cannot differ line by line.
    bool sameText(const ScriptObject& target, const ScriptObject& master, ScriptKind kind) const
    {
        if ((!isBlock(kind) && target.header != master.header) || target.terminated != master.terminated)
            return false;
        return rawRest(m_target, target) == rawRest(m_master, master);
    }
    static QByteArrayView rawRest(const ScriptCatalogue& script, const ScriptObject& object)
    {
        const qint64 from = object.bodyAfterName >= 0 ? object.bodyAfterName : object.afterName;
        const qint64 to = object.bodyAfterName >= 0 ? object.bodyEnd : object.end;
        return QByteArrayView(script.bytes().constData() + from, std::max<qint64>(0, to - from));
    }
    void warningEntry(ScriptKind kind, const ScriptObject& target, const ScriptObject& master);
    QString fillValue(const QString& typeWord) const;
    QString domainTypeText(const ScriptCatalogue& script, const QString& word) const;
    void results(const QStringList& lines) { m_out.results.append(lines); }
    void result(const QString& line) { m_out.results.append(line); }

    // The statements of the kinds' sections, written as units into slots and laid out in the
    // order the server takes them (ScriptCompareOrder).
    void openSlot(const QStringList& lead, bool caret) { m_slots.append({lead, {}, caret}); }
    void closeSlot(const QStringList& trail) { m_slots.last().trail.append(trail); }
    // The unit is of the routine the pass is at (m_routine) when it is of the routines' part.
    ResultUnit& addUnit(ScriptKind kind, UnitAction action, const QString& owner, const QStringList& lines,
                        bool caret = false);
    void routineOnBoth(const ScriptObject& target, const ScriptObject& master);
    void routineOnTargetOnly(const ScriptObject& target);
    // A new procedure's header and body, apart, for the case it must be created empty first.
    void splitProcedure(ResultUnit& unit, const QString& rest) const;
    void readTargetObjects();
    int targetObjectIndex(ScriptKind kind, qsizetype index) const
    {
        return m_targetBase[size_t(kind)] + int(index);
    }
    // The unit writes the master's text in place of the current target object's; it waits for
    // what that text uses.
    void replaceTarget(ResultUnit& unit, const ScriptObject& master);
    // A statement that uses an object of the master the results do not write (a kind the
    // comparison does not compare, or a statement left out) is left out as well, and named.
    void leaveOutWhatUsesUnwritten();
    void keepWhatStaysInUse();
    QList<std::pair<int, int>> unitEdges() const;
    void layOutUnits();
    // The bytes of an object's whole statement (with its body given by ALTER PROCEDURE).
    static QByteArray statementBytes(const ScriptCatalogue& script, const ScriptObject& object);
    // A statement ended by ";", after a line break when it ends in a line comment.
    void writeStatement(const QString& statement) { results(SplitScriptLines(model::followedBy(statement, QStringLiteral(";")))); }
    static QString statementText(const ScriptCatalogue& script, const ScriptStatementSpan& span)
    {
        return script.text(span.start, span.end).trimmed();
    }

    ScriptCatalogue m_target;
    ScriptCatalogue m_master;
    const ScriptCompareOptions& m_options;
    ScriptCompareProgress* m_progress;
    ScriptCompareResult m_out;
    QList<ResultSlot> m_slots;
    QList<ResultUnit> m_units;
    // The kind of each unit's object, for the warnings.
    QList<ScriptKind> m_unitKinds;
    QList<ScriptRoutine> m_unitRoutines;
    // The routine of the object a pass is at.
    ScriptRoutine m_routine = ScriptRoutine::Procedure;
    // Packages whose header the results alter, which takes the body's validity with it, and
    // those they drop, by name: the unit.
    QSet<QString> m_alteredPackages;
    QHash<QString, int> m_droppedPackages;
    // Every object of the target script, with what its statement refers to and what the results
    // do with it.
    struct TargetObject {
        ScriptKind kind = ScriptKind::Domains;
        ScriptRoutine routine = ScriptRoutine::Procedure;
        QString name;
        // The table it goes with when that is dropped (a trigger, an index, a table statement).
        QString table;
        QSet<QString> references;
        // Its drop, or the alter that writes the master's text in place of its own; -1 for none.
        int dropUnit = -1;
        int replaceUnit = -1;
        QSet<QString> masterReferences;
    };
    QList<TargetObject> m_targetObjects;
    // The target object of the statement a pass is at.
    int m_currentTarget = -1;
    std::array<int, ScriptKindCount> m_targetBase{};
    // The generators the results restart.
    QSet<QString> m_restarted;
    int m_step = 0;
};

ScriptCompareResult Comparison::run()
{
    writeHeader();
    if (m_options.grants)
        writeRevokes();
    step();
    readTargetObjects();
    for (int k = 0; k < ScriptKindCount; ++k) {
        const auto kind = ScriptKind(k);
        if (m_options.compares(kind)) {
            if (kind == ScriptKind::ForeignKeys)
                foreignKeys();
            else
                pass(kind);
            if (kind == ScriptKind::Procedures)
                closeSlot({QString(), QStringLiteral("SET TERM ; ^"), QStringLiteral("COMMIT WORK ;"),
                           QStringLiteral("SET AUTODDL ON;"), QString()});
            if (kind == ScriptKind::Triggers)
                closeSlot({QStringLiteral("COMMIT WORK ^"), QStringLiteral("SET TERM ; ^")});
        }
        step();
    }
    leaveOutWhatUsesUnwritten();
    keepWhatStaysInUse();
    layOutUnits();
    otherStatements();
    if (m_options.grants)
        writeGrants();
    step();
    writeUnknownKinds();
    return std::move(m_out);
}

// The dialect and character set the scripts state go before the CONNECT that they set up:
// the target's, else the master's.
void Comparison::writeHeader()
{
    result(QStringLiteral("/* Place your real USERNAME and PASSWORD below: */"));
    const ScriptSettings target = ReadScriptSettings(m_target);
    const ScriptSettings master = ReadScriptSettings(m_master);
    const QString dialect = target.dialect.isEmpty() ? master.dialect : target.dialect;
    const QString names = target.names.isEmpty() ? master.names : target.names;
    if (!dialect.isEmpty())
        result(QStringLiteral("SET SQL DIALECT ") + dialect + u';');
    if (!names.isEmpty())
        result(QStringLiteral("SET NAMES ") + names + u';');
    results({QStringLiteral("CONNECT 'target.gdb'"),
             QStringLiteral("USER ") + quoted(m_options.user) + QStringLiteral(" PASSWORD ") + quoted(m_options.password)
                 + u';',
             QString()});
}

// Each GRANT statement of the target, read whole however many lines it spans, is revoked.
void Comparison::writeRevokes()
{
    const QList<ScriptStatementSpan>& grants = m_target.grants();
    if (!grants.isEmpty()) {
        result(QStringLiteral("/* Revoke: */"));
        QSet<QString> masterGrants;
        for (const ScriptStatementSpan& grant : m_master.grants())
            masterGrants.insert(GrantKey(statementText(m_master, grant)));
        for (const ScriptStatementSpan& grant : grants) {
            // A grant the master holds without its option loses only the option.
            const QString text = statementText(m_target, grant);
            bool option = false;
            const QString key = GrantKey(text, &option);
            writeStatement(GrantToRevoke(text, option && masterGrants.contains(key)));
        }
    }
    result(QString());
}

void Comparison::writeGrants()
{
    const QList<ScriptStatementSpan>& grants = m_master.grants();
    if (!grants.isEmpty())
        result(QStringLiteral("/* Grants: */"));
    for (const ScriptStatementSpan& grant : grants)
        writeStatement(statementText(m_master, grant));
}

void Comparison::writeUnknownKinds()
{
    auto name = [this](const ScriptCatalogue& script, const QString& side) {
        for (const ScriptUnknownObject& object : script.unknownObjects())
            m_out.warnings.append(QStringLiteral("[Warning]: %1 %2 of the %3 script is not compared;")
                                      .arg(object.kindWord, object.name, side));
    };
    name(m_target, QStringLiteral("Target"));
    name(m_master, QStringLiteral("Master"));
}

void Comparison::pass(ScriptKind kind)
{
    const KindTexts& texts = kindTexts[size_t(kind)];
    QStringList lead;
    if (kind == ScriptKind::Procedures)
        lead = {QString(), QStringLiteral("COMMIT WORK;"), QStringLiteral("SET AUTODDL OFF;"), QString(),
                QStringLiteral("SET TERM ^ ;")};
    lead.append(QString());
    if (*texts.comment)
        lead.append(QString::fromLatin1(texts.comment));
    openSlot(lead, kind == ScriptKind::Procedures);
    const QList<ScriptObject>& targets = m_target.objects(kind);
    const QList<ScriptObject>& masters = m_master.objects(kind);
    if (m_progress)
        m_progress->kindStarted(ScriptKindCaption(kind), m_target.names(kind), m_master.names(kind));
    // Equal names of one kind of routine pair in order: the n-th of the target with the n-th of
    // the master.
    const auto keyOf = [](const ScriptObject& object) { return QString::number(int(object.routine)) + u'\n' + object.name; };
    QHash<QString, QList<qsizetype>> masterByName;
    for (qsizetype i = masters.size() - 1; i >= 0; --i)
        masterByName[keyOf(masters.at(i))].append(i);
    QList<bool> matched(masters.size(), false);
    for (qsizetype t = 0; t < targets.size(); ++t) {
        const ScriptObject& target = targets.at(t);
        m_currentTarget = targetObjectIndex(kind, t);
        m_routine = target.routine;
        auto found = masterByName.find(keyOf(target));
        if (found != masterByName.end() && !found->isEmpty()) {
            const qsizetype index = found->takeLast();
            matched[index] = true;
            onBoth(kind, target, masters.at(index));
        } else {
            onTargetOnly(kind, target);
        }
    }
    m_currentTarget = -1;
    if (kind == ScriptKind::Triggers)
        openSlot({QStringLiteral("SET TERM ^ ;")}, true);
    for (qsizetype i = 0; i < masters.size(); ++i) {
        m_routine = masters.at(i).routine;
        if (!matched.at(i))
            onMasterOnly(kind, masters.at(i));
    }
    m_routine = ScriptRoutine::Procedure;
}

ResultUnit& Comparison::addUnit(ScriptKind kind, UnitAction action, const QString& owner, const QStringList& lines,
                                bool caret)
{
    if (m_slots.isEmpty())
        openSlot({}, false);
    ResultUnit unit;
    unit.slot = int(m_slots.size()) - 1;
    unit.action = action;
    unit.owner = owner;
    unit.lines = lines;
    unit.caret = caret;
    if (kind == ScriptKind::Procedures && m_routine == ScriptRoutine::Function)
        unit.routineWord = QStringLiteral("FUNCTION");
    m_units.append(unit);
    m_unitKinds.append(kind);
    m_unitRoutines.append(kind == ScriptKind::Procedures ? m_routine : ScriptRoutine::Procedure);
    return m_units.last();
}

void Comparison::replaceTarget(ResultUnit& unit, const ScriptObject& master)
{
    unit.references = ScriptReferences(statementBytes(m_master, master));
    if (m_currentTarget < 0)
        return;
    TargetObject& object = m_targetObjects[m_currentTarget];
    object.replaceUnit = int(&unit - m_units.constData());
    object.masterReferences = unit.references;
}

QByteArray Comparison::statementBytes(const ScriptCatalogue& script, const ScriptObject& object)
{
    const QByteArray& bytes = script.bytes();
    QByteArray statement = bytes.mid(object.start, object.end - object.start);
    if (object.bodyAfterName >= 0)
        statement += '\n' + bytes.mid(object.bodyAfterName, object.bodyEnd - object.bodyAfterName);
    return statement;
}

void Comparison::splitProcedure(ResultUnit& unit, const QString& rest) const
{
    // The procedure's own AS: the first outside parentheses.
    const QByteArray bytes = rest.toUtf8();
    const QList<ScriptToken> tokens = ScriptTokens(bytes);
    int depth = 0;
    for (const ScriptToken& token : tokens) {
        if (token.text == QLatin1String("("))
            ++depth;
        else if (token.text == QLatin1String(")"))
            --depth;
        else if (depth == 0 && token.isName && token.name == QLatin1String("AS") && !token.text.startsWith(u'"')) {
            QByteArray body = bytes.mid(token.start);
            const qsizetype caret = body.lastIndexOf('^');
            if (caret >= 0)
                body.truncate(caret);
            unit.procedureHeader = unit.owner + QString::fromUtf8(bytes.left(token.start));
            unit.procedureBody = QString::fromUtf8(body);
            return;
        }
    }
}

// "Table T", or for an ALTER TABLE statement "A constraint of table T".
QString described(ScriptKind kind, const QString& name, ScriptRoutine routine = ScriptRoutine::Procedure)
{
    if (kind == ScriptKind::ForeignKeys)
        return QStringLiteral("A constraint of table ") + name;
    return model::objectKindName(objectKindOf(kind, routine)) + u' ' + name;
}

// The table a trigger, an index or a table statement goes with: the name after FOR or ON
// (a trigger, an index), or the statement's own table (ALTER TABLE).
QString tableOf(ScriptKind kind, const ScriptObject& object, const QByteArray& statement)
{
    if (kind == ScriptKind::ForeignKeys)
        return object.name;
    if (kind != ScriptKind::Triggers && kind != ScriptKind::Indices)
        return {};
    const QList<ScriptToken> tokens = ScriptTokens(statement);
    for (qsizetype i = 2; i + 1 < tokens.size(); ++i) {
        const ScriptToken& token = tokens.at(i);
        if (token.text == QLatin1String("AS") || token.name == QLatin1String("AS"))
            break;
        if (token.isName && !token.text.startsWith(u'"')
            && (token.name == QLatin1String("FOR") || token.name == QLatin1String("ON")) && tokens.at(i + 1).isName)
            return tokens.at(i + 1).name;
    }
    return {};
}

void Comparison::readTargetObjects()
{
    for (int k = 0; k < ScriptKindCount; ++k) {
        const auto kind = ScriptKind(k);
        m_targetBase[size_t(k)] = int(m_targetObjects.size());
        for (const ScriptObject& object : m_target.objects(kind)) {
            const QByteArray statement = statementBytes(m_target, object);
            TargetObject target;
            target.kind = kind;
            target.routine = object.routine;
            target.name = object.name;
            target.table = tableOf(kind, object, statement);
            target.references = ScriptReferences(statement);
            target.references.remove(object.name);
            m_targetObjects.append(target);
        }
    }
}

void Comparison::leaveOutWhatUsesUnwritten()
{
    // Why each object the results lack is missing, by name.
    QHash<QString, QString> missing;
    QSet<QString> inTarget;
    for (const ScriptUnknownObject& object : m_target.unknownObjects())
        inTarget.insert(object.name);
    for (const ScriptUnknownObject& object : m_master.unknownObjects())
        if (!inTarget.contains(object.name) && !missing.contains(object.name))
            missing.insert(object.name, QStringLiteral("%1 %2, which is not compared").arg(object.kindWord, object.name));
    // With the routines left out of the run, a routine only the master has is not written either.
    if (!m_options.compares(ScriptKind::Procedures)) {
        const QStringList targetNames = m_target.names(ScriptKind::Procedures);
        const QSet<QString> targetRoutines(targetNames.cbegin(), targetNames.cend());
        for (const ScriptObject& object : m_master.objects(ScriptKind::Procedures))
            if (!targetRoutines.contains(object.name) && !missing.contains(object.name))
                missing.insert(object.name, described(ScriptKind::Procedures, object.name, object.routine)
                                                + QStringLiteral(", which is not compared"));
    }
    if (missing.isEmpty())
        return;
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i < m_units.size(); ++i) {
            ResultUnit& unit = m_units[i];
            if (unit.action == UnitAction::Drop || unit.lines.isEmpty())
                continue;
            QStringList uses;
            for (const QString& name : unit.references)
                if (name != unit.owner && missing.contains(name))
                    uses << name;
            if (uses.isEmpty())
                continue;
            uses.sort();
            const ScriptKind kind = m_unitKinds.at(i);
            const ScriptRoutine routine = m_unitRoutines.at(i);
            const QString what = unit.owner.isEmpty() ? QStringLiteral("A statement of ") + ScriptKindCaption(kind)
                                                      : described(kind, unit.owner, routine);
            m_out.warnings.append(QStringLiteral("[Warning]: %1 is not written: it uses %2;")
                                      .arg(what, missing.value(uses.first())));
            unit.lines.clear();
            unit.procedureHeader.clear();
            unit.procedureBody.clear();
            if (unit.action == UnitAction::Create && !unit.owner.isEmpty() && !missing.contains(unit.owner))
                missing.insert(unit.owner, described(kind, unit.owner, routine) + QStringLiteral(", which is not written"));
            unit.action = UnitAction::Alter;
            for (TargetObject& object : m_targetObjects)
                if (object.replaceUnit == i)
                    object.replaceUnit = -1;
            changed = true;
        }
    }
}

// A drop the results cannot run, because an object that stays refers to what it drops, is left
// out and named; the objects that go with a dropped table are not dropped on their own.
void Comparison::keepWhatStaysInUse()
{
    QHash<QString, QList<int>> drops;
    for (int i = 0; i < m_units.size(); ++i)
        if (m_units.at(i).action == UnitAction::Drop)
            drops[m_units.at(i).owner].append(i);
    const auto isDropped = [&drops](const QString& name) { return drops.contains(name); };
    for (bool changed = true; changed;) {
        changed = false;
        for (const TargetObject& object : m_targetObjects) {
            if (object.dropUnit >= 0 && isDropped(m_units.at(object.dropUnit).owner))
                continue;
            if (!object.table.isEmpty() && object.table != object.name && isDropped(object.table))
                continue;
            const QSet<QString>& uses = object.replaceUnit >= 0 ? object.masterReferences : object.references;
            for (const QString& name : uses) {
                if (name == object.name || !isDropped(name))
                    continue;
                for (int unit : drops.take(name)) {
                    m_out.warnings.append(QStringLiteral("[Warning]: %1 is not dropped: %2 uses it;")
                                              .arg(described(m_unitKinds.at(unit), name, m_unitRoutines.at(unit)),
                                                   described(object.kind, object.name, object.routine)));
                    m_units[unit].lines.clear();
                    m_units[unit].action = UnitAction::Alter;
                }
                changed = true;
            }
        }
    }
    // What a dropped table takes with it: its triggers and the statements that alter it.
    for (const TargetObject& object : m_targetObjects) {
        if (object.dropUnit < 0 || object.table.isEmpty() || object.table == object.name || !isDropped(object.table))
            continue;
        m_units[object.dropUnit].lines.clear();
        m_units[object.dropUnit].action = UnitAction::Alter;
    }
}

QList<std::pair<int, int>> Comparison::unitEdges() const
{
    QList<std::pair<int, int>> edges;
    QHash<QString, QList<int>> writing; // creates and alters by object
    QHash<QString, QList<int>> dropping;
    for (int i = 0; i < m_units.size(); ++i) {
        if (m_units.at(i).lines.isEmpty())
            continue;
        (m_units.at(i).action == UnitAction::Drop ? dropping : writing)[m_units.at(i).owner].append(i);
    }
    // Creates and alters after what they use is created or altered, and after a drop of the name.
    for (int i = 0; i < m_units.size(); ++i) {
        const ResultUnit& unit = m_units.at(i);
        if (unit.action == UnitAction::Drop || unit.lines.isEmpty())
            continue;
        for (const QString& name : unit.references)
            if (name != unit.owner)
                for (int first : writing.value(name))
                    edges.append({first, i});
        for (int first : dropping.value(unit.owner))
            edges.append({first, i});
        // A package's body after its header.
        if (m_unitRoutines.at(i) == ScriptRoutine::PackageBody)
            for (int first : writing.value(unit.owner))
                if (m_unitKinds.at(first) == ScriptKind::Procedures && m_unitRoutines.at(first) == ScriptRoutine::Package)
                    edges.append({first, i});
    }
    // Drops after whatever refers to what they drop has gone or stopped referring to it.
    const auto goneBy = [this](const TargetObject& object) {
        if (object.dropUnit >= 0 && !m_units.at(object.dropUnit).lines.isEmpty())
            return object.dropUnit;
        return -1;
    };
    for (const TargetObject& object : m_targetObjects) {
        int first = goneBy(object);
        if (first < 0 && !object.table.isEmpty() && object.table != object.name)
            first = dropping.value(object.table).value(0, -1);
        if (first < 0)
            first = object.replaceUnit;
        if (first < 0)
            continue;
        for (const QString& name : object.references)
            for (int drop : dropping.value(name))
                edges.append({first, drop});
    }
    return edges;
}

void Comparison::layOutUnits()
{
    // A table dropped takes its rows with it: the warnings name each one the results drop.
    for (qsizetype i = 0; i < m_units.size(); ++i) {
        const ResultUnit& unit = m_units.at(i);
        if (unit.action == UnitAction::Drop && !unit.lines.isEmpty() && m_unitKinds.at(i) == ScriptKind::Tables)
            m_out.warnings.append(QStringLiteral("[Warning]: DROP TABLE %1 removes the table with every row it holds in "
                                                 "the target database;")
                                      .arg(unit.owner));
    }
    results(LayOutUnits(m_slots, OrderUnits(m_units, unitEdges())));
}

void Comparison::warningEntry(ScriptKind kind, const ScriptObject& target, const ScriptObject& master)
{
    QStringList& out = m_out.warnings;
    out.append(QStringLiteral("[Warning]: ") + QString::fromLatin1(kindTexts[size_t(kind)].warningWord) + u' '
               + target.name + QStringLiteral(" has different definition!"));
    out.append(QString());
    out.append(QStringLiteral("[Target variant]:"));
    out.append(shown(m_target, target, kind));
    out.append(QString());
    out.append(QStringLiteral("[Master variant]:"));
    out.append(shown(m_master, master, kind));
    out.append(QString());
}

// The type of a domain the script defines, its words apart as in a column item; empty when the
// word names none.
QString Comparison::domainTypeText(const ScriptCatalogue& script, const QString& word) const
{
    const QString name = word.startsWith(u'"') ? word : word.toUpper();
    for (const ScriptObject& domain : script.objects(ScriptKind::Domains)) {
        if (domain.name != name)
            continue;
        QString rest = script.rest(domain, u';');
        for (const char* mark : {"(", ")", ","})
            rest.replace(QLatin1String(mark), QLatin1Char(' ') + QLatin1String(mark) + QLatin1Char(' '));
        QStringList words = rest.simplified().split(u' ', Qt::SkipEmptyParts);
        if (!words.isEmpty() && words.front().compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0)
            words.removeFirst();
        // A CHECK written apart ("ALTER DOMAIN D ADD CONSTRAINT CHECK (...)") is the domain's too.
        for (const ScriptStatementSpan& statement : script.otherStatements()) {
            const QString text = script.text(statement.start, statement.end).simplified();
            static const QString alter = QStringLiteral("ALTER DOMAIN ");
            if (!text.startsWith(alter, Qt::CaseInsensitive))
                continue;
            const QString after = text.mid(alter.size());
            const QString named = ColumnItemName(after);
            if ((named.startsWith(u'"') ? named : named.toUpper()) == name
                && ColumnPhrase(after.mid(named.size()) + u' ', QStringLiteral(" CHECK")) >= 0) {
                words << QStringLiteral("CHECK");
                break;
            }
        }
        return words.join(u' ');
    }
    return {};
}

// A value of the type for the rows of an added NOT NULL column; a domain answers by its base
// type, or nothing when it gives a default.
QString Comparison::fillValue(const QString& typeWord) const
{
    const QString type = typeWord.startsWith(u'"') ? typeWord : typeWord.toUpper();
    static const QHash<QString, QString> values{
        {QStringLiteral("SMALLINT"), QStringLiteral("0")},  {QStringLiteral("INTEGER"), QStringLiteral("0")},
        {QStringLiteral("INT"), QStringLiteral("0")},       {QStringLiteral("BIGINT"), QStringLiteral("0")},
        {QStringLiteral("FLOAT"), QStringLiteral("0")},     {QStringLiteral("DOUBLE"), QStringLiteral("0")},
        {QStringLiteral("REAL"), QStringLiteral("0")},      {QStringLiteral("NUMERIC"), QStringLiteral("0")},
        {QStringLiteral("DECIMAL"), QStringLiteral("0")},   {QStringLiteral("CHAR"), QStringLiteral("''")},
        {QStringLiteral("CHARACTER"), QStringLiteral("''")}, {QStringLiteral("VARCHAR"), QStringLiteral("''")},
        {QStringLiteral("NCHAR"), QStringLiteral("''")},    {QStringLiteral("NATIONAL"), QStringLiteral("''")},
        {QStringLiteral("BLOB"), QStringLiteral("''")},     {QStringLiteral("BOOLEAN"), QStringLiteral("FALSE")},
        {QStringLiteral("DATE"), QStringLiteral("CURRENT_DATE")}, {QStringLiteral("TIME"), QStringLiteral("CURRENT_TIME")},
        {QStringLiteral("TIMESTAMP"), QStringLiteral("CURRENT_TIMESTAMP")}};
    if (const auto found = values.constFind(type); found != values.constEnd())
        return *found;
    for (const ScriptObject& domain : m_master.objects(ScriptKind::Domains)) {
        if (domain.name != type)
            continue;
        const QString rest = m_master.rest(domain, u';');
        if (ColumnPhrase(rest.simplified() + u' ', QStringLiteral(" DEFAULT ")) >= 0)
            return {};
        QStringList words = rest.simplified().split(u' ', Qt::SkipEmptyParts);
        if (!words.isEmpty() && words.front().compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0)
            words.removeFirst();
        if (words.isEmpty())
            return {};
        const QString base = words.front().section(u'(', 0, 0).toUpper();
        return values.value(base);
    }
    return {};
}

// A generator's start and increment, as the master's statement gives them, are set on the
// target's; a statement either cannot be read in is shown in the warnings.
void Comparison::generatorOnBoth(const ScriptObject& target, const ScriptObject& master)
{
    if (sameText(target, master, ScriptKind::Generators))
        return;
    const std::optional<GeneratorSettings> from = ReadGeneratorSettings(rawRest(m_target, target));
    const std::optional<GeneratorSettings> to = ReadGeneratorSettings(rawRest(m_master, master));
    if (!from || !to) {
        warningEntry(ScriptKind::Generators, target, master);
        return;
    }
    if (*from == *to)
        return;
    QString text = QStringLiteral("ALTER SEQUENCE ") + master.name;
    // Restarting sets the start value and the current value alike; the master's value, when it
    // sets one, follows with the other statements.
    if (from->start != to->start) {
        text += QStringLiteral(" RESTART WITH ") + QString::number(to->start);
        m_restarted.insert(master.name);
    }
    if (from->increment != to->increment)
        text += QStringLiteral(" INCREMENT BY ") + QString::number(to->increment);
    addUnit(ScriptKind::Generators, UnitAction::Alter, master.name, {text + u';'});
}

void Comparison::onBoth(ScriptKind kind, const ScriptObject& target, const ScriptObject& master)
{
    if (kind == ScriptKind::Generators)
        return generatorOnBoth(target, master);
    // A package body is written again when its header is altered, which leaves it invalid.
    if (kind == ScriptKind::Procedures && master.routine == ScriptRoutine::PackageBody
        && m_alteredPackages.contains(master.name))
        return routineOnBoth(target, master);
    if (sameText(target, master, kind))
        return;
    if (!DefinitionsDiffer(definition(m_target, target, kind), definition(m_master, master, kind)))
        return;
    const QString rest = restOf(m_master, master, kind);
    switch (kind) {
    case ScriptKind::Domains:
    case ScriptKind::Indices:
    case ScriptKind::Views:
    case ScriptKind::UDFs:
        warningEntry(kind, target, master);
        break;
    case ScriptKind::Tables: {
        warningEntry(kind, target, master);
        // A constraint of either side that holds the column (the target's is there now, the
        // master's comes with the results) could refuse the one value every row would get.
        const ColumnFillRefusal refusal = [this, &target](const QString& column, const QString& typeWord) {
            for (const ScriptCatalogue* script : {&m_target, &m_master}) {
                if (const QString rule = ColumnRuleInScript(script->bytes(), target.name, column); !rule.isEmpty())
                    return rule;
            }
            for (const ScriptCatalogue* script : {&m_target, &m_master}) {
                const QString domain = domainTypeText(*script, typeWord);
                if (ColumnPhrase(u' ' + domain + u' ', QStringLiteral(" CHECK ")) >= 0)
                    return QStringLiteral("its domain's CHECK");
            }
            return QString();
        };
        QStringList filled;
        QStringList keptAdded;
        const QStringList added = MissingColumnStatements(target.name, ListTableColumns(m_target, target, false),
                                                          ListTableColumns(m_master, master, false),
                                                          [this](const QString& type) { return fillValue(type); }, &filled,
                                                          refusal, &keptAdded);
        for (const QString& column : keptAdded)
            m_out.warnings.append(QStringLiteral("[Warning]: Column %1;").arg(column));
        if (!added.isEmpty())
            addUnit(kind, UnitAction::Alter, master.name, added).references =
                ScriptReferences(added.join(u'\n').toUtf8());
        QStringList keptTypes;
        const QStringList typed = ChangedColumnTypeStatements(target.name, ListTableColumns(m_target, target, false),
                                                              ListTableColumns(m_master, master, false), &keptTypes);
        if (!typed.isEmpty())
            addUnit(kind, UnitAction::Alter, master.name, typed);
        for (const QString& column : keptTypes)
            m_out.warnings.append(QStringLiteral("[Warning]: The type of column %1: the server may refuse the change "
                                                 "or lose values;")
                                      .arg(column));
        QStringList keptParts;
        QStringList nullsFilled;
        const QStringList altered = ChangedColumnAttributeStatements(
            target.name, ListTableColumns(m_target, target, false), ListTableColumns(m_master, master, false),
            [this](const QString& type) { return fillValue(type); },
            [this](const QString& word, bool inMaster) {
                // The target keeps its own domains (a changed one is only named); a domain only
                // the master has exists once the results create it, when domains are compared.
                const QString kept = domainTypeText(m_target, word);
                if (!inMaster || !m_options.compares(ScriptKind::Domains))
                    return kept;
                const QString made = domainTypeText(m_master, word);
                if (kept.isEmpty())
                    return made;
                // The results add the master's CHECK to the target's domain.
                const auto checked = [](const QString& text) {
                    return ColumnPhrase(u' ' + text + u' ', QStringLiteral(" CHECK ")) >= 0;
                };
                return checked(made) && !checked(kept) ? kept + QStringLiteral(" CHECK") : kept;
            },
            &keptParts, &nullsFilled, refusal);
        // A domain the column takes may be new in the master: its CREATE comes first.
        if (!altered.isEmpty())
            addUnit(kind, UnitAction::Alter, master.name, altered).references =
                ScriptReferences(altered.join(u'\n').toUtf8());
        for (const QString& column : keptParts)
            m_out.warnings.append(QStringLiteral("[Warning]: Column %1;").arg(column));
        for (const QString& column : nullsFilled)
            m_out.warnings.append(QStringLiteral("[Warning]: NOT NULL column ") + column.section(u' ', 0, 0)
                                  + QStringLiteral(" gets ") + column.section(QStringLiteral(" = "), 1)
                                  + QStringLiteral(" in the target's rows that hold NULL in it, before its NOT NULL;"));
        for (const QString& column :
             TargetOnlyColumns(ListTableColumns(m_target, target, false), ListTableColumns(m_master, master, false)))
            m_out.warnings.append(QStringLiteral("[Warning]: Column %1.%2 is only in the target: it is not dropped, "
                                                 "which would remove its values;")
                                      .arg(target.name, column));
        for (const QString& column : filled)
            m_out.warnings.append(QStringLiteral("[Warning]: NOT NULL column ") + column.section(u' ', 0, 0)
                                  + QStringLiteral(" is added with ") + column.section(QStringLiteral(" = "), 1)
                                  + QStringLiteral(" in the target's rows before its NOT NULL;"));
        break;
    }
    case ScriptKind::Exceptions:
        addUnit(kind, UnitAction::Alter, master.name, joined(QStringLiteral("ALTER EXCEPTION ") + master.name, rest, false));
        break;
    case ScriptKind::Procedures:
        routineOnBoth(target, master);
        break;
    case ScriptKind::Triggers: {
        QStringList lines{QStringLiteral("SET TERM ^ ;")};
        lines.append(joined(QStringLiteral("CREATE OR ALTER TRIGGER ") + master.name, rest, true));
        lines.append({QStringLiteral("SET TERM ; ^"), QString()});
        replaceTarget(addUnit(kind, UnitAction::Alter, master.name, lines), master);
        break;
    }
    case ScriptKind::ForeignKeys:
    case ScriptKind::Generators:
        break;
    }
}

// A routine the master defines otherwise gets the master's text: a procedure or function by
// ALTER, a package's header by ALTER PACKAGE, a body by RECREATE PACKAGE BODY.
void Comparison::routineOnBoth(const ScriptObject& target, const ScriptObject& master)
{
    Q_UNUSED(target);
    const QString rest = restOf(m_master, master, ScriptKind::Procedures);
    const QString verb = master.routine == ScriptRoutine::PackageBody ? QStringLiteral("RECREATE ") : QStringLiteral("ALTER ");
    QStringList lines = joined(verb + routineWords(master.routine) + u' ' + master.name, rest, true);
    lines.append(QString());
    replaceTarget(addUnit(ScriptKind::Procedures, UnitAction::Alter, master.name, lines, true), master);
    if (master.routine == ScriptRoutine::Package)
        m_alteredPackages.insert(master.name);
}

// A procedure only the target has is kept and named; a function, package or package body goes.
void Comparison::routineOnTargetOnly(const ScriptObject& target)
{
    const QString& name = target.name;
    if (target.routine == ScriptRoutine::Procedure) {
        m_out.warnings.append(QStringLiteral("[Warning]: Master has no Procedure ") + name + u';');
        return;
    }
    TargetObject* object = m_currentTarget >= 0 ? &m_targetObjects[m_currentTarget] : nullptr;
    // A body goes with its package's header.
    if (const auto header = m_droppedPackages.constFind(name);
        target.routine == ScriptRoutine::PackageBody && header != m_droppedPackages.cend()) {
        if (object)
            object->dropUnit = header.value();
        return;
    }
    const int unit = int(m_units.size());
    addUnit(ScriptKind::Procedures, UnitAction::Drop, name,
            {QStringLiteral("DROP ") + routineWords(target.routine) + u' ' + name + u'^'}, true);
    if (target.routine == ScriptRoutine::Package)
        m_droppedPackages.insert(name, unit);
    if (object)
        object->dropUnit = unit;
}

void Comparison::onTargetOnly(ScriptKind kind, const ScriptObject& target)
{
    const QString& name = target.name;
    switch (kind) {
    case ScriptKind::Domains:
    case ScriptKind::Tables:
    case ScriptKind::Views:
    case ScriptKind::Exceptions:
    case ScriptKind::Triggers:
    case ScriptKind::UDFs: {
        const int unit = int(m_units.size());
        addUnit(kind, UnitAction::Drop, name,
                {QStringLiteral("DROP ") + model::objectKindInfo(objectKindOf(kind)).commentWord + u' ' + name + u';'});
        if (m_currentTarget >= 0)
            m_targetObjects[m_currentTarget].dropUnit = unit;
        break;
    }
    case ScriptKind::Indices:
        m_out.warnings.append(QStringLiteral("[Warning]: Master has no index ") + name + u';');
        break;
    case ScriptKind::Generators:
        m_out.warnings.append(QStringLiteral("[Warning]: Master has no Generator ") + name + u';');
        break;
    case ScriptKind::Procedures: // a procedure kept, for what may call it, and named
        routineOnTargetOnly(target);
        break;
    case ScriptKind::ForeignKeys:
        break;
    }
}

void Comparison::onMasterOnly(ScriptKind kind, const ScriptObject& master)
{
    const QString rest = restOf(m_master, master, kind);
    QStringList lines;
    switch (kind) {
    case ScriptKind::Generators: // with the start and increment the master gives it
        addUnit(kind, UnitAction::Create, master.name, joined(QStringLiteral("CREATE GENERATOR ") + master.name, rest, false));
        return;
    case ScriptKind::Indices: {
        const QStringList words = master.header.split(u' ');
        QString head = QStringLiteral("CREATE ");
        if (words.contains(QLatin1String("UNIQUE")))
            head += QStringLiteral("UNIQUE ");
        if (words.contains(QLatin1String("DESC")) || words.contains(QLatin1String("DESCENDING")))
            head += QStringLiteral("DESC ");
        lines = joined(head + QStringLiteral("INDEX ") + master.name, rest, false);
        break;
    }
    case ScriptKind::UDFs: lines = joined(QStringLiteral("DECLARE EXTERNAL FUNCTION ") + master.name, rest, false); break;
    case ScriptKind::Procedures:
        lines = joined(QStringLiteral("CREATE ") + routineWords(master.routine) + u' ' + master.name, rest, true);
        break;
    default: lines = joined(master.header + u' ' + master.name, rest, isBlock(kind)); break;
    }
    lines.append(QString());
    ResultUnit& unit = addUnit(kind, UnitAction::Create, master.name, lines, isBlock(kind));
    unit.references = ScriptReferences(statementBytes(m_master, master));
    if (kind == ScriptKind::Procedures
        && (master.routine == ScriptRoutine::Procedure || master.routine == ScriptRoutine::Function))
        splitProcedure(unit, rest);
}

// ALTER TABLE statements are matched whole: a target-only one is reported, a master-only one
// written.
void Comparison::foreignKeys()
{
    constexpr ScriptKind kind = ScriptKind::ForeignKeys;
    openSlot({QString(), QString::fromLatin1(kindTexts[size_t(kind)].comment)}, false);
    // Compared on the raw bytes; the text is made only for what is shown or written.
    auto statements = [](const ScriptCatalogue& script) {
        QList<QByteArray> keys;
        for (const ScriptObject& object : script.objects(kind))
            keys.append(object.name.toUtf8() + u'\n' + rawRest(script, object).toByteArray()
                        + (object.terminated ? ";" : ""));
        return keys;
    };
    auto textOf = [](const ScriptCatalogue& script, const ScriptObject& object) {
        return QStringLiteral("ALTER TABLE ") + object.name + script.rest(object, u';');
    };
    const QList<QByteArray> targets = statements(m_target);
    const QList<QByteArray> masters = statements(m_master);
    if (m_progress) {
        QStringList targetTexts;
        for (const ScriptObject& object : m_target.objects(kind))
            targetTexts.append(textOf(m_target, object));
        QStringList masterTexts;
        for (const ScriptObject& object : m_master.objects(kind))
            masterTexts.append(textOf(m_master, object));
        m_progress->kindStarted(ScriptKindCaption(kind), targetTexts, masterTexts);
    }
    QHash<QByteArray, qsizetype> masterCount;
    for (const QByteArray& key : masters)
        ++masterCount[key];
    QHash<QByteArray, qsizetype> used;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        auto found = masterCount.find(targets.at(i));
        if (found != masterCount.end() && found.value() > 0) {
            --found.value();
            ++used[targets.at(i)];
            continue;
        }
        m_currentTarget = targetObjectIndex(kind, i);
        dropChangedConstraint(m_target.objects(kind).at(i));
    }
    m_currentTarget = -1;
    for (qsizetype i = 0; i < masters.size(); ++i) {
        auto taken = used.find(masters.at(i));
        if (taken != used.end() && taken.value() > 0) {
            --taken.value();
            continue;
        }
        const ScriptObject& master = m_master.objects(kind).at(i);
        QStringList lines = SplitScriptLines(textOf(m_master, master));
        lines.append(QString());
        // Nothing waits for a constraint: it names no object others use.
        addUnit(kind, UnitAction::Create, QString(), lines).references = ScriptReferences(statementBytes(m_master, master));
    }
}

// A named constraint the master lacks or defines otherwise is dropped (the master's own
// statement adds it again); on a table the results drop, it goes with the table. Any other
// statement is named in the warnings.
void Comparison::dropChangedConstraint(const ScriptObject& target)
{
    const auto [table, constraint] = AddedTableConstraint(QByteArrayView(m_target.bytes()).sliced(target.start, target.end - target.start));
    if (!constraint.isEmpty() && !m_master.names(ScriptKind::Tables).contains(table))
        return;
    if (!constraint.isEmpty()) {
        const int unit = int(m_units.size());
        addUnit(ScriptKind::ForeignKeys, UnitAction::Drop, table + u'.' + constraint,
                {QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP CONSTRAINT ") + constraint + u';', QString()});
        if (m_currentTarget >= 0)
            m_targetObjects[m_currentTarget].dropUnit = unit;
        return;
    }
    m_out.warnings.append(QStringLiteral("[Warning]: In Target presents definition, that is not presents in Master"));
    m_out.warnings.append(SplitScriptLines(QStringLiteral("ALTER TABLE ") + target.name + m_target.rest(target, u';')));
}

void Comparison::otherStatements()
{
    ScriptStatementComparison other = CompareOtherStatements(m_target, m_master, m_options.kinds, m_restarted);
    if (!other.results.isEmpty()) {
        results({QString(), QStringLiteral("/* Domain checks, descriptions, roles and other statements: */")});
        results(other.results);
        result(QString());
    }
    m_out.warnings.append(other.warnings);
}

// The file a save to the name writes: the system's reading of the name (links and ".." in
// order), which the guard below and the write both use.
QString writtenFileOf(const QString& name)
{
    // Made absolute without cleaning: "link/.." is for the system to resolve, not the text.
    const QString absolute = QDir::isAbsolutePath(name) ? name : QDir::currentPath() + u'/' + name;
    return kito::ReplacedFileOf(absolute);
}

// Whether two names lead to one file: one file by two names or links (the backup's test), or,
// for a file not written yet, the same file the system would write for either.
bool namesOneFile(const QString& first, const QString& second)
{
    if (first.trimmed().isEmpty() || second.trimmed().isEmpty())
        return false;
    return kito::SameFile(first, second) || writtenFileOf(first) == writtenFileOf(second);
}

// A script's bytes as UTF-8, read in the character set its SET NAMES states (which `names`
// receives); a script that states none, or one without a conversion, is taken as it is.
QByteArray asUtf8(const QByteArray& bytes, QString* names)
{
    *names = ReadScriptSettings(ScriptCatalogue(bytes)).names;
    const fb::TextCodec codec(*names);
    if (names->isEmpty() || !codec.converts() || *names == QLatin1String("UTF8")
        || *names == QLatin1String("UNICODE_FSS"))
        return bytes;
    return codec.decode(bytes).toUtf8();
}

// The results in the character set the scripts state, which their header names; in UTF-8,
// named so, when that set has no place for a character they hold (a warning says so).
QByteArray resultBytes(ScriptCompareResult& result, const QString& names)
{
    const fb::TextCodec codec(names);
    if (names.isEmpty() || !codec.converts() || names == QLatin1String("UTF8") || names == QLatin1String("UNICODE_FSS"))
        return ScriptOutputBytes(result.results);
    QString text;
    for (const QString& line : std::as_const(result.results))
        text += line + QStringLiteral("\r\n");
    if (const std::optional<QByteArray> encoded = codec.tryEncode(text))
        return *encoded;
    const QString stated = QStringLiteral("SET NAMES ") + names + u';';
    const qsizetype line = result.results.indexOf(stated);
    if (line >= 0)
        result.results[line] = QStringLiteral("SET NAMES UTF8;");
    result.warnings.append(QStringLiteral("[Warning]: The results hold characters %1 has no place for: they are written "
                                          "in UTF8;").arg(names));
    return ScriptOutputBytes(result.results);
}

// Files that go together, written as one: every new file is written beside its old one first,
// and none takes its place unless all were written. When one cannot take its place, those put in
// place before it get their old contents back (or go, when there was none), so that the folder
// holds all the new files or all the old ones.
void writeTogether(const QList<std::pair<QString, QByteArray>>& outputs)
{
    std::vector<std::unique_ptr<kito::SafeSaveFile>> files;
    for (const auto& [fileName, bytes] : outputs) {
        auto file = std::make_unique<kito::SafeSaveFile>(writtenFileOf(fileName));
        if (!file->open(QIODevice::WriteOnly))
            throw kito::Error(QStringLiteral("Cannot create file \"%1\": %2").arg(fileName, file->errorString()));
        if (file->write(bytes) != bytes.size())
            throw kito::Error(QStringLiteral("Cannot write file \"%1\": %2").arg(fileName, file->errorString()));
        files.push_back(std::move(file));
    }
    std::vector<std::optional<QByteArray>> before;
    for (const auto& [fileName, bytes] : outputs) {
        QFile old(writtenFileOf(fileName));
        if (!old.exists()) {
            before.emplace_back();
            continue;
        }
        if (!old.open(QIODevice::ReadOnly))
            throw kito::Error(QStringLiteral("Cannot open file \"%1\": %2").arg(fileName, old.errorString()));
        before.emplace_back(old.readAll());
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i]->commit())
            continue;
        const QString failure = QStringLiteral("Cannot write file \"%1\": %2").arg(outputs.at(qsizetype(i)).first,
                                                                                 files[i]->errorString());
        QStringList unrestored;
        for (size_t done = 0; done < i; ++done) {
            const QString name = writtenFileOf(outputs.at(qsizetype(done)).first);
            bool restored = false;
            if (!before[done]) {
                restored = QFile::remove(name);
            } else {
                kito::SafeSaveFile back(name);
                restored = back.open(QIODevice::WriteOnly) && back.write(*before[done]) == before[done]->size()
                           && back.commit();
            }
            if (!restored)
                unrestored << QDir::toNativeSeparators(outputs.at(qsizetype(done)).first);
        }
        if (unrestored.isEmpty())
            throw kito::Error(failure + QStringLiteral(" (nothing was written)"));
        throw kito::Error(failure + QStringLiteral(" The new ") + unrestored.join(QStringLiteral(", "))
                          + QStringLiteral(" could not be put back as it was."));
    }
}

QByteArray readWhole(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw kito::Error(QStringLiteral("Cannot open file \"%1\": %2").arg(fileName, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw kito::Error(QStringLiteral("Cannot read file \"%1\": %2").arg(fileName, file.errorString()));
    return bytes;
}

} // namespace

QString ScriptCompareOutputRefusal(const ScriptCompareFiles& files)
{
    const std::array<std::pair<QString, QString>, 2> outputs{{{QStringLiteral("results"), files.results},
                                                              {QStringLiteral("warnings"), files.warnings}}};
    const std::array<std::pair<QString, QString>, 2> scripts{{{QStringLiteral("target"), files.target},
                                                              {QStringLiteral("master"), files.master}}};
    for (const auto& [output, outputName] : outputs)
        for (const auto& [script, scriptName] : scripts)
            if (namesOneFile(outputName, scriptName))
                return QStringLiteral("The %1 file %2 is the %3 script %4 itself: the comparison never writes over a "
                                      "script it compares. Choose another file for the %1.")
                    .arg(output, QDir::toNativeSeparators(outputName), script, QDir::toNativeSeparators(scriptName));
    if (namesOneFile(files.results, files.warnings))
        return QStringLiteral("The results and the warnings would go to one file, %1: choose a file for each.")
            .arg(QDir::toNativeSeparators(files.results));
    return {};
}

QStringList ScriptCompareExistingOutputs(const ScriptCompareFiles& files)
{
    QStringList existing;
    for (const QString& output : {files.results, files.warnings})
        if (!output.trimmed().isEmpty() && QFileInfo::exists(output) && !existing.contains(output))
            existing << output;
    return existing;
}

bool ScriptCompareOptions::anyChosen() const
{
    return grants || std::find(kinds.begin(), kinds.end(), true) != kinds.end();
}

QString ScriptKindCaption(ScriptKind kind)
{
    return model::objectKindInfo(objectKindOf(kind)).comparisonCaption;
}

ScriptCompareResult CompareScriptTexts(const QByteArray& target, const QByteArray& master,
                                       const ScriptCompareOptions& options, ScriptCompareProgress* progress)
{
    return Comparison(target, master, options, progress).run();
}

void CompareScriptFiles(const ScriptCompareFiles& files, const ScriptCompareOptions& options,
                        ScriptCompareProgress* progress)
{
    if (const QString refusal = ScriptCompareOutputRefusal(files); !refusal.isEmpty())
        throw kito::Error(refusal);
    QString targetNames;
    const QByteArray target = asUtf8(readWhole(files.target), &targetNames);
    QString masterNames;
    const QByteArray master = asUtf8(readWhole(files.master), &masterNames);
    ScriptCompareResult result = CompareScriptTexts(target, master, options, progress);
    // The warnings say what the results leave out: the two are written as one.
    QByteArray results = resultBytes(result, targetNames.isEmpty() ? masterNames : targetNames);
    writeTogether({{files.results, std::move(results)}, {files.warnings, ScriptOutputBytes(result.warnings)}});
}

QByteArray ScriptOutputBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace tools
