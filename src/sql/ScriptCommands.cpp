/*
 * Reads the clauses and switches of client-side script statements from their text. The readers of
 * CONNECT, CREATE DATABASE, SET AUTODDL and SET SQL DIALECT first pass the statement through
 * RemoveScriptComments(), so that a keyword or quote inside a comment cannot match. Clauses are
 * then taken one after another from a shrinking remainder, with ExtractQuotedValue() unquoting
 * each value. DESCRIBE goes another way: it is read by scanner tokens and rebuilt as COMMENT ON.
 */
#include "ScriptCommands.h"

#include "fb/AlternativeQuote.h"

#include "ScriptScanner.h"
#include "ScriptStatement.h"
#include "model/MetadataError.h"
#include "model/ObjectKindInfo.h"
#include "model/Quoting.h"

#include <QRegularExpression>

namespace sql {

namespace {

// A character class for the codes 1 to 32, so tabs and line breaks count as blanks, while NUL and
// the no-break space do not.
const QString blank = QStringLiteral("[\\x01-\\x20]");

// The value of a keyword clause in the remaining text; the text moves past the value.
QString readClause(QString& rest, const QString& keyword, QChar* quote = nullptr)
{
    const QRegularExpression pattern(keyword, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(rest);
    if (!match.hasMatch())
        return {};
    qsizetype end = match.capturedEnd();
    const QString value = ExtractQuotedValue(rest, match.capturedEnd(), &end);
    if (quote && end > match.capturedEnd())
        *quote = rest.at(end - 1);
    // Everything up to the value goes, so callers must ask for clauses in the order they are
    // written. An absent clause returned above and left the text whole for the next one.
    rest = rest.mid(end);
    return value;
}

QString clausePattern(const char* word)
{
    return blank + QStringLiteral("*\\b") + QLatin1String(word) + blank + QStringLiteral("+");
}

// An object name of a DESCRIBE: quoted names lose their quotes, others are upper-cased.
QString storedName(const QString& name, bool quoted)
{
    QString result = name.trimmed();
    if (!quoted)
        return result.toUpper();
    if (result.startsWith(u'"'))
        result.remove(0, 1);
    if (result.endsWith(u'"'))
        result.chop(1);
    // Doubled quotes are made single after the outer pair is gone: the name """" first becomes ""
    // and then ". In the other order nothing would be left of it.
    return result.replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

// The kind of object a DESCRIBE statement of the given kind describes.
model::ObjectKind describedKind(quint8 kind)
{
    using K = model::ObjectKind;
    switch (kind) {
    case ScriptKind::DescribeDomain: return K::Domain;
    case ScriptKind::DescribeTable: return K::Table;
    case ScriptKind::DescribeView: return K::View;
    case ScriptKind::DescribeProcedure: return K::Procedure;
    case ScriptKind::DescribeTrigger: return K::Trigger;
    case ScriptKind::DescribeFunction: return K::ExternalFunction;
    case ScriptKind::DescribeException: return K::Exception;
    case ScriptKind::DescribeField: return K::Column;
    case ScriptKind::DescribeParameter: return K::Parameter;
    default: return K::None;
    }
}

} // namespace

QString RemoveScriptComments(const QString& text)
{
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        if (c == u'/' && next == u'*') {
            const qsizetype close = text.indexOf(QStringLiteral("*/"), i + 2);
            result += u' ';
            if (close < 0)
                break;
            result += u' ';
            i = close + 2;
            continue;
        }
        if (c == u'-' && next == u'-') {
            // A line comment ends before its line break, as the scanner reads it.
            const qsizetype close = text.indexOf(u'\n', i + 2);
            result += u' ';
            if (close < 0)
                break;
            i = close;
            continue;
        }
        // A q that ends a longer word, as in SEQ'...', opens no alternative quote; the apostrophe
        // is then handled as a plain literal.
        const bool wordGoesOn = i > 0 && (text.at(i - 1).isLetterOrNumber() || text.at(i - 1) == u'_' || text.at(i - 1) == u'$');
        // Must come before the plain quotes: in q'{it's}' the inner apostrophe would otherwise end
        // the literal early, and what follows would be searched for comments.
        if (const fb::AlternativeQuoteOpening opening = fb::alternativeQuoteOpening(text, i); opening && !wordGoesOn) {
            const qsizetype close = fb::alternativeQuoteClose(text, opening.closer, i + opening.size);
            const qsizetype end = close < 0 ? text.size() : close;
            result += QStringView(text).mid(i, end - i);
            i = end;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            // A literal or quoted name is copied whole: "/*" or "--" inside it starts no comment.
            const qsizetype close = text.indexOf(c, i + 1);
            // A doubled quote needs no case of its own: 'it''s' is copied as 'it' and then 's',
            // which gives the same text. An unclosed literal is copied to the end.
            const qsizetype end = close < 0 ? text.size() : close + 1;
            result += QStringView(text).mid(i, end - i);
            i = end;
            continue;
        }
        result += text.at(i++);
    }
    return result;
}

QString WithIsqlLineEnds(const QString& text)
{
    if (!text.contains(u'\r'))
        return text;
    // Takes a whole run of CRs before a line feed, so CR CR LF becomes LF. A CR with no line feed
    // after it stays.
    static const QRegularExpression crBeforeLineFeed(QStringLiteral("\r+\n"));
    return QString(text).replace(crBeforeLineFeed, QStringLiteral("\n"));
}

QString ExtractQuotedValue(const QString& text, qsizetype from, qsizetype* end)
{
    // The search starts at from but is not tied to it, so text before the literal is skipped.
    // 'it''s' matches whole, loses its outer quotes and becomes it's.
    static const QRegularExpression literal(QStringLiteral("(\"([^\"]|\"\")*\")|('([^']|'')*')"));
    const QRegularExpressionMatch match = literal.match(text, from);
    if (!match.hasMatch())
        return {};
    QString value = match.captured(0);
    const QChar quote = value.at(0);
    value = value.mid(1, value.size() - 2);
    value.replace(QString(2, quote), QString(quote));
    if (end)
        *end = match.capturedEnd();
    return value;
}

ConnectClauses ReadConnectClauses(const QString& statement)
{
    // The added blank lets a keyword at the very end match a pattern that needs one after it.
    QString rest = RemoveScriptComments(statement) + u' ';
    ConnectClauses clauses;
    clauses.database = readClause(rest, QStringLiteral("^") + blank + QStringLiteral("*CONNECT") + blank + u'+');
    clauses.user = readClause(rest, clausePattern("USER"));
    clauses.password = readClause(rest, clausePattern("PASSWORD"));
    // The role's stored name, as isql-fb reads it: in single quotes upper-cased, in double quotes
    // as it stands.
    QChar quote;
    clauses.role = readClause(rest, clausePattern("ROLE"), &quote);
    if (quote == u'\'')
        clauses.role = clauses.role.toUpper();
    return clauses;
}

CreateDatabaseClauses ReadCreateDatabaseClauses(const QString& statement)
{
    QString rest = RemoveScriptComments(statement) + u' ';
    CreateDatabaseClauses clauses;
    clauses.file = readClause(rest, QStringLiteral("^") + blank + QStringLiteral("*CREATE") + blank
                                        + QStringLiteral("+(DATABASE|SCHEMA)") + blank + u'+');
    // readClause() cuts the text it reads from, so USER and PASSWORD are read from a copy. DEFAULT
    // CHARACTER SET is then found in rest wherever it stands after the file name.
    QString options = rest;
    clauses.user = readClause(options, clausePattern("USER"));
    clauses.password = readClause(options, clausePattern("PASSWORD"));
    const QRegularExpression charset(blank + QStringLiteral("*DEFAULT") + blank + QStringLiteral("+CHARACTER") + blank
                                         + QStringLiteral("+SET") + blank + QStringLiteral("+([$0-9A-Za-z_]+)"),
                                     QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = charset.match(rest);
    if (match.hasMatch())
        clauses.characterSet = match.captured(1).toUpper();
    return clauses;
}

int ClassifyConnectionString(const QString& text)
{
    using RE = QRegularExpression;
    // The patterns are tied to the start of the text and the first match wins. C:\db.fdb gives 0
    // and host:alias gives 1; host:/data/db.fdb gives 4, since the second pattern wants a letter
    // or underscore after the colon. UnsupportedConnectionString() accepts 1 and 4 alike.
    static const RE drive(QStringLiteral("^[A-Z]:\\\\"), RE::CaseInsensitiveOption);
    static const RE tcp(QStringLiteral("^[A-Z_\\-]+:[A-Z_]"), RE::CaseInsensitiveOption);
    static const RE pipe(QStringLiteral("^\\\\\\\\[A-Z_\\-]+\\\\"), RE::CaseInsensitiveOption);
    static const RE spx(QStringLiteral("^[A-Z_\\-]+@"), RE::CaseInsensitiveOption);
    if (drive.match(text).hasMatch())
        return 0;
    if (tcp.match(text).hasMatch())
        return 1;
    if (pipe.match(text).hasMatch())
        return 2;
    if (spx.match(text).hasMatch())
        return 3;
    return 4;
}

QString UnsupportedConnectionString(const QString& text)
{
    switch (ClassifyConnectionString(text)) {
    case 0:
        return QStringLiteral("A path with a drive letter is a Windows form, not available here: %1").arg(text);
    case 2:
        return QStringLiteral("Named pipes are a Windows form, not available here: %1").arg(text);
    case 3:
        return QStringLiteral("SPX connections are not available: %1").arg(text);
    default:
        return {};
    }
}

// Works by position: in DESCRIBE FIELD F TABLE T 'text' the name F is token 2, its owner T is
// token 4, and the search for the literal starts at 5. Other kinds search from 3. Token 1 is not
// compared, since kind already tells the object type.
kito::Result<QString> DescribeToCommentOn(quint8 kind, const QString& statement, int dialect)
{
    // Read by the scanner's tokens: comments of both kinds are passed over, and a quote inside
    // a quoted name or a literal is no delimiter.
    QList<ScriptToken> tokens;
    for (const ScriptToken& token : ScriptScanner::tokenize(statement))
        if (token.kind != ScriptToken::Comment)
            tokens.append(token);
    const auto word = [&tokens](int i, const char* text) {
        return i < tokens.size() && tokens.at(i).kind == ScriptToken::Word
               && tokens.at(i).text.compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
    };
    const auto isName = [&tokens](int i) {
        return i < tokens.size()
               && (tokens.at(i).kind == ScriptToken::QuotedIdentifier || tokens.at(i).kind == ScriptToken::Word);
    };
    const kito::Error incorrect(QStringLiteral("Incorrect DESCRIBE statement!"));
    if (!word(0, "DESCRIBE") || !isName(2))
        return incorrect;
    const bool column = kind == ScriptKind::DescribeField || kind == ScriptKind::DescribeParameter;
    // Field and parameter are handled through column; the others rely on the DESCRIBE kinds from
    // domain to exception being consecutive in ScriptKind.
    if (!column && (kind < ScriptKind::DescribeDomain || kind > ScriptKind::DescribeException))
        return incorrect;
    if (column && !((word(3, "TABLE") || word(3, "PROCEDURE")) && isName(4)))
        return incorrect;
    int at = column ? 5 : 3;
    while (at < tokens.size() && tokens.at(at).kind != ScriptToken::String)
        ++at;
    // No literal, or one of blanks, gives an empty result, which the executor takes as nothing to
    // run.
    if (at >= tokens.size())
        return QString();
    const QString description = ExtractQuotedValue(tokens.at(at).text, 0, nullptr);
    if (description.trimmed().isEmpty())
        return QString();
    // Each name on its own: a quoted one keeps its case, an unquoted one is upper-cased.
    const auto stored = [&tokens, dialect](int i) {
        const ScriptToken& token = tokens.at(i);
        return model::QuoteIdentifier(storedName(token.text, token.kind == ScriptToken::QuotedIdentifier), true, dialect);
    };
    const QString& commentWord = model::objectKindInfo(describedKind(kind)).commentWord;
    // A MetadataError thrown in this block becomes a refusal, so the caller finds it in the
    // Result. All places are filled by one arg() call, which keeps a "%1" inside a description as
    // it is.
    try {
        if (column)
            return QStringLiteral("COMMENT ON %1 %2.%3 IS %4")
                .arg(commentWord, stored(4), stored(2), model::QuoteString(description));
        return QStringLiteral("COMMENT ON %1 %2 IS %3").arg(commentWord, stored(2), model::QuoteString(description));
    } catch (const model::MetadataError& error) {
        return kito::Error(error.message());
    }
}

std::optional<bool> ReadAutoDdl(const QString& statement, bool current)
{
    const QString text = RemoveScriptComments(statement) + u' ';
    const QString head = QStringLiteral("^[\\x01-\\x20]*SET[\\x01-\\x20]+AUTO(D|DD|DDL)?[\\x01-\\x20]+");
    const auto matches = [&text](const QString& pattern) {
        return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption).match(text).hasMatch();
    };
    if (matches(head + QStringLiteral("ON[\\x01-\\x20]+$")))
        return true;
    if (matches(head + QStringLiteral("OFF[\\x01-\\x20]+$")))
        return false;
    // No word after the switch flips it. Other text, such as SET AUTO MAYBE, matches none of the
    // three patterns and gives nothing.
    if (matches(head + u'$'))
        return !current;
    return std::nullopt;
}

std::optional<int> ReadSqlDialect(const QString& statement)
{
    const QString text = (RemoveScriptComments(statement) + u' ').trimmed();
    // DIALECT may be left out, so SET SQL 3 gives 3, read from group 2. A dialect of 2 does not
    // match.
    static const QRegularExpression pattern(
        QStringLiteral("^[\\x01-\\x20]*SET[\\x01-\\x20]+SQL([\\x01-\\x20]+DIALECT)?[\\x01-\\x20]+(1|3)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(2).toInt();
}

} // namespace sql
