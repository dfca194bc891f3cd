/*
 * Turns the column differences of one table, between a target and a master script, into ALTER
 * TABLE statements and messages about what is left as it was. ListTableColumns reads a table's
 * statement through the lexer into text items; ColumnItemName then pairs the items of both sides
 * and ColumnPhrase finds the clauses inside them. Added columns, changes between plain types and
 * the remaining attribute changes come from separate functions that share no state, so the caller
 * combines their lists. ColumnRuleInScript names the constraint that holds a column, an answer a
 * refusal callback can give to stop a blanket fill. Everything produced here is text; nothing is
 * executed.
 */
#include "ScriptCompareColumns.h"

#include "model/TLex.h"

#include <algorithm>
#include <optional>

namespace tools {

namespace {

using model::TLexTokenKind;

// The comparison is case-sensitive, so the word has to arrive in upper case; the callers pass the
// lexer's token and not the text as written.
bool isTableConstraint(const QString& firstWord)
{
    static const QStringList words{QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"), QStringLiteral("UNIQUE"),
                                   QStringLiteral("FOREIGN"), QStringLiteral("CHECK")};
    return words.contains(firstWord);
}

// The type of a column item when it is a CHAR, VARCHAR or integer type: its words, the base
// word, the length and the character set; nothing for any other type (a domain's included).
struct ColumnType {
    // Holds the words as the item writes them, for the statement and the messages, while base and
    // characterSet are normalised for comparing.
    QString text;
    QString base;
    // Stays 0 for the integer types, which is how widens() tells them from character types.
    int length = 0;
    QString characterSet;
};

// The item's words: its column name whole (a quoted name may hold blanks), then the rest split
// at blanks.
QStringList columnWords(const QString& item)
{
    const QString name = ColumnItemName(item);
    QStringList words{name};
    words += item.mid(name.size()).split(u' ', Qt::SkipEmptyParts);
    return words;
}

// Reads the type from the blank-separated words after the name. "A VARCHAR ( 20 ) CHARACTER SET
// UTF8 " gives base VARCHAR, length 20, character set UTF8, and a text that runs from VARCHAR to
// UTF8. Clauses after the type, such as NOT NULL, are not looked at.
std::optional<ColumnType> columnTypeOf(const QString& item)
{
    const QStringList words = columnWords(item);
    if (words.size() < 2)
        return std::nullopt;
    ColumnType type;
    type.base = words.at(1).toUpper();
    // Synonyms share one base word, so INT against INTEGER is not seen as a change; the text keeps
    // the spelling of the item.
    if (type.base == QLatin1String("INT"))
        type.base = QStringLiteral("INTEGER");
    if (type.base == QLatin1String("CHARACTER"))
        type.base = QStringLiteral("CHAR");
    // Index of the first word not yet taken into the type: 0 is the name and 1 the base word.
    qsizetype next = 2;
    if (type.base == QLatin1String("CHAR") || type.base == QLatin1String("VARCHAR")) {
        // A CHAR without a length holds one character. A VARCHAR has no such default, so without a
        // readable length it yields no type below.
        type.length = 1;
        if (next + 2 < words.size() && words.at(next) == QLatin1String("(") && words.at(next + 2) == QLatin1String(")")) {
            bool read = false;
            type.length = words.at(next + 1).toInt(&read);
            if (!read)
                return std::nullopt;
            next += 3;
        } else if (type.base == QLatin1String("VARCHAR")) {
            return std::nullopt;
        }
        if (next + 2 < words.size() && words.at(next).compare(QLatin1String("CHARACTER"), Qt::CaseInsensitive) == 0
            && words.at(next + 1).compare(QLatin1String("SET"), Qt::CaseInsensitive) == 0) {
            // In upper case, so that utf8 and UTF8 count as the same set. A column that names no
            // set keeps an empty string, which differs from any named set.
            type.characterSet = words.at(next + 2).toUpper();
            next += 3;
        }
    } else if (type.base != QLatin1String("SMALLINT") && type.base != QLatin1String("INTEGER")
               && type.base != QLatin1String("BIGINT")) {
        return std::nullopt;
    }
    // next now stands just past the type: for "A CHAR ( 5 ) NOT NULL " it is 5, and the four words
    // from index 1 give "CHAR ( 5 )".
    type.text = words.mid(1, next - 1).join(u' ');
    return type;
}

// The position in the list is the order of size, so a higher rank holds every value of a lower
// one. Any other base word gives -1.
int integerRank(const QString& base)
{
    static const QStringList ranks{QStringLiteral("SMALLINT"), QStringLiteral("INTEGER"), QStringLiteral("BIGINT")};
    return int(ranks.indexOf(base));
}

// Whether the server converts every value of the one type to the other without loss.
bool widens(const ColumnType& from, const ColumnType& to)
{
    // Strictly greater, so two equal integer types are not a widening; callers that accept equal
    // types test for that themselves.
    if (integerRank(from.base) >= 0 && integerRank(to.base) >= 0)
        return integerRank(to.base) > integerRank(from.base);
    // A length of 0 means an integer type here, which rules out a change between integers and
    // characters. Equal lengths pass, so CHAR ( 10 ) to VARCHAR ( 10 ) is a widening, while
    // VARCHAR to CHAR fails on the next line whatever the lengths.
    if (from.length == 0 || to.length == 0 || from.characterSet != to.characterSet || to.length < from.length)
        return false;
    return from.base == to.base || (from.base == QLatin1String("CHAR") && to.base == QLatin1String("VARCHAR"));
}

} // namespace

// Pairs the columns by exact name and handles those whose type columnTypeOf can read on both
// sides. Columns found on one side alone, equal types and unreadable types pass without a
// statement or a message.
QStringList ChangedColumnTypeStatements(const QString& table, const QStringList& target, const QStringList& master,
                                        QStringList* kept)
{
    QStringList statements;
    for (const QString& item : master) {
        const QString name = ColumnItemName(item);
        const auto found = std::find_if(target.begin(), target.end(),
                                        [&name](const QString& other) { return ColumnItemName(other) == name; });
        if (found == target.end())
            continue;
        const std::optional<ColumnType> from = columnTypeOf(*found);
        const std::optional<ColumnType> to = columnTypeOf(item);
        // Domains and types such as NUMERIC end here without a message, because
        // ChangedColumnAttributeStatements deals with them. The two conditions have to stay
        // complementary, or a change would be reported twice or not at all.
        if (!from || !to || (from->base == to->base && from->length == to->length && from->characterSet == to->characterSet))
            continue;
        if (widens(*from, *to))
            statements.append(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ALTER COLUMN ") + name
                              + QStringLiteral(" TYPE ") + to->text + u';');
        else if (kept)
            kept->append(QStringLiteral("%1.%2 is not changed from %3 to %4").arg(table, name, from->text, to->text));
    }
    return statements;
}

namespace {

// A column item cut at its clauses: the type (up to the first clause), DEFAULT's value, NOT
// NULL, and every other clause (CHECK, COLLATE, COMPUTED BY, ...) as written.
struct ColumnParts {
    QString type;
    // No value means the item has no DEFAULT clause, which is distinct from an explicit DEFAULT
    // NULL.
    std::optional<QString> defaultValue;
    bool notNull = false;
    // The clauses follow each other in the item's order, each with a blank after it, so the same
    // clauses in another order count as a difference.
    QString other;
    bool computed = false;
};

// Finds the start of every clause, sorts the starts, and lets each clause run to the next one. "A
// INTEGER DEFAULT 0 NOT NULL " has DEFAULT at 9 and NOT NULL at 19, which gives the type INTEGER,
// the default 0 and notNull set.
ColumnParts columnParts(const QString& item)
{
    // The blanks on both sides make a phrase match whole words. They rely on the item format, in
    // which every token, the last included, is followed by a blank.
    static const QStringList phrases{QStringLiteral(" DEFAULT "),  QStringLiteral(" NOT NULL "),
                                     QStringLiteral(" CHECK "),    QStringLiteral(" COLLATE "),
                                     QStringLiteral(" COMPUTED "), QStringLiteral(" GENERATED "),
                                     QStringLiteral(" CONSTRAINT "), QStringLiteral(" PRIMARY "),
                                     QStringLiteral(" UNIQUE "),   QStringLiteral(" REFERENCES ")};
    // The search begins after the name, so a quoted column name that contains one of the phrases
    // is not cut.
    const qsizetype start = ColumnItemName(item).size();
    QList<std::pair<qsizetype, QString>> found;
    for (const QString& phrase : phrases) {
        // The phrase's next occurrence outside quotes and parentheses, after the name.
        qsizetype from = start;
        for (;;) {
            const qsizetype at = ColumnPhrase(item.mid(from), phrase);
            if (at < 0)
                break;
            found.append({from + at, phrase});
            // Steps over the phrase except its final blank, since that blank may also be the first
            // one of the phrase that follows.
            from += at + phrase.size() - 1;
        }
    }
    // The hits were gathered phrase by phrase; sorting by position puts them in the item's order,
    // on which the cutting below depends.
    std::sort(found.begin(), found.end());
    ColumnParts parts;
    // Without any clause the length is -1, which makes mid() take the whole rest of the item as
    // the type.
    parts.type = item.mid(start, found.isEmpty() ? -1 : found.first().first - start).trimmed();
    for (qsizetype i = 0; i < found.size(); ++i) {
        const auto& [at, phrase] = found.at(i);
        const qsizetype end = i + 1 < found.size() ? found.at(i + 1).first : item.size();
        const QString clause = item.mid(at, end - at).trimmed();
        if (phrase == QLatin1String(" DEFAULT "))
            parts.defaultValue = clause.mid(QStringLiteral("DEFAULT").size()).trimmed();
        else if (phrase == QLatin1String(" NOT NULL "))
            parts.notNull = true;
        else
            parts.other += clause + u' ';
        if (phrase == QLatin1String(" COMPUTED ") || phrase == QLatin1String(" GENERATED "))
            parts.computed = true;
    }
    if (parts.type.startsWith(QLatin1String("COMPUTED"), Qt::CaseInsensitive)
        || parts.type.startsWith(QLatin1String("GENERATED"), Qt::CaseInsensitive))
        parts.computed = true;
    return parts;
}

// A type as a pseudo column item, for columnTypeOf; a domain stands for its type.
std::optional<ColumnType> resolvedType(const QString& type, const DomainTypeText& domainType, bool master)
{
    // A domain is named by a single word, so a type with a blank in it is not looked up. One-word
    // types such as INTEGER are looked up too and stay as they are when the answer is empty.
    const QString domain = domainType && !type.contains(u' ') ? domainType(type, master) : QString();
    // The X fills the place of the column name, because columnTypeOf expects the type from the
    // second word on.
    return columnTypeOf(QStringLiteral("X ") + (domain.isEmpty() ? type : domain) + u' ');
}

// A comment line naming what the next statement changes; a name holding the comment's end
// cannot end it early.
QString fillComment(const QString& what)
{
    QString text = what;
    text.replace(QStringLiteral("*/"), QStringLiteral("* /"));
    return QStringLiteral("/* Fill: ") + text + QStringLiteral(" */");
}

QString notFilled(const QString& held)
{
    return QStringLiteral("its NOT NULL is not set and the target's NULLs in it are not filled: %1 holds it").arg(held);
}

// Whether a token as written is the name (a name compared as the server does: quoted as
// written, unquoted without regard to case).
bool sameName(const QString& written, const QString& name)
{
    // An unquoted name stands for its upper case form: abc matches "ABC" in quotes but not "abc"
    // in quotes. Two quoted names must be equal to the letter.
    if (written.startsWith(u'"') || name.startsWith(u'"'))
        return written == name || (!written.startsWith(u'"') && u'"' + written.toUpper() + u'"' == name)
               || (!name.startsWith(u'"') && written == u'"' + name.toUpper() + u'"');
    return written.compare(name, Qt::CaseInsensitive) == 0;
}

// Keywords are compared through upper; names need the written form, because quotes and letter case
// decide whether two names are the same.
struct Token {
    QString upper;
    QString written;
};

// The constraint of a column item or a table constraint item that holds the column, empty
// when none does. Columns another table's key names (after REFERENCES) are not the item's.
QString ruleOfItem(const QList<Token>& item, const QString& column)
{
    if (item.isEmpty())
        return {};
    // end stops at REFERENCES: in FOREIGN KEY ( A ) REFERENCES T2 ( B ) the column A is held by
    // the item and B is not.
    qsizetype end = 0;
    while (end < item.size() && item.at(end).upper != QLatin1String("REFERENCES"))
        ++end;
    const bool constraint = isTableConstraint(item.first().upper);
    // A column item concerns the column it defines, so its first token decides; a table constraint
    // concerns each column named in it before end.
    bool holds = !constraint && sameName(item.first().written, column);
    for (qsizetype i = 1; constraint && i < end && !holds; ++i)
        holds = sameName(item.at(i).written, column);
    if (!holds)
        return {};
    QStringList words;
    for (const Token& token : item)
        words << token.upper;
    // The order of the tests decides which constraint is named when an item has several: a column
    // with both PRIMARY KEY and CHECK is reported as a CHECK.
    if (words.contains(QLatin1String("CHECK")))
        return QStringLiteral("a CHECK");
    if (words.contains(QLatin1String("PRIMARY")))
        return QStringLiteral("a PRIMARY KEY");
    if (words.contains(QLatin1String("UNIQUE")))
        return QStringLiteral("a UNIQUE");
    if (words.contains(QLatin1String("FOREIGN")) || words.contains(QLatin1String("REFERENCES")))
        return QStringLiteral("a FOREIGN KEY");
    return {};
}

} // namespace

// Gathers tokens up to a terminator, judges the finished statement and returns the first rule
// found, in script order. An empty result means that none of the three recognised statement forms
// holds the column.
QString ColumnRuleInScript(const QByteArray& script, const QString& table, const QString& column)
{
    model::TMyStream stream;
    stream.setData(script);
    model::TLex lex(stream);
    QList<Token> statement;
    const auto judge = [&]() -> QString {
        // Gives an empty string past the end, so short or empty statements can be tested without
        // checking their size first.
        const auto word = [&](qsizetype i) { return i < statement.size() ? statement.at(i).upper : QString(); };
        // CREATE TABLE t ( items ): each item at the first depth.
        if (word(0) == QLatin1String("CREATE") && word(1) == QLatin1String("TABLE") && statement.size() > 2
            && sameName(statement.at(2).written, table)) {
            QList<Token> item;
            int depth = 0;
            for (qsizetype i = 3; i < statement.size(); ++i) {
                const QString& upper = statement.at(i).upper;
                // The opening parenthesis of the list is skipped, while deeper ones belong to an
                // item. In A NUMERIC ( 10 , 2 ) the comma stands at depth 2 and does not end the
                // item.
                if (upper == QLatin1String("(") && ++depth == 1)
                    continue;
                if (upper == QLatin1String(")") && --depth == 0)
                    break;
                if (depth == 1 && upper == QLatin1String(",")) {
                    if (const QString rule = ruleOfItem(item, column); !rule.isEmpty())
                        return rule;
                    item.clear();
                    continue;
                }
                if (depth >= 1)
                    item.append(statement.at(i));
            }
            // No comma follows the last item, so it is still open when the list closes and is
            // judged here.
            return ruleOfItem(item, column);
        }
        // ALTER TABLE t ADD item
        if (word(0) == QLatin1String("ALTER") && word(1) == QLatin1String("TABLE") && statement.size() > 3
            && sameName(statement.at(2).written, table) && word(3) == QLatin1String("ADD"))
            return ruleOfItem(statement.mid(4), column);
        // CREATE UNIQUE [ASC|DESC] INDEX x ON t (columns)
        if (word(0) == QLatin1String("CREATE") && word(1) == QLatin1String("UNIQUE")) {
            // Without an ON this is the size of the statement, so the bounds test below fails
            // before anything past the end is read.
            const qsizetype on = std::find_if(statement.begin(), statement.end(),
                                              [](const Token& token) { return token.upper == QLatin1String("ON"); })
                                 - statement.begin();
            if (on + 1 < statement.size() && sameName(statement.at(on + 1).written, table)
                && std::any_of(statement.begin() + on + 2, statement.end(),
                               [&column](const Token& token) { return sameName(token.written, column); }))
                return QStringLiteral("a unique index");
        }
        return {};
    };
    for (;;) {
        const TLexTokenKind kind = lex.NextToken();
        if (kind == TLexTokenKind::Comment)
            continue;
        const bool end = kind == TLexTokenKind::End;
        const QString upper = end ? QString() : lex.Token();
        // Both terminators end a statement, since scripts switch to ^ around procedure and trigger
        // bodies. The end of the script does as well, so a last statement without a terminator is
        // judged too.
        if (end || upper == QLatin1String(";") || upper == QLatin1String("^")) {
            if (const QString rule = judge(); !rule.isEmpty())
                return rule;
            statement.clear();
            if (end)
                break;
            continue;
        }
        // Token offsets count bytes of the script, so the text is cut from the bytes and decoded
        // afterwards.
        statement.append({upper, QString::fromUtf8(script.constData() + lex.tokenStart(), lex.tokenEnd() - lex.tokenStart())});
    }
    return {};
}

// Compares each shared column part by part: type, default, NOT NULL, then the other clauses. A
// part that is refused does not stop the later ones, except for a computed column, which is left
// alone as a whole. The statements of a column depend on their order, as the NOT NULL comes after
// its fill and commit.
QStringList ChangedColumnAttributeStatements(const QString& table, const QStringList& target, const QStringList& master,
                                             const ColumnFillValue& fillValue, const DomainTypeText& domainType,
                                             QStringList* kept, QStringList* filled, const ColumnFillRefusal& refusal)
{
    QStringList statements;
    const auto keep = [&](const QString& name, const QString& what) {
        if (kept)
            kept->append(QStringLiteral("%1.%2: %3").arg(table, name, what));
    };
    for (const QString& item : master) {
        const QString name = ColumnItemName(item);
        const auto found = std::find_if(target.begin(), target.end(),
                                        [&name](const QString& other) { return ColumnItemName(other) == name; });
        // simplified() evens out blanks, so items with the same words are skipped before they are
        // taken apart.
        if (found == target.end() || found->simplified() == item.simplified())
            continue;
        const ColumnParts from = columnParts(*found);
        const ColumnParts to = columnParts(item);
        const QString head = QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ALTER COLUMN ") + name;
        // Tested before all else, so no type, default or NOT NULL statement is written for a
        // computed column on either side.
        if (from.computed || to.computed) {
            keep(name, QStringLiteral("its computed definition is not changed"));
            continue;
        }
        // A domain brings rules of its own that the stored values were never held to: a CHECK,
        // a NOT NULL the target's NULLs would break, a collation that compares them otherwise.
        const QString toDomain = domainType && !to.type.contains(u' ') && from.type.compare(to.type, Qt::CaseInsensitive) != 0
                                     ? domainType(to.type, true)
                                     : QString();
        QStringList rules;
        if (!toDomain.isEmpty()) {
            // ColumnPhrase needs a blank on both sides of a phrase, so the domain's text is padded
            // and a closing semicolon taken off; otherwise a NOT NULL at its very end would go
            // unnoticed.
            QString padded = u' ' + toDomain.trimmed();
            if (padded.endsWith(u';'))
                padded.chop(1);
            padded += u' ';
            if (ColumnPhrase(padded, QStringLiteral(" CHECK ")) >= 0)
                rules << QStringLiteral("CHECK");
            if (ColumnPhrase(padded, QStringLiteral(" NOT NULL ")) >= 0 && !from.notNull)
                rules << QStringLiteral("NOT NULL");
            if (const qsizetype collate = ColumnPhrase(padded, QStringLiteral(" COLLATE ")); collate >= 0) {
                // The word COLLATE and the collation's name. Blanks around both texts in the next
                // line keep a name from matching the beginning of a longer one.
                const QString clause = padded.mid(collate).simplified().section(u' ', 0, 1);
                if (!(u' ' + from.other.simplified() + u' ').contains(u' ' + clause + u' ', Qt::CaseInsensitive))
                    rules << clause;
            }
        }
        if (!rules.isEmpty()) {
            keep(name, QStringLiteral("its type is not changed from %1 to %2: the values it holds are not checked against "
                                      "the domain's %3")
                           .arg(from.type, to.type, rules.join(QStringLiteral(", "))));
        } else if (const bool domainInvolved = domainType && (!domainType(from.type, false).isEmpty() || !domainType(to.type, true).isEmpty());
            from.type.compare(to.type, Qt::CaseInsensitive) != 0 && (domainInvolved || !columnTypeOf(*found) || !columnTypeOf(item))) {
            const std::optional<ColumnType> a = resolvedType(from.type, domainType, false);
            const std::optional<ColumnType> b = resolvedType(to.type, domainType, true);
            // Equal types behind different words are accepted as well: a column of INTEGER may
            // move to a domain defined as INTEGER, which changes no stored value.
            const bool same = a && b && a->base == b->base && a->length == b->length && a->characterSet == b->characterSet;
            if (a && b && (same || widens(*a, *b)))
                statements.append(head + QStringLiteral(" TYPE ") + to.type + u';');
            else
                keep(name, QStringLiteral("its type is not changed from %1 to %2: the server may refuse the change or lose values").arg(from.type, to.type));
        }
        // Compared as optionals, so a DEFAULT on one side alone also counts as a difference. The
        // values are compared with regard to case, which matters for string literals.
        if (from.defaultValue != to.defaultValue)
            statements.append(head + (to.defaultValue ? QStringLiteral(" SET DEFAULT ") + *to.defaultValue
                                                      : QStringLiteral(" DROP DEFAULT"))
                              + u';');
        if (from.notNull && !to.notNull) {
            statements.append(head + QStringLiteral(" DROP NOT NULL;"));
        } else if (!from.notNull && to.notNull) {
            const QStringList words = columnWords(item);
            const QString typeWord = words.size() > 1 ? words.at(1) : QString();
            // New rows get the master's default, so the stored NULLs get it too; else the type's
            // value.
            const bool ownDefault = to.defaultValue && to.defaultValue->compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0;
            const QString value = ownDefault ? *to.defaultValue : fillValue ? fillValue(typeWord) : QString();
            // Asked even when the master has a default of its own, because one value in many rows
            // can break a UNIQUE or a CHECK wherever it comes from.
            const QString held = refusal ? refusal(name, typeWord) : QString();
            if (!held.isEmpty()) {
                keep(name, notFilled(held));
            } else if (value.isEmpty()) {
                keep(name, QStringLiteral("its NOT NULL is not set, as no value is known for the target's NULLs"));
            } else {
                // The target's rows may hold NULL in it: they get the value, committed before
                // the NOT NULL.
                statements.append(fillComment(QStringLiteral("rows of %1 holding NULL in %2 get %3, before its NOT NULL")
                                                  .arg(table, name, value)));
                statements.append(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + name + QStringLiteral(" = ")
                                  + value + QStringLiteral(" WHERE ") + name + QStringLiteral(" IS NULL;"));
                statements.append(QStringLiteral("COMMIT WORK;"));
                statements.append(head + QStringLiteral(" SET NOT NULL;"));
                if (filled)
                    filled->append(table + u'.' + name + QStringLiteral(" = ") + value);
            }
        }
        // These clauses are reported and never written. Case is ignored in the comparison, blanks
        // are evened out.
        const QString was = from.other.simplified();
        const QString now = to.other.simplified();
        if (was.compare(now, Qt::CaseInsensitive) == 0)
            continue;
        if (was.isEmpty())
            keep(name, QStringLiteral("%1 is not added to it").arg(now));
        else if (now.isEmpty())
            keep(name, QStringLiteral("its %1 is not removed").arg(was));
        else
            keep(name, QStringLiteral("its %1 is not changed to %2").arg(was, now));
    }
    return statements;
}

// Names are compared exactly as written, so the same name quoted on one side and unquoted on the
// other counts as two columns.
QStringList TargetOnlyColumns(const QStringList& target, const QStringList& master)
{
    QStringList names;
    for (const QString& item : target) {
        const QString name = ColumnItemName(item);
        if (std::none_of(master.begin(), master.end(), [&name](const QString& other) { return ColumnItemName(other) == name; }))
            names << name;
    }
    return names;
}

// Joins the tokens of each item with blanks and leaves comments out, so two definitions that
// differ in layout or comments give the same item. A statement that reaches its semicolon before
// any parenthesis gives an empty list.
QStringList ListTableColumns(const ScriptCatalogue& script, const ScriptObject& table, bool sorted)
{
    model::TMyStream stream;
    stream.setData(script.bytes());
    // Reading starts after the table's name, yet the offsets used below are still taken from the
    // start of the whole script.
    stream.setStartPos(table.afterName);
    model::TLex lex(stream);
    const QByteArray& bytes = script.bytes();
    QStringList items;
    QString item;
    QString firstWord;
    int depth = 0;
    // Ends the current item and keeps it unless it is a table constraint. Both variables are
    // cleared, so the next token starts a new item.
    auto close = [&] {
        if (!item.isEmpty() && !isTableConstraint(firstWord))
            items.append(item);
        item.clear();
        firstWord.clear();
    };
    for (;;) {
        const TLexTokenKind kind = lex.NextToken();
        if (kind == TLexTokenKind::End)
            break;
        if (kind == TLexTokenKind::Comment)
            continue;
        const QString upper = lex.Token();
        if (depth == 0) {
            if (upper == QLatin1String("("))
                depth = 1;
            else if (upper == QLatin1String(";"))
                break;
            continue;
        }
        // Brackets count like parentheses, so the comma between the dimensions of an array column
        // does not split its item.
        if (upper == QLatin1String("(") || upper == QLatin1String("["))
            ++depth;
        else if (upper == QLatin1String(")") || upper == QLatin1String("]"))
            --depth;
        if (depth == 0) {
            close();
            break;
        }
        if (depth == 1 && upper == QLatin1String(",")) {
            close();
            continue;
        }
        if (item.isEmpty())
            firstWord = upper;
        item += QString::fromUtf8(bytes.constData() + lex.tokenStart(), lex.tokenEnd() - lex.tokenStart());
        item += u' ';
    }
    // Stable, so items that differ in case alone keep the order of the statement and the result
    // does not vary.
    if (sorted)
        std::stable_sort(items.begin(), items.end(),
                         [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return items;
}

QString ColumnItemName(const QString& item)
{
    if (item.startsWith(u'"')) {
        for (qsizetype i = 1; i < item.size(); ++i) {
            if (item.at(i) != u'"')
                continue;
            // A doubled quote is part of the name and both characters are skipped: "A""B" INTEGER
            // gives the name "A""B", the first six characters.
            if (i + 1 < item.size() && item.at(i + 1) == u'"') {
                ++i;
                continue;
            }
            return item.left(i + 1);
        }
    }
    // Also reached by a quoted name that is never closed, which then ends at its first blank.
    const qsizetype blank = item.indexOf(u' ');
    return blank < 0 ? item : item.left(blank);
}

// Case is ignored and the result is the position of the phrase's own first character, a blank for
// the phrases used here. The text must start outside quotes and parentheses, as both are counted
// from its beginning.
qsizetype ColumnPhrase(const QString& item, const QString& phrase)
{
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < item.size(); ++i) {
        const QChar c = item.at(i);
        if (!quote.isNull()) {
            // A doubled quote inside a literal closes it and reopens it at once, so the state is
            // right again after the pair.
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        else if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (depth == 0 && QStringView(item).mid(i).startsWith(phrase, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

// Works in two passes: it adds the missing columns, filling those that need a value, then moves
// them to their places. The target list is a copy, from which matched columns are struck out.
QStringList MissingColumnStatements(const QString& table, QStringList target, const QStringList& master,
                                    const ColumnFillValue& fillValue, QStringList* filled,
                                    const ColumnFillRefusal& refusal, QStringList* kept)
{
    QStringList statements;
    // The target's columns in order as the statements leave them.
    QStringList order;
    for (const QString& item : std::as_const(target))
        order << ColumnItemName(item);
    QStringList added;
    for (const QString& item : master) {
        const QString name = ColumnItemName(item);
        const auto found = std::find_if(target.begin(), target.end(),
                                        [&name](const QString& other) { return ColumnItemName(other) == name; });
        if (found != target.end()) {
            target.erase(found);
            continue;
        }
        added << name;
        order << name;
        const qsizetype notNull = ColumnPhrase(item, QStringLiteral(" NOT NULL "));
        const QStringList words = columnWords(item);
        // A value is looked up for a NOT NULL column with neither a DEFAULT nor a COMPUTED clause.
        // In every other case, or when no value is known, the item is added exactly as the master
        // has it.
        const QString value = notNull >= 0 && fillValue && words.size() > 1
                                      && ColumnPhrase(item, QStringLiteral(" DEFAULT ")) < 0
                                      && ColumnPhrase(item, QStringLiteral(" COMPUTED ")) < 0
                                  ? fillValue(words.at(1))
                                  : QString();
        if (value.isEmpty()) {
            statements.append(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD ") + item + u';');
            continue;
        }
        // Rows the target holds would refuse the column: it comes nullable, takes a value, then
        // its NOT NULL; where a rule of the column could refuse the one value, it stays nullable.
        QString nullable = item;
        // Removes the blank before NOT as well and keeps the one after NULL: "A INTEGER NOT NULL "
        // becomes "A INTEGER ". The position is valid here, because a value is looked up for NOT
        // NULL columns alone.
        nullable.remove(notNull, QStringLiteral(" NOT NULL").size());
        statements.append(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD ") + nullable + u';');
        if (const QString held = refusal ? refusal(name, words.at(1)) : QString(); !held.isEmpty()) {
            if (kept)
                kept->append(QStringLiteral("%1.%2: %3").arg(table, name, notFilled(held)));
            continue;
        }
        statements.append(fillComment(QStringLiteral("the new column %1.%2 gets %3 in every row, before its NOT NULL")
                                          .arg(table, name, value)));
        // Needs no WHERE: the column was added without a default a moment ago, so every row holds
        // NULL in it.
        statements.append(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + name + QStringLiteral(" = ")
                          + value + u';');
        // The table is in use until the update is committed.
        statements.append(QStringLiteral("COMMIT WORK;"));
        statements.append(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ALTER ") + name
                          + QStringLiteral(" SET NOT NULL;"));
        if (filled)
            filled->append(table + u'.' + name + QStringLiteral(" = ") + value);
    }
    // An added column goes before the columns the master has after it.
    for (qsizetype i = 0; i < master.size(); ++i) {
        const QString name = ColumnItemName(master.at(i));
        if (!added.contains(name))
            continue;
        // order follows what the server has after each statement, so it must change with every
        // POSITION written. With master A, B, C and target A, C, adding B gives A, C, B; C stands
        // at index 1, so B moves there.
        const qsizetype at = order.indexOf(name);
        qsizetype before = at;
        for (qsizetype j = i + 1; j < master.size(); ++j) {
            const qsizetype later = order.indexOf(ColumnItemName(master.at(j)));
            if (later >= 0 && later < before)
                before = later;
        }
        if (before == at)
            continue;
        order.move(at, before);
        // The list counts from 0 and POSITION from 1, so index 1 is written as POSITION 2.
        statements.append(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ALTER ") + name
                          + QStringLiteral(" POSITION ") + QString::number(before + 1) + u';');
    }
    return statements;
}

} // namespace tools
