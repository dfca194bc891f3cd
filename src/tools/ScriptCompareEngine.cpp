#include "ScriptCompareEngine.h"

#include "kito/SafeSaveFile.h"
#include "ScriptCompareColumns.h"
#include "ScriptCompareStatements.h"
#include "ScriptCompareText.h"

#include "kito/Error.h"
#include "model/ObjectKindInfo.h"
#include "model/Quoting.h"
#include "model/SqlTextRule.h"

#include <QFile>
#include <QHash>
#include <QSet>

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

// The kind of object a part of the script holds; foreign keys are constraints.
model::ObjectKind objectKindOf(ScriptKind kind)
{
    using K = model::ObjectKind;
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
    void results(const QStringList& lines) { m_out.results.append(lines); }
    void result(const QString& line) { m_out.results.append(line); }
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
    for (int k = 0; k < ScriptKindCount; ++k) {
        const auto kind = ScriptKind(k);
        if (m_options.compares(kind)) {
            if (kind == ScriptKind::Procedures)
                results({QString(), QStringLiteral("COMMIT WORK;"), QStringLiteral("SET AUTODDL OFF;"), QString(),
                         QStringLiteral("SET TERM ^ ;")});
            if (kind == ScriptKind::ForeignKeys)
                foreignKeys();
            else
                pass(kind);
            if (kind == ScriptKind::Procedures)
                results({QString(), QStringLiteral("SET TERM ; ^"), QStringLiteral("COMMIT WORK ;"),
                         QStringLiteral("SET AUTODDL ON;"), QString()});
            if (kind == ScriptKind::Triggers)
                results({QStringLiteral("COMMIT WORK ^"), QStringLiteral("SET TERM ; ^")});
        }
        step();
    }
    otherStatements();
    if (m_options.grants)
        writeGrants();
    step();
    writeUnknownKinds();
    return std::move(m_out);
}

void Comparison::writeHeader()
{
    results({QStringLiteral("/* Place your real USERNAME and PASSWORD below: */"), QStringLiteral("CONNECT 'target.gdb'"),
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
    result(QString());
    if (*texts.comment)
        result(QString::fromLatin1(texts.comment));
    const QList<ScriptObject>& targets = m_target.objects(kind);
    const QList<ScriptObject>& masters = m_master.objects(kind);
    if (m_progress)
        m_progress->kindStarted(ScriptKindCaption(kind), m_target.names(kind), m_master.names(kind));
    // Equal names pair in order: the n-th of the target with the n-th of the master.
    QHash<QString, QList<qsizetype>> masterByName;
    for (qsizetype i = masters.size() - 1; i >= 0; --i)
        masterByName[masters.at(i).name].append(i);
    QList<bool> matched(masters.size(), false);
    for (const ScriptObject& target : targets) {
        auto found = masterByName.find(target.name);
        if (found != masterByName.end() && !found->isEmpty()) {
            const qsizetype index = found->takeLast();
            matched[index] = true;
            onBoth(kind, target, masters.at(index));
        } else {
            onTargetOnly(kind, target);
        }
    }
    if (kind == ScriptKind::Triggers)
        result(QStringLiteral("SET TERM ^ ;"));
    for (qsizetype i = 0; i < masters.size(); ++i) {
        if (!matched.at(i))
            onMasterOnly(kind, masters.at(i));
    }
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
    result(text + u';');
}

void Comparison::onBoth(ScriptKind kind, const ScriptObject& target, const ScriptObject& master)
{
    if (kind == ScriptKind::Generators)
        return generatorOnBoth(target, master);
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
        QStringList filled;
        results(MissingColumnStatements(target.name, ListTableColumns(m_target, target, false),
                                        ListTableColumns(m_master, master, false),
                                        [this](const QString& type) { return fillValue(type); }, &filled));
        for (const QString& column : filled)
            m_out.warnings.append(QStringLiteral("[Warning]: NOT NULL column ") + column.section(u' ', 0, 0)
                                  + QStringLiteral(" is added with ") + column.section(QStringLiteral(" = "), 1)
                                  + QStringLiteral(" in the target's rows before its NOT NULL;"));
        break;
    }
    case ScriptKind::Exceptions:
        results(joined(QStringLiteral("ALTER EXCEPTION ") + master.name, rest, false));
        break;
    case ScriptKind::Procedures:
        results(joined(QStringLiteral("ALTER PROCEDURE ") + master.name, rest, true));
        result(QString());
        break;
    case ScriptKind::Triggers:
        result(QStringLiteral("SET TERM ^ ;"));
        results(joined(QStringLiteral("CREATE OR ALTER TRIGGER ") + master.name, rest, true));
        results({QStringLiteral("SET TERM ; ^"), QString()});
        break;
    case ScriptKind::ForeignKeys:
    case ScriptKind::Generators:
        break;
    }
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
    case ScriptKind::UDFs:
        result(QStringLiteral("DROP ") + model::objectKindInfo(objectKindOf(kind)).commentWord + u' ' + name + u';');
        break;
    case ScriptKind::Indices:
        m_out.warnings.append(QStringLiteral("[Warning]: Master has no index ") + name + u';');
        break;
    case ScriptKind::Generators:
        m_out.warnings.append(QStringLiteral("[Warning]: Master has no Generator ") + name + u';');
        break;
    case ScriptKind::Procedures: // kept, for what may call it, and named
        m_out.warnings.append(QStringLiteral("[Warning]: Master has no Procedure ") + name + u';');
        break;
    case ScriptKind::ForeignKeys:
        break;
    }
}

void Comparison::onMasterOnly(ScriptKind kind, const ScriptObject& master)
{
    const QString rest = restOf(m_master, master, kind);
    switch (kind) {
    case ScriptKind::Generators: // with the start and increment the master gives it
        results(joined(QStringLiteral("CREATE GENERATOR ") + master.name, rest, false));
        return;
    case ScriptKind::Indices: {
        const QStringList words = master.header.split(u' ');
        QString head = QStringLiteral("CREATE ");
        if (words.contains(QLatin1String("UNIQUE")))
            head += QStringLiteral("UNIQUE ");
        if (words.contains(QLatin1String("DESC")) || words.contains(QLatin1String("DESCENDING")))
            head += QStringLiteral("DESC ");
        results(joined(head + QStringLiteral("INDEX ") + master.name, rest, false));
        break;
    }
    case ScriptKind::UDFs:
        results(joined(QStringLiteral("DECLARE EXTERNAL FUNCTION ") + master.name, rest, false));
        break;
    case ScriptKind::Procedures:
        results(joined(QStringLiteral("CREATE PROCEDURE ") + master.name, rest, true));
        break;
    default:
        results(joined(master.header + u' ' + master.name, rest, isBlock(kind)));
        break;
    }
    result(QString());
}

// ALTER TABLE statements are matched whole: a target-only one is reported, a master-only one
// written.
void Comparison::foreignKeys()
{
    constexpr ScriptKind kind = ScriptKind::ForeignKeys;
    result(QString());
    result(QString::fromLatin1(kindTexts[size_t(kind)].comment));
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
        dropChangedConstraint(m_target.objects(kind).at(i));
    }
    for (qsizetype i = 0; i < masters.size(); ++i) {
        auto taken = used.find(masters.at(i));
        if (taken != used.end() && taken.value() > 0) {
            --taken.value();
            continue;
        }
        results(SplitScriptLines(textOf(m_master, m_master.objects(kind).at(i))));
        result(QString());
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
        result(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP CONSTRAINT ") + constraint + u';');
        result(QString());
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

void writeWhole(const QString& fileName, const QStringList& lines)
{
    kito::SafeSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw kito::Error(QStringLiteral("Cannot create file \"%1\": %2").arg(fileName, file.errorString()));
    const QByteArray bytes = ScriptOutputBytes(lines);
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw kito::Error(QStringLiteral("Cannot write file \"%1\": %2").arg(fileName, file.errorString()));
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
    const QByteArray target = readWhole(files.target);
    const QByteArray master = readWhole(files.master);
    const ScriptCompareResult result = CompareScriptTexts(target, master, options, progress);
    writeWhole(files.results, result.results);
    writeWhole(files.warnings, result.warnings);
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
