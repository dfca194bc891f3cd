/*
 * Compares the statements a catalogue keeps outside its object lists and produces the SQL and
 * warnings that lead from the Target script to the Master. CompareOtherStatements classifies each
 * statement of both scripts, giving it a form, a key and a canonical text; form and key pair the
 * statements, and the canonical text decides whether a pair differs. The Master's statements are
 * answered first, then those only the Target holds, and both passes add to one shared result. The
 * remaining functions are independent readers of script settings, generator options and added
 * constraints, built on the same token helpers.
 */
#include "ScriptCompareStatements.h"

#include "ScriptCompareText.h"

#include "model/SqlTextRule.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace tools {

namespace {

// The form picks the key in classify() and the answer in onMaster() and onTargetOnly(). Its number
// is also part of the pairing key.
enum class Form { DomainCheck, Comment, GeneratorValue, IndexState, Role, Setting, Ignored, Other };

struct Statement {
    Form form = Form::Other;
    // Pairs a statement of one script with its counterpart in the other.
    QString key;
    // The object it concerns, ready for SQL.
    QString name;
    // Tokens joined by one blank, names in their dialect 3 form: what is compared.
    QString canonical;
    // As written, ended by ';'.
    QString text;
    // A description's "COMMENT ON kind name" part.
    QString commentHead;
};

// Gives an empty string past the end, for a token that is no name and for a quoted name, so a
// column called "IS" in quotes is never taken for the keyword.
QString wordAt(const QList<ScriptToken>& tokens, qsizetype index)
{
    if (index >= tokens.size() || !tokens.at(index).isName || tokens.at(index).text.startsWith(u'"'))
        return {};
    return tokens.at(index).name;
}

// Needs no length check: wordAt() answers an empty string past the last token, which equals none
// of the words.
bool startsWith(const QList<ScriptToken>& tokens, std::initializer_list<const char*> words)
{
    qsizetype index = 0;
    for (const char* word : words) {
        if (wordAt(tokens, index++) != QLatin1String(word))
            return false;
    }
    return true;
}

QString joinedNames(const QList<ScriptToken>& tokens, qsizetype from, qsizetype to)
{
    QStringList parts;
    for (qsizetype i = from; i < to && i < tokens.size(); ++i)
        parts << tokens.at(i).name;
    return parts.join(u' ');
}

QString nameAt(const QList<ScriptToken>& tokens, qsizetype index)
{
    return index < tokens.size() && tokens.at(index).isName ? tokens.at(index).name : QString();
}

// The key is all that stands between ON and IS, so two descriptions of one object pair whatever
// their texts say. COMMENT ON TABLE T IS 'x' gives the key "TABLE T" and the name T; without an IS
// the key runs to the last token.
void classifyComment(Statement& statement, const QList<ScriptToken>& tokens)
{
    qsizetype is = 2;
    while (is < tokens.size() && wordAt(tokens, is) != QLatin1String("IS"))
        ++is;
    statement.form = Form::Comment;
    statement.key = joinedNames(tokens, 2, is);
    statement.commentHead = QStringLiteral("COMMENT ON ") + statement.key;
    // The object whose description it is: a column's or a parameter's owner.
    qsizetype object = 3;
    // Two kinds take two words, as in PROCEDURE PARAMETER or EXTERNAL FUNCTION, which moves the
    // name one token further.
    if (wordAt(tokens, 3) == QLatin1String("PARAMETER") || wordAt(tokens, 3) == QLatin1String("FUNCTION"))
        object = 4;
    // DATABASE has no name after it, so the token at this place would be IS. The empty name later
    // tells onTargetOnly() that no object has to exist.
    statement.name = wordAt(tokens, 2) == QLatin1String("DATABASE") ? QString() : nameAt(tokens, object);
}

Statement classify(const ScriptCatalogue& script, const ScriptStatementSpan& span)
{
    const QByteArrayView bytes(script.bytes().constData() + span.start, span.end - span.start);
    const QList<ScriptToken> tokens = ScriptTokens(bytes);
    Statement statement;
    statement.canonical = joinedNames(tokens, 0, tokens.size());
    statement.text = model::followedBy(script.text(span.start, span.end).trimmed(), QStringLiteral(";"), QStringLiteral("\n"));
    statement.key = statement.canonical;
    // With the name alone as key, statements pair although their values or wording differ: SET
    // GENERATOR G TO 5 and ALTER SEQUENCE G RESTART WITH 7 both get the key G, and their canonical
    // texts then show the difference.
    auto named = [&statement, &tokens](Form form, qsizetype index) {
        statement.form = form;
        statement.name = nameAt(tokens, index);
        statement.key = statement.name;
    };
    if (startsWith(tokens, {"ALTER", "DOMAIN"}) && wordAt(tokens, 3) == QLatin1String("ADD"))
        named(Form::DomainCheck, 2);
    else if (startsWith(tokens, {"COMMENT", "ON"}))
        classifyComment(statement, tokens);
    else if (startsWith(tokens, {"SET", "GENERATOR"}) || startsWith(tokens, {"ALTER", "SEQUENCE"})
             || startsWith(tokens, {"ALTER", "GENERATOR"}))
        named(Form::GeneratorValue, 2);
    else if (startsWith(tokens, {"ALTER", "INDEX"}))
        named(Form::IndexState, 2);
    else if (startsWith(tokens, {"CREATE", "ROLE"}))
        named(Form::Role, 2);
    else if (startsWith(tokens, {"SET", "SQL", "DIALECT"}) || startsWith(tokens, {"SET", "NAMES"})) {
        statement.form = Form::Setting;
        // The value stays out of the key, so SET SQL DIALECT 1 and SET SQL DIALECT 3 meet as one
        // setting with two values.
        statement.key = joinedNames(tokens, 0, wordAt(tokens, 1) == QLatin1String("SQL") ? 3 : 2);
    } else if (startsWith(tokens, {"COMMIT"}) || startsWith(tokens, {"ROLLBACK"}) || startsWith(tokens, {"CONNECT"})
               || startsWith(tokens, {"CREATE", "DATABASE"}) || startsWith(tokens, {"SET", "AUTODDL"}))
        statement.form = Form::Ignored;
    return statement;
}

QList<Statement> statementsOf(const ScriptCatalogue& script)
{
    QList<Statement> list;
    for (const ScriptStatementSpan& span : script.otherStatements()) {
        Statement statement = classify(script, span);
        if (statement.form != Form::Ignored)
            list.append(std::move(statement));
    }
    return list;
}

// The names the script creates, of every kind and role.
QSet<QString> namesIn(const ScriptCatalogue& script, const QList<Statement>& statements)
{
    // One set for all kinds: a lookup tells that the script creates something of this name, not
    // what it is.
    QSet<QString> names;
    for (int kind = 0; kind < ScriptKindCount; ++kind)
        for (const QString& name : script.names(ScriptKind(kind)))
            names.insert(name);
    for (const Statement& statement : statements)
        if (statement.form == Form::Role)
            names.insert(statement.name);
    return names;
}

class StatementComparison {
public:
    StatementComparison(const ScriptCatalogue& target, const ScriptCatalogue& master,
                        const std::array<bool, ScriptKindCount>& kinds, const QSet<QString>& restarted)
        : m_target(statementsOf(target)), m_master(statementsOf(master)), m_masterNames(namesIn(master, m_master)),
          m_kinds(kinds), m_restarted(restarted)
    {
    }

    ScriptStatementComparison run()
    {
        // Points into m_target, which must not change while run() works. When the Target repeats a
        // key, the later statement replaces the earlier one, so its last value is the one
        // compared.
        QHash<QString, const Statement*> targetByKey;
        for (const Statement& statement : m_target)
            targetByKey.insert(keyOf(statement), &statement);
        QSet<QString> masterKeys;
        for (const Statement& statement : m_master) {
            masterKeys.insert(keyOf(statement));
            if (chosen(statement.form))
                onMaster(statement, targetByKey.value(keyOf(statement)));
        }
        for (const Statement& statement : m_target)
            if (chosen(statement.form) && !masterKeys.contains(keyOf(statement)))
                onTargetOnly(statement);
        return std::move(m_out);
    }

private:
    // The form in front keeps equal names apart: a domain check on X gets 0 and a role X gets 4
    // before the newline.
    static QString keyOf(const Statement& statement) { return QString::number(int(statement.form)) + u'\n' + statement.key; }

    bool chosen(Form form) const
    {
        switch (form) {
        case Form::DomainCheck: return m_kinds[size_t(ScriptKind::Domains)];
        case Form::GeneratorValue: return m_kinds[size_t(ScriptKind::Generators)];
        case Form::IndexState: return m_kinds[size_t(ScriptKind::Indices)];
        default: return true;
        }
    }

    void write(const QString& text) { m_out.results.append(SplitScriptLines(text)); }

    void warn(const QString& line, const Statement* target, const Statement* master)
    {
        m_out.warnings.append(QStringLiteral("[Warning]: ") + line);
        if (target)
            m_out.warnings.append(QStringLiteral("[Target variant]: ") + target->text);
        if (master)
            m_out.warnings.append(QStringLiteral("[Master variant]: ") + master->text);
    }

    void onMaster(const Statement& master, const Statement* target)
    {
        // For a generator named in m_restarted, equal statements in both scripts are not enough to
        // skip it; the Master's value is written anyway.
        const bool restarted = master.form == Form::GeneratorValue && m_restarted.contains(master.name);
        if (target && target->canonical == master.canonical && !restarted)
            return;
        switch (master.form) {
        case Form::DomainCheck:
            // A domain has room for one check constraint, so the Target's must go before the
            // Master's can be added.
            if (target)
                write(QStringLiteral("ALTER DOMAIN ") + master.name + QStringLiteral(" DROP CONSTRAINT;"));
            write(master.text);
            break;
        case Form::Comment:
        case Form::GeneratorValue:
        case Form::IndexState:
        case Form::Role:
            write(master.text);
            break;
        case Form::Setting:
            warn(QStringLiteral("The scripts differ in ") + master.key + QStringLiteral(", which no statement changes;"),
                 target, &master);
            break;
        // Such a statement has its whole canonical text as key, so a counterpart would have been
        // equal and returned above; hence no Target variant is passed.
        case Form::Other:
        case Form::Ignored:
            warn(QStringLiteral("Only the Master script holds this statement; it is not compared:"), nullptr, &master);
            break;
        }
    }

    void onTargetOnly(const Statement& target)
    {
        // An object the Master does not create gets no ALTER or COMMENT here, since the statement
        // would concern something the Master does not have.
        const bool kept = m_masterNames.contains(target.name);
        switch (target.form) {
        case Form::DomainCheck:
            if (kept)
                write(QStringLiteral("ALTER DOMAIN ") + target.name + QStringLiteral(" DROP CONSTRAINT;"));
            break;
        case Form::Comment:
            if (kept || target.name.isEmpty())
                write(target.commentHead + QStringLiteral(" IS NULL;"));
            break;
        case Form::IndexState:
            // An index is active unless told otherwise, so only a Target that switched it off
            // needs undoing. The blank in the pattern makes INACTIVE match as a whole word.
            if (kept && target.canonical.endsWith(QLatin1String(" INACTIVE")))
                write(QStringLiteral("ALTER INDEX ") + target.name + QStringLiteral(" ACTIVE;"));
            break;
        case Form::Role:
            write(QStringLiteral("DROP ROLE ") + target.name + u';');
            break;
        case Form::GeneratorValue:
            warn(QStringLiteral("Only the Target script sets the value of generator ") + target.name
                     + QStringLiteral("; it is left as it is;"),
                 &target, nullptr);
            break;
        case Form::Setting:
            warn(QStringLiteral("Only the Target script holds ") + target.key + u';', &target, nullptr);
            break;
        case Form::Other:
        case Form::Ignored:
            warn(QStringLiteral("Only the Target script holds this statement; it is not compared:"), &target, nullptr);
            break;
        }
    }

    QList<Statement> m_target;
    QList<Statement> m_master;
    // Built from m_master, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    QSet<QString> m_masterNames;
    // Held by reference, like m_restarted, so the caller's array and set must outlive the
    // comparison.
    const std::array<bool, ScriptKindCount>& m_kinds;
    const QSet<QString>& m_restarted;
    ScriptStatementComparison m_out;
};

} // namespace

ScriptSettings ReadScriptSettings(const ScriptCatalogue& script)
{
    static const QRegularExpression plainWord(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
    ScriptSettings settings;
    for (const ScriptStatementSpan& span : script.otherStatements()) {
        const QList<ScriptToken> tokens =
            ScriptTokens(QByteArrayView(script.bytes().constData() + span.start, span.end - span.start));
        // The first usable statement of each setting wins, and unusable ones are passed over. The
        // token counts are exact because a span ends before its terminator: SET SQL DIALECT 3 has
        // four.
        if (settings.dialect.isEmpty() && startsWith(tokens, {"SET", "SQL", "DIALECT"}) && tokens.size() == 4
            && (tokens.at(3).text == QLatin1String("1") || tokens.at(3).text == QLatin1String("2")
                || tokens.at(3).text == QLatin1String("3")))
            settings.dialect = tokens.at(3).text;
        else if (settings.names.isEmpty() && startsWith(tokens, {"SET", "NAMES"}) && tokens.size() == 3
                 && plainWord.match(wordAt(tokens, 2)).hasMatch())
            settings.names = wordAt(tokens, 2);
    }
    return settings;
}

ScriptStatementComparison CompareOtherStatements(const ScriptCatalogue& target, const ScriptCatalogue& master,
                                                 const std::array<bool, ScriptKindCount>& kinds,
                                                 const QSet<QString>& restarted)
{
    return StatementComparison(target, master, kinds, restarted).run();
}

// Understands the whole text or gives nothing: " START WITH 10 INCREMENT BY 5;" yields start 10
// and increment 5, while one unknown word returns nullopt. Options left out keep the defaults of
// GeneratorSettings, and a repeated option takes its last value.
std::optional<GeneratorSettings> ReadGeneratorSettings(QByteArrayView afterName)
{
    const QList<ScriptToken> tokens = ScriptTokens(afterName);
    GeneratorSettings settings;
    qsizetype at = 0;
    // A whole number with its sign, at `at`; moves past it.
    auto number = [&tokens, &at]() -> std::optional<qint64> {
        bool negative = false;
        if (at < tokens.size() && (tokens.at(at).text == QLatin1String("-") || tokens.at(at).text == QLatin1String("+")))
            negative = tokens.at(at++).text == QLatin1String("-");
        if (at >= tokens.size())
            return std::nullopt;
        bool ok = false;
        // Fails for a token that is no number as well as for one beyond 64 bits; either makes the
        // whole reading fail.
        const qint64 value = tokens.at(at++).text.toLongLong(&ok);
        return ok ? std::optional<qint64>(negative ? -value : value) : std::nullopt;
    };
    while (at < tokens.size()) {
        const QString word = tokens.at(at).isName ? tokens.at(at).text.toUpper() : tokens.at(at).text;
        ++at;
        // Also serves as the sign that this clause was understood; left empty, it ends the reading
        // below.
        std::optional<qint64> value;
        if (word == QLatin1String("START") && at < tokens.size() && tokens.at(at).text.toUpper() == QLatin1String("WITH")) {
            ++at;
            value = number();
            if (value)
                settings.start = *value;
        } else if (word == QLatin1String("INCREMENT")) {
            if (at < tokens.size() && tokens.at(at).text.toUpper() == QLatin1String("BY"))
                ++at;
            value = number();
            if (value)
                settings.increment = *value;
        } else if (word == QLatin1String(";") && at == tokens.size()) {
            // Accepted only as the last token. The zero merely marks it as understood and changes
            // no setting.
            value = 0;
        }
        if (!value)
            return std::nullopt;
    }
    return settings;
}

// Matches by fixed positions: ALTER TABLE T ADD CONSTRAINT C gives the pair T and C. A constraint
// added without a name, as in ADD FOREIGN KEY, has another word in fifth place and gives an empty
// pair.
QPair<QString, QString> AddedTableConstraint(QByteArrayView statement)
{
    const QList<ScriptToken> tokens = ScriptTokens(statement);
    if (!startsWith(tokens, {"ALTER", "TABLE"}) || wordAt(tokens, 3) != QLatin1String("ADD")
        || wordAt(tokens, 4) != QLatin1String("CONSTRAINT") || nameAt(tokens, 5).isEmpty())
        return {};
    return {nameAt(tokens, 2), nameAt(tokens, 5)};
}

} // namespace tools
