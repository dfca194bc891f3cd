/*
 * Builds the ordered list of SQL steps for a compile, and rewrites it when stored definitions have
 * changed since they were loaded. The Add methods take or compose a statement's text and append
 * it; nothing is run here. Beside the steps stand expectations, one per DefinitionKey, with the
 * definition that was loaded and, after a difference was found, the one stored now.
 * AcceptChangedDefinitions uses up those differences: it refuses what cannot be written, and
 * otherwise turns an ALTER into its CREATE or swaps in the steps of a recreation. Recreations and
 * CREATE texts therefore have to be in place before it is called.
 */
#include "TCompileSequence.h"

#include "NameFormat.h"
#include "ObjectKindInfo.h"
#include "Quoting.h"
#include "SqlTextRule.h"

#include <QRegularExpression>

namespace model {

namespace {
const QString CRLF = QStringLiteral("\r\n");

// The step object type code the sequence gives the steps that write a kind whole.
std::optional<quint8> stepObjectType(ObjectKind kind)
{
    // These codes have to match what the Add methods put in ObjectType, such as 2 in AddAlterView
    // and 6 in AddAlterException, because comesBack and AcceptChangedDefinitions find an object's
    // steps by code and name. A kind without a code is not found that way.
    switch (kind) {
    case ObjectKind::View: return 2;
    case ObjectKind::Procedure: return 3;
    case ObjectKind::Trigger: return 4;
    case ObjectKind::Exception: return 6;
    case ObjectKind::PsqlFunction:
    case ObjectKind::ExternalFunction: return 7;
    default: return std::nullopt;
    }
}

// An ALTER PROCEDURE, VIEW or FUNCTION statement as CREATE OR ALTER, which takes the same
// rest; empty when the text does not begin with the word ALTER (after blanks and comments).
QString CreateOrAlterText(const QString& text)
{
    // Moves past leading blanks and comments, so that a header comment before the ALTER does not
    // hide it.
    qsizetype at = 0;
    while (at < text.size()) {
        if (text.at(at).isSpace()) {
            ++at;
        } else if (text.mid(at, 2) == QLatin1String("--")) {
            // A line comment without a line end runs to the end of the text; the loop then stops
            // and no ALTER is found.
            const qsizetype end = text.indexOf(QLatin1Char('\n'), at);
            at = end < 0 ? text.size() : end + 1;
        } else if (text.mid(at, 2) == QLatin1String("/*")) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), at + 2);
            at = end < 0 ? text.size() : end + 2;
        } else {
            break;
        }
    }
    // The word has to end here, at a blank or at the end of the text: ALTERED is not taken for it.
    // When fewer than five characters are left, the comparison fails too.
    if (text.mid(at, 5).compare(QLatin1String("ALTER"), Qt::CaseInsensitive) != 0
        || (at + 5 < text.size() && !text.at(at + 5).isSpace()))
        return {};
    return text.left(at) + QStringLiteral("CREATE OR ALTER") + text.mid(at + 5);
}

// The word DROP names the kind by; a PSQL function is dropped under its cache's word, the
// external function's. Kinds the sequence never drops by their own word give none.
QString dropWord(ObjectKind kind)
{
    // The kinds are spelled out with no default, so that a compiler can warn when a new kind has
    // no case. The return after the switch serves a value outside the enumeration.
    switch (kind) {
    case ObjectKind::Domain:
    case ObjectKind::Table:
    case ObjectKind::View:
    case ObjectKind::Procedure:
    case ObjectKind::Trigger:
    case ObjectKind::Exception:
    case ObjectKind::ExternalFunction:
    case ObjectKind::Role: return objectKindInfo(kind).commentWord;
    case ObjectKind::PsqlFunction: return objectKindInfo(ObjectKind::ExternalFunction).commentWord;
    case ObjectKind::None:
    case ObjectKind::Database:
    case ObjectKind::Generator:
    case ObjectKind::Package:
    case ObjectKind::PackageBody:
    case ObjectKind::Column:
    case ObjectKind::Parameter:
    case ObjectKind::Index:
    case ObjectKind::Constraint:
    case ObjectKind::ComputedColumn:
    case ObjectKind::Validation:
    case ObjectKind::ExpressionIndex:
    case ObjectKind::User:
    case ObjectKind::UserGroup:
    case ObjectKind::CharacterSet:
    case ObjectKind::Collation:
    case ObjectKind::BlobFilter: return {};
    }
    return {};
}

} // namespace

// A keyword-named object must parse whatever the registration's quoting setting: the caller's
// quoter decides the rest, and a name it leaves bare is quoted when it is a reserved word.
TCompileSequence::TCompileSequence(NameQuoter quoter, QSet<QString> reservedWords)
    : m_reservedWords(std::move(reservedWords))
{
    // The word set is copied from the member, because the parameter has been moved from by now.
    // The lambda holds that copy and not this, so it stays valid when the sequence is copied or
    // moved.
    m_quote = [custom = std::move(quoter), words = m_reservedWords](const QString& name) {
        if (!custom)
            return QuoteIdentifier(name, true, words);
        const QString text = custom(name);
        // A text equal to the name means the quoter left it bare. The lookup is in upper case, so
        // the set has to hold upper-case words: with ORDER in it, both Order and ORDER get quotes.
        if (text == name && !name.isEmpty() && words.contains(name.toUpper()))
            return DoubleQuoteName(name);
        return text;
    };
}

// Goes by the kind a step has now: after AcceptChangedDefinitions a step added as AlterView may
// count as CreateView.
bool TCompileSequence::HasStep(TCompileStatementKind kind) const
{
    return std::any_of(m_steps.begin(), m_steps.end(), [kind](const TCompileStatement& step) { return step.Kind == kind; });
}

void TCompileSequence::ExpectDefinition(const DefinitionKey& key, const StoredDefinition& loaded,
                                        LoadedDefinitions* source)
{
    // One source serves the whole sequence, and the latest call sets it. Just the pointer is kept.
    m_definitionSource = source;
    for (DefinitionExpectation& expectation : m_expectations) {
        // A key has one expectation. A second call replaces what was loaded, and an entry made by
        // TrackDefinition becomes a checked one.
        if (expectation.key == key) {
            expectation.loaded = loaded;
            expectation.checked = true;
            return;
        }
    }
    m_expectations.push_back({.key = key, .loaded = loaded, .checked = true, .changed = {}, .written = {}});
}

// The weaker of the two entries: an expectation already there is left as it is, so tracking a key
// does not undo its check, whichever call came first.
void TCompileSequence::TrackDefinition(const DefinitionKey& key, LoadedDefinitions* source)
{
    m_definitionSource = source;
    for (const DefinitionExpectation& expectation : m_expectations)
        if (expectation.key == key)
            return;
    m_expectations.push_back({.key = key, .loaded = {}, .checked = false, .changed = {}, .written = {}});
}

// The list is empty again once AcceptChangedDefinitions has accepted the changes; after a refusal
// it is as before.
std::vector<DefinitionKey> TCompileSequence::changedDefinitions() const
{
    std::vector<DefinitionKey> keys;
    for (const DefinitionExpectation& expectation : m_expectations)
        if (expectation.changed)
            keys.push_back(expectation.key);
    return keys;
}

namespace {
// Both sides are needed: an object that was absent when loaded and has since been created by
// someone else is a change, but not a drop.
bool droppedMeanwhile(const DefinitionExpectation& expectation)
{
    return expectation.changed && expectation.loaded.exists && !expectation.changed->exists;
}
} // namespace

// Tells whether the accepted sequence would create the object, by a recreation or by a step that
// carries a CREATE text. The key may be that of a description, so its part is set to Whole before
// recreations are searched.
bool TCompileSequence::comesBack(const DefinitionKey& key) const
{
    DefinitionKey whole = key;
    whole.part = DefinitionPart::Whole;
    if (std::any_of(m_recreations.begin(), m_recreations.end(), [&whole](const Recreation& r) { return r.key == whole; }))
        return true;
    // A kind without a code, such as a table, can come back through a recreation alone.
    const std::optional<quint8> type = stepObjectType(key.kind);
    return type && std::any_of(m_steps.begin(), m_steps.end(), [&key, type](const TCompileStatement& step) {
               return !step.CreateText.isEmpty() && step.ObjectType == *type && step.ObjectName == key.name;
           });
}

// Two passes that just look come before the one that changes anything, so a refusal leaves steps
// and expectations untouched. Returns the reason for a refusal, or an empty text when the steps
// fit what is stored now.
QString TCompileSequence::AcceptChangedDefinitions()
{
    // A description is written only on its object: one whose object is gone, and that the
    // sequence does not create again, cannot be written over anything.
    QStringList gone;
    for (const DefinitionExpectation& expectation : m_expectations) {
        if (!droppedMeanwhile(expectation) || expectation.key.part != DefinitionPart::Description
            || comesBack(expectation.key))
            continue;
        // The label is made from the whole object's key, so the message says "view V" was dropped
        // and not "the description of view V".
        DefinitionKey whole = expectation.key;
        whole.part = DefinitionPart::Whole;
        gone << DefinitionLabel(whole);
    }
    if (!gone.isEmpty()) {
        QString what = gone.join(QStringLiteral(", "));
        // The list is not empty here, so there is a first character: "view V, trigger T" becomes
        // "View V, trigger T".
        what[0] = what.at(0).toUpper();
        return QStringLiteral("%1 was dropped by another connection since this window read it: a description cannot "
                              "be written without its object. Nothing was written, and your text stays in the window.")
            .arg(what);
    }
    // An object changed rather than dropped, that the window writes whole again over what is
    // stored: it may stand where the window's cannot be written.
    for (const DefinitionExpectation& expectation : m_expectations) {
        // A dropped object is passed over, since nothing is stored that could stand in the way.
        if (!expectation.changed || !expectation.changed->exists || expectation.key.part != DefinitionPart::Whole)
            continue;
        // The refusal callback is optional. It is given the definition stored now, and the first
        // reason it returns ends the call.
        for (const Recreation& recreation : m_recreations)
            if (recreation.key == expectation.key && recreation.refusal)
                if (const QString why = recreation.refusal(*expectation.changed); !why.isEmpty())
                    return why;
    }
    for (DefinitionExpectation& expectation : m_expectations) {
        if (!expectation.changed)
            continue;
        // Both flags are worked out before the exchange below, which empties changed and
        // overwrites loaded, the two values they are read from.
        const bool dropped = droppedMeanwhile(expectation);
        const bool stands = expectation.changed->exists && expectation.loaded.exists;
        // The stored definition becomes the new baseline, so a later check compares with it and
        // does not report the same change again.
        expectation.loaded = *std::exchange(expectation.changed, std::nullopt);
        const auto recreation = std::find_if(m_recreations.begin(), m_recreations.end(),
                                             [&expectation](const Recreation& r) { return r.key == expectation.key; });
        // The replacement is given loaded, which by now is the definition stored at present. Its
        // result takes the place of the entire step list, not just of this object's steps. Without
        // a replacement the steps stay, since an ALTER still finds its object.
        if (stands && expectation.key.part == DefinitionPart::Whole && recreation != m_recreations.end()
            && recreation->replacement) {
            // Changed meanwhile: the window's whole definition replaces what it stores.
            m_steps = recreation->replacement(expectation.loaded);
            m_applied = *recreation;
            continue;
        }
        // Past this point the whole object is gone. A definition created meanwhile leaves the
        // steps alone, and so does a dropped description whose object comes back.
        if (!dropped || expectation.key.part != DefinitionPart::Whole)
            continue;
        // A recreation goes before the CREATE text of single steps, which is used below when there
        // is none.
        if (recreation != m_recreations.end()) {
            // The steps alter a part of an object that is gone: the sequence becomes the one that
            // creates it from the whole definition the window holds.
            m_steps = recreation->steps;
            m_applied = *recreation;
            continue;
        }
        const std::optional<quint8> type = stepObjectType(expectation.key.kind);
        // Steps that alter the dropped object become their CREATE form: "ALTER EXCEPTION E ..."
        // turns into "CREATE EXCEPTION E ...", and AlterException into CreateException. Steps of
        // other objects keep their text.
        for (TCompileStatement& step : m_steps) {
            if (step.CreateText.isEmpty() || !type || step.ObjectType != *type || step.ObjectName != expectation.key.name)
                continue;
            // The exchange empties CreateText, so a step is not turned twice, and Kind has to
            // follow so that it matches the new text.
            step.SQLText = std::exchange(step.CreateText, QString());
            step.Kind = step.CreateKind;
        }
    }
    return {};
}

// A later recreation for the same key replaces the earlier one. The part belongs to the key, and
// AcceptChangedDefinitions applies recreations under the part Whole.
void TCompileSequence::SetRecreation(Recreation recreation)
{
    std::erase_if(m_recreations, [&recreation](const Recreation& r) { return r.key == recreation.key; });
    m_recreations.push_back(std::move(recreation));
}

// The reference points into m_steps, so the remaining fields have to be set through it before the
// next step is added, which may move the others.
TCompileStatement& TCompileSequence::add(TCompileStatementKind kind, const QString& name, const QString& text)
{
    TCompileStatement& step = m_steps.emplace_back();
    step.Kind = kind;
    step.ObjectName = name;
    step.SQLText = text;
    return step;
}

// A step counts as failed by its message alone; -1 means that none has one.
int TCompileSequence::FirstErrorIndex() const
{
    for (int i = 0; i < count(); ++i)
        if (!m_steps[size_t(i)].ErrorMessage.isEmpty())
            return i;
    return -1;
}

// Takes over the kind, name, text and type, and the lines of a description. An error message does
// not come along, nor does a CREATE text, so the copy cannot be turned into a CREATE later.
void TCompileSequence::AddStatement(const TCompileStatement& statement)
{
    TCompileStatement& step = add(statement.Kind, statement.ObjectName, statement.SQLText);
    step.ObjectType = statement.ObjectType;
    // Lines is optional, and a description's step gets at least an empty list, so that it has a
    // value there.
    if (statement.Kind == TCompileStatementKind::Description)
        step.Lines = statement.Lines.value_or(QStringList());
}

QString TCompileSequence::columnList(const QStringList& columns) const
{
    QStringList quoted;
    for (const QString& column : columns)
        quoted << q(column);
    return quoted.join(QLatin1Char(','));
}

// Ends after the constraint's name with a line break; the caller adds the body, such as "primary
// key (A,B)".
QString TCompileSequence::constraintHead(const QString& table, const QString& constraint) const
{
    return QStringLiteral("alter table ") + q(table) + CRLF + QStringLiteral("add constraint ") + q(constraint) + CRLF;
}

QString TCompileSequence::descriptionText(quint8 objectType, const QString& name, const QString& table,
                                          const QStringList& lines) const
{
    // The compile code of a column is a constraint's too: only a column of a table has a description.
    const ObjectKind kind = kindOfCompileObjectCode(objectType);
    const QString word = objectKindInfo(kind).commentWord;
    QString target;
    // A column is written as table, dot and name, each part quoted by itself. A column that comes
    // without its table, as from AddDescription, gets an empty text.
    if (kind == ObjectKind::Column && !table.isEmpty())
        target = word + QLatin1Char(' ') + q(table) + QLatin1Char('.') + q(name);
    else if (!word.isEmpty() && kind != ObjectKind::Column)
        target = word + QLatin1Char(' ') + q(name);
    else
        return {};
    // The lines become one literal with CR LF between them. Firebird takes an empty comment as no
    // description, so empty lines clear the stored one.
    return QStringLiteral("COMMENT ON ") + target + QStringLiteral(" IS ") + QuoteString(lines.join(CRLF));
}

// Generators are sequences in Firebird 3: dropped by DDL, never by deleting catalogue rows.
void TCompileSequence::AddDeleteGenerator(const QString& generator)
{
    add(TCompileStatementKind::DeleteGenerator, generator, QStringLiteral("DROP SEQUENCE ") + q(generator))
        .ObjectType = 5;
}

void TCompileSequence::AddDropObject(ObjectKind kind, const QString& name)
{
    // A kind without a compile code still gets its step, marked None.
    const quint8 objectType = compileObjectCodeOf(kind).value_or(quint8(TjxObjectType::None));
    // Has to come before the search for a word: dropWord has none for a generator, whose statement
    // says SEQUENCE.
    if (kind == ObjectKind::Generator) {
        AddDeleteGenerator(name);
        return;
    }
    const QString word = dropWord(kind);
    const QString head = word.isEmpty() ? QStringLiteral("DROP ") : QStringLiteral("DROP ") + word + u' ';
    add(TCompileStatementKind::DropObject, name, head + q(name)).ObjectType = objectType;
}

// Goes past the sequence's quoter: from dialect 3 on, both names get double quotes whatever that
// quoter would do. The caller therefore has to pass the dialect of the connection.
void TCompileSequence::AddDropColumn(const QString& table, const QString& column, int sqlDialect)
{
    // Dialect 1 has no quoted names: a name that needs them is refused, not pasted.
    const bool quoted = sqlDialect >= 3;
    const QString text = QStringLiteral("alter table ")
                         + (quoted ? DoubleQuoteName(table) : Dialect1Name(table))
                         + QStringLiteral(" drop ")
                         + (quoted ? DoubleQuoteName(column) : Dialect1Name(column));
    add(TCompileStatementKind::DropColumn, column, text).ObjectType = 10;
}

void TCompileSequence::AddDropConstraint(const QString& table, const QString& constraint)
{
    add(TCompileStatementKind::DropConstraint, constraint,
        QStringLiteral("ALTER TABLE ") + q(table) + QStringLiteral(" DROP CONSTRAINT ") + q(constraint))
        .ObjectType = 10;
}

void TCompileSequence::AddDropDomainDefault(const QString& domain)
{
    add(TCompileStatementKind::DropDomainDefault, domain,
        QStringLiteral("ALTER DOMAIN ") + q(domain) + QStringLiteral(" DROP DEFAULT"));
}

// A domain has at most one check in Firebird, so the statement names no constraint. To change a
// check, this step has to come before the one from AddDomainCheck.
void TCompileSequence::AddDropDomainCheck(const QString& domain)
{
    add(TCompileStatementKind::DropDomainCheck, domain,
        QStringLiteral("ALTER DOMAIN ") + q(domain) + QStringLiteral(" DROP CONSTRAINT"));
}

void TCompileSequence::AddDropIndex(const QString& index)
{
    add(TCompileStatementKind::DropIndex, index, QStringLiteral("drop index ") + q(index)).ObjectType = 9;
}

void TCompileSequence::AddDropException(const QString& exception)
{
    add(TCompileStatementKind::DropException, exception, QStringLiteral("DROP EXCEPTION ") + q(exception))
        .ObjectType = 6;
}

void TCompileSequence::AddDropView(const QString& view)
{
    add(TCompileStatementKind::DropView, view, QStringLiteral("DROP VIEW ") + q(view)).ObjectType = 2;
}

void TCompileSequence::AddCreateDomain(const QString& domain, const QString& text)
{
    add(TCompileStatementKind::CreateDomain, domain, text).ObjectType = 0;
}

// The step goes under the old name, the one that stands when it runs; steps after it have to use
// the new one.
void TCompileSequence::AddRenameDomain(const QString& oldName, const QString& newName)
{
    TCompileStatement& step = add(TCompileStatementKind::RenameDomain, oldName,
                                  QStringLiteral("ALTER DOMAIN ") + q(oldName) + QStringLiteral(" TO ") + q(newName));
    step.NewName = newName;
}

void TCompileSequence::AddDescription(const QString& name, ObjectKind kind, const QStringList& lines)
{
    const quint8 objectType = compileObjectCodeOf(kind).value_or(quint8(TjxObjectType::None));
    // The lines are kept beside the statement, where they exist just in joined and quoted form.
    TCompileStatement& step =
        add(TCompileStatementKind::Description, name, descriptionText(objectType, name, QString(), lines));
    step.ObjectType = objectType;
    step.Lines = lines;
}

// The value goes in as given, because a default may be a word such as CURRENT_DATE; a text default
// has to bring its own quotes. SET DEFAULT replaces an earlier default, so no drop is needed
// first.
void TCompileSequence::AddDomainDefault(const QString& domain, const QString& defaultValue)
{
    add(TCompileStatementKind::DomainDefault, domain,
        QStringLiteral("ALTER DOMAIN ") + q(domain) + QStringLiteral(" SET DEFAULT ") + defaultValue);
}

void TCompileSequence::AddDomainCheck(const QString& domain, const QString& expression)
{
    add(TCompileStatementKind::DomainCheck, domain,
        QStringLiteral("ALTER DOMAIN ") + q(domain) + QStringLiteral(" ADD CHECK ") + parenthesized(expression));
}

void TCompileSequence::AddCreateTable(const QString& table, const QString& text)
{
    add(TCompileStatementKind::CreateTable, table, text).ObjectType = 1;
}

void TCompileSequence::AddFieldStatement(const QString& column, const QString& text)
{
    add(TCompileStatementKind::FieldStatement, column, text).ObjectType = 10;
}

void TCompileSequence::AddCreateGenerator(const QString& generator)
{
    add(TCompileStatementKind::CreateGenerator, generator, QStringLiteral("CREATE SEQUENCE ") + q(generator))
        .ObjectType = 5;
}

// Sets the current value, not the next one: after 10, a GEN_ID with step 1 gives 11.
void TCompileSequence::AddSetGenerator(const QString& generator, qint64 value)
{
    add(TCompileStatementKind::SetGenerator, generator,
        QStringLiteral("SET GENERATOR ") + q(generator) + QStringLiteral(" TO ") + QString::number(value))
        .ObjectType = 5;
}

void TCompileSequence::AddCreateTrigger(const QString& trigger, const QString& text)
{
    // With a blank name the step takes the one in the CREATE text, or an empty one when
    // GetCreatedObjectName cannot read it.
    const QString name = trigger.trimmed().isEmpty() ? GetCreatedObjectName(text, ObjectKind::Trigger) : trigger;
    add(TCompileStatementKind::CreateTrigger, name, text).ObjectType = 4;
}

// The CREATE text comes from the caller and is not derived as for a procedure: an ALTER TRIGGER
// does not name the table, which a CREATE needs.
void TCompileSequence::AddAlterTrigger(const QString& trigger, const QString& text, const QString& createText)
{
    TCompileStatement& step = add(TCompileStatementKind::AlterTrigger, trigger, text);
    step.ObjectType = 4;
    step.CreateText = createText;
    step.CreateKind = TCompileStatementKind::CreateTrigger;
}

void TCompileSequence::AddRenameColumn(const QString& table, const QString& oldName, const QString& newName)
{
    // ObjectName holds the old column name alone, so the table is kept in TableName for whoever
    // has to find the column.
    TCompileStatement& step = add(TCompileStatementKind::RenameColumn, oldName,
                                  QStringLiteral("ALTER TABLE ") + q(table) + QStringLiteral(" ALTER COLUMN ")
                                      + q(oldName) + QStringLiteral(" TO ") + q(newName));
    step.ObjectType = 10;
    step.TableName = table;
    step.NewName = newName;
}

void TCompileSequence::AddColumnDescription(const QString& table, const QString& column, const QStringList& lines)
{
    TCompileStatement& step =
        add(TCompileStatementKind::ColumnDescription, column, descriptionText(10, column, table, lines));
    step.ObjectType = 10;
    step.TableName = table;
    step.Lines = lines;
}

void TCompileSequence::AddAlterException(const QString& exception, const QString& message)
{
    // ALTER and CREATE EXCEPTION take the same name and message, so one tail serves both texts and
    // they cannot drift apart.
    const QString rest = q(exception) + QLatin1Char(' ') + QuoteString(message);
    TCompileStatement& step = add(TCompileStatementKind::AlterException, exception, QStringLiteral("ALTER EXCEPTION ") + rest);
    step.ObjectType = 6;
    step.CreateText = QStringLiteral("CREATE EXCEPTION ") + rest;
    step.CreateKind = TCompileStatementKind::CreateException;
}

void TCompileSequence::AddCreateProcedure(const QString& procedure, const QString& text)
{
    add(TCompileStatementKind::CreateProcedure, procedure, text).ObjectType = 3;
}

void TCompileSequence::AddAlterProcedure(const QString& procedure, const QString& text)
{
    TCompileStatement& step = add(TCompileStatementKind::AlterProcedure, procedure, text);
    step.ObjectType = 3;
    // Stays empty when the text does not begin with ALTER; AcceptChangedDefinitions then leaves
    // this step as it is.
    step.CreateText = CreateOrAlterText(text);
    step.CreateKind = TCompileStatementKind::CreateProcedure;
}

void TCompileSequence::AddCreateView(const QString& view, const QString& text)
{
    add(TCompileStatementKind::CreateView, view, text).ObjectType = 2;
}

void TCompileSequence::AddAlterView(const QString& view, const QString& text)
{
    TCompileStatement& step = add(TCompileStatementKind::AlterView, view, text);
    step.ObjectType = 2;
    // Made from the ALTER text as for a procedure, because a view's ALTER also carries the full
    // definition and not just the changed part.
    step.CreateText = CreateOrAlterText(text);
    step.CreateKind = TCompileStatementKind::CreateView;
}

// Brings its own line break, so callers append it without a test. Without a name there is no
// clause, and descending has no effect: the server then makes its own ascending index.
QString TCompileSequence::keyIndexClause(const KeyIndex& index) const
{
    if (index.name.isEmpty())
        return {};
    return CRLF + QStringLiteral("using ") + (index.descending ? QStringLiteral("desc ") : QString())
           + QStringLiteral("index ") + q(index.name);
}

void TCompileSequence::AddPrimaryKey(const QString& table, const QString& constraint, const QStringList& columns,
                                     const KeyIndex& index)
{
    // The step goes under the table with code 1, because the statement alters the table; the
    // constraint's name is in the text alone. The unique, foreign key and check steps do the same.
    add(TCompileStatementKind::PrimaryKey, table,
        constraintHead(table, constraint) + QStringLiteral("primary key (") + columnList(columns) + QLatin1Char(')')
            + keyIndexClause(index))
        .ObjectType = 1;
}

void TCompileSequence::AddUniqueConstraint(const QString& table, const QString& constraint,
                                           const QStringList& columns, const KeyIndex& index)
{
    add(TCompileStatementKind::UniqueConstraint, table,
        constraintHead(table, constraint) + QStringLiteral("unique (") + columnList(columns) + QLatin1Char(')')
            + keyIndexClause(index))
        .ObjectType = 1;
}

void TCompileSequence::AddForeignKey(const QString& table, const QString& constraint,
                                     const QString& referencedTable, const QStringList& columns,
                                     const QStringList& referencedColumns, const QString& updateRule,
                                     const QString& deleteRule, const KeyIndex& index)
{
    // The server pairs the two column lists by position, so (A,B) with (X,Y) ties A to X and B to
    // Y, and both lists need the same length.
    QString text = constraintHead(table, constraint) + QStringLiteral("foreign key (") + columnList(columns)
                   + QLatin1Char(')') + CRLF + QStringLiteral("references ") + q(referencedTable) + QLatin1Char('(')
                   + columnList(referencedColumns) + QLatin1Char(')');
    // The rule goes in as given, for example CASCADE. An empty rule leaves its clause out, and
    // Firebird then applies NO ACTION.
    if (!deleteRule.isEmpty())
        text += CRLF + QStringLiteral("on delete ") + deleteRule;
    if (!updateRule.isEmpty())
        text += CRLF + QStringLiteral("on update ") + updateRule;
    // The index clause has to come last: Firebird's grammar takes USING after the ON DELETE and ON
    // UPDATE rules.
    add(TCompileStatementKind::ForeignKey, table, text + keyIndexClause(index)).ObjectType = 1;
}

void TCompileSequence::AddCheckConstraint(const QString& table, const QString& constraint,
                                          const QString& expression)
{
    QString body = expression;
    // Cuts line ends of either sort, so a closing CR LF loses first its LF and then its CR. Blanks
    // are kept, and the loop also ends on an empty text.
    while (body.endsWith(QLatin1Char('\n')) || body.endsWith(QLatin1Char('\r')))
        body.chop(1);
    add(TCompileStatementKind::CheckConstraint, table,
        constraintHead(table, constraint) + QStringLiteral("check ") + parenthesized(body))
        .ObjectType = 1;
}

void TCompileSequence::AddCreateException(const QString& exception, const QString& message)
{
    add(TCompileStatementKind::CreateException, exception,
        QStringLiteral("CREATE EXCEPTION ") + q(exception) + QLatin1Char(' ') + QuoteString(message))
        .ObjectType = 6;
}

void TCompileSequence::AddCreateIndex(const QString& table, const QString& index, bool unique, bool ascending,
                                      const QStringList& columns)
{
    // Ascending is the server's default and gets no word. A unique descending index gives "create
    // unique descending index I", then "on T (A,B)" on a second line.
    const QString text = QStringLiteral("create ") + (unique ? QStringLiteral("unique ") : QString())
                         + (ascending ? QString() : QStringLiteral("descending ")) + QStringLiteral("index ")
                         + q(index) + CRLF + QStringLiteral("on ") + q(table) + QStringLiteral(" (")
                         + columnList(columns) + QLatin1Char(')');
    add(TCompileStatementKind::CreateIndex, index, text).ObjectType = 9;
}

// The index name is quoted like every other name, so a mixed-case index can be switched.
void TCompileSequence::AddIndexActivity(const QString& index, bool active)
{
    add(TCompileStatementKind::IndexActivity, index,
        QStringLiteral("alter index ") + q(index) + (active ? QStringLiteral(" active") : QStringLiteral(" inactive")))
        .ObjectType = 9;
}

void TCompileSequence::AddCreateUDF(const QString& function, const QString& text)
{
    add(TCompileStatementKind::CreateUDF, function, text).ObjectType = 7;
}

void TCompileSequence::AddDropUDF(const QString& function)
{
    add(TCompileStatementKind::DropUDF, function, QStringLiteral("DROP EXTERNAL FUNCTION ") + q(function))
        .ObjectType = 7;
}

void TCompileSequence::AddCreateRole(const QString& role)
{
    add(TCompileStatementKind::CreateRole, role, QStringLiteral("CREATE ROLE ") + q(role)).ObjectType = 8;
}

void TCompileSequence::AddDropRole(const QString& role)
{
    add(TCompileStatementKind::DropRole, role, QStringLiteral("DROP ROLE ") + q(role)).ObjectType = 8;
}

void TCompileSequence::AddQuery(const QString& name, const QString& text)
{
    add(TCompileStatementKind::Query, name, text);
}

QString TCompileSequence::PrivilegesToText(quint32 privileges)
{
    // The order of this table decides the order of the words, not the value of the bits: Insert
    // with Select gives "SELECT, INSERT". The grant option has no word here, as AddGrant writes it
    // at the end of the statement.
    static const std::pair<quint32, const char*> words[] = {
        {Privilege::Select, "SELECT"},   {Privilege::Update, "UPDATE"},   {Privilege::Delete, "DELETE"},
        {Privilege::Insert, "INSERT"},   {Privilege::Execute, "EXECUTE"}, {Privilege::References, "REFERENCES"}};
    QStringList result;
    for (const auto& [bit, word] : words)
        if (privileges & bit)
            result << QLatin1String(word);
    return result.join(QStringLiteral(", "));
}

void TCompileSequence::AddGrant(const QString& grantee, const QString& object, int granteeKind, int objectKind,
                                quint32 privileges)
{
    QString to;
    // A view, procedure or trigger as grantee needs its kind before the name; without it the
    // server would look for a user or role.
    switch (granteeKind) {
    case 2: to = QStringLiteral("VIEW ") + q(grantee); break;
    case 3: to = QStringLiteral("PROCEDURE ") + q(grantee); break;
    case 4: to = QStringLiteral("TRIGGER ") + q(grantee); break;
    // PUBLIC in either case stays bare, because in quotes it would be the name of a user and not
    // the keyword for everyone.
    default: to = grantee.toUpper() == QLatin1String("PUBLIC") ? grantee : q(grantee); break;
    }
    // Only a procedure is named by its kind here; for the rest the bare name stands, which
    // Firebird reads as a table or view.
    const QString on = objectKind == 3 ? QStringLiteral("PROCEDURE ") + q(object) : q(object);
    QString text = QStringLiteral("GRANT ") + PrivilegesToText(privileges) + QStringLiteral(" ON ") + on
                   + QStringLiteral(" TO ") + to;
    // The option holds for the whole statement, so privileges granted with it and privileges
    // granted without it need separate steps.
    if (privileges & Privilege::GrantOptionMask)
        text += QStringLiteral(" WITH GRANT OPTION");
    add(TCompileStatementKind::Grant, grantee, text);
}

void TCompileSequence::AddSetStatistics(const QString& index)
{
    // Makes the server work out the index's selectivity anew, which its optimizer goes by; the
    // definition of the index stays the same.
    add(TCompileStatementKind::SetStatistics, index, QStringLiteral("SET STATISTICS INDEX ") + q(index))
        .ObjectType = 9;
}

void TCompileSequence::AddTriggerActivity(const QString& trigger, bool active)
{
    add(TCompileStatementKind::TriggerActivity, trigger,
        QStringLiteral("ALTER TRIGGER ") + q(trigger) + (active ? QStringLiteral(" ACTIVE") : QStringLiteral(" INACTIVE")))
        .ObjectType = 4;
}

void TCompileSequence::AddDuplicate(const QString& name, const QString& text)
{
    add(TCompileStatementKind::Duplicate, name, text);
}

// The value becomes a literal: a caller's text never reaches the statement unquoted.
void TCompileSequence::AddUpdateColumn(const QString& table, const QString& column, const QString& value)
{
    // There is no where clause, so the value goes into every row of the table. It is sent as a
    // text literal, which the server converts to the column's type.
    add(TCompileStatementKind::UpdateColumn, table,
        QStringLiteral("update ") + q(table) + QStringLiteral(" set ") + q(column) + QLatin1Char('=')
            + QuoteString(value))
        .ObjectType = 1;
}

QString TCompileSequence::GetCreatedObjectName(const QString& text, ObjectKind kind)
{
    QString word;
    // Just the three kinds with a word here are read from a text; the others give an empty name.
    switch (kind) {
    case ObjectKind::View: word = QStringLiteral("VIEW"); break;
    case ObjectKind::Procedure: word = QStringLiteral("PROCEDURE"); break;
    case ObjectKind::Trigger: word = QStringLiteral("TRIGGER"); break;
    case ObjectKind::None:
    case ObjectKind::Database:
    case ObjectKind::Domain:
    case ObjectKind::Table:
    case ObjectKind::Generator:
    case ObjectKind::Exception:
    case ObjectKind::ExternalFunction:
    case ObjectKind::PsqlFunction:
    case ObjectKind::Role:
    case ObjectKind::Package:
    case ObjectKind::PackageBody:
    case ObjectKind::Column:
    case ObjectKind::Parameter:
    case ObjectKind::Index:
    case ObjectKind::Constraint:
    case ObjectKind::ComputedColumn:
    case ObjectKind::Validation:
    case ObjectKind::ExpressionIndex:
    case ObjectKind::User:
    case ObjectKind::UserGroup:
    case ObjectKind::CharacterSet:
    case ObjectKind::Collation:
    case ObjectKind::BlobFilter: return {};
    }
    // The class from 0x01 to 0x20 takes blanks, tabs and line ends alike. The word of the kind has
    // to follow CREATE directly, so a text that opens with a comment or with CREATE OR ALTER gives
    // an empty name.
    const QString head = QStringLiteral("^[\\x01-\\x20]*CREATE[\\x01-\\x20]+") + word + QStringLiteral("[\\x01-\\x20]+");
    // The quoted form is tried first, and a doubled quote inside it stands for one: CREATE VIEW
    // "My""V" gives My"V, with its case kept.
    const QRegularExpression quotedName(head + QStringLiteral("\"((?:[^\"]|\"\")*)\""),
                                        QRegularExpression::CaseInsensitiveOption);
    if (const auto match = quotedName.match(text); match.hasMatch())
        return match.captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    // A plain name ends at the first character outside the set, so "create trigger TR_1 for T"
    // gives TR_1. It comes back as typed, without a change to upper case.
    const QRegularExpression plainName(head + QStringLiteral("([$0-9A-Z_]+)"), QRegularExpression::CaseInsensitiveOption);
    if (const auto match = plainName.match(text); match.hasMatch())
        return match.captured(1);
    return {};
}

} // namespace model
