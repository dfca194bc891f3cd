/*
 * Turns GRANT statements into their REVOKE or into a comparable key, and splits script text into
 * lines without cutting a literal or quoted name. Both grant functions rest on grantParts, which
 * tokenizes the statement and records where TO and the option stand; GrantToRevoke then edits the
 * bytes at those offsets, while GrantKey joins the tokens again. Offsets count UTF-8 bytes, not
 * QString characters, so text is converted before the scan and back only after the last edit.
 */
#include "ScriptCompareText.h"

#include "ScriptCompareScan.h"

#include "model/TLex.h"

#include <utility>

namespace tools {

namespace {

// A quoted name is a name token too, so the leading quote is tested to keep a role called "TO"
// from passing for the keyword.
bool isWord(const ScriptToken& token, QLatin1String word)
{
    return token.isName && !token.text.startsWith(u'"') && token.text.compare(word, Qt::CaseInsensitive) == 0;
}

// The parts of a GRANT statement that its REVOKE changes, as byte offsets of its UTF-8 text.
struct GrantParts {
    QList<ScriptToken> tokens;
    bool isGrant = false;
    // The TO keyword's token, -1 when there is none.
    qsizetype to = -1;
    // The tokens of WITH GRANT OPTION or WITH ADMIN OPTION, -1 when there are none.
    qsizetype optionFrom = -1;
    bool admin = false;
};

GrantParts grantParts(const QByteArray& statement)
{
    GrantParts parts;
    parts.tokens = ScriptTokens(statement);
    const QList<ScriptToken>& tokens = parts.tokens;
    parts.isGrant = !tokens.isEmpty() && isWord(tokens.front(), QLatin1String("GRANT"));
    if (!parts.isGrant)
        return parts;
    // The option is looked for only after TO. In GRANT SELECT ON T TO U WITH GRANT OPTION, to is 4
    // and optionFrom is 6.
    for (qsizetype i = 1; i < tokens.size(); ++i) {
        if (parts.to < 0) {
            if (isWord(tokens.at(i), QLatin1String("TO")))
                parts.to = i;
            continue;
        }
        if (i + 2 < tokens.size() && isWord(tokens.at(i), QLatin1String("WITH"))
            && (isWord(tokens.at(i + 1), QLatin1String("GRANT")) || isWord(tokens.at(i + 1), QLatin1String("ADMIN")))
            && isWord(tokens.at(i + 2), QLatin1String("OPTION"))) {
            parts.optionFrom = i;
            parts.admin = isWord(tokens.at(i + 1), QLatin1String("ADMIN"));
            break;
        }
    }
    return parts;
}

} // namespace

QString ReplaceFirst(const QString& text, const QString& oldText, const QString& newText)
{
    // An empty oldText counts as not found; indexOf would find it at 0 and newText would land in
    // front.
    const qsizetype at = oldText.isEmpty() ? -1 : text.indexOf(oldText);
    if (at < 0)
        return text;
    QString result = text;
    result.replace(at, oldText.size(), newText);
    return result;
}

QString GrantToRevoke(const QString& statement, bool onlyTheOption)
{
    QByteArray bytes = statement.toUtf8();
    const GrantParts parts = grantParts(bytes);
    if (!parts.isGrant)
        return statement;
    const QList<ScriptToken>& tokens = parts.tokens;
    // From the end backwards, so that the offsets before each change still hold.
    if (parts.optionFrom > 0) {
        // The cut starts where the token before WITH ends, so the blanks between go too: "TO U
        // WITH GRANT OPTION;" becomes "TO U;".
        const qsizetype from = tokens.at(parts.optionFrom - 1).end;
        bytes.remove(from, tokens.at(parts.optionFrom + 2).end - from);
    }
    if (parts.to > 0)
        bytes.replace(tokens.at(parts.to).start, tokens.at(parts.to).end - tokens.at(parts.to).start, "FROM");
    // With onlyTheOption but no option in the statement, the plain REVOKE stays and takes back the
    // whole grant.
    const char* revoke = "REVOKE";
    if (onlyTheOption && parts.optionFrom > 0)
        revoke = parts.admin ? "REVOKE ADMIN OPTION FOR" : "REVOKE GRANT OPTION FOR";
    bytes.replace(tokens.front().start, tokens.front().end - tokens.front().start, revoke);
    return QString::fromUtf8(bytes);
}

QString GrantKey(const QString& statement, bool* option)
{
    const GrantParts parts = grantParts(statement.toUtf8());
    if (option)
        *option = parts.optionFrom > 0;
    QStringList words;
    for (qsizetype i = 0; i < parts.tokens.size(); ++i) {
        if (parts.optionFrom > 0 && i >= parts.optionFrom && i <= parts.optionFrom + 2)
            continue;
        const ScriptToken& token = parts.tokens.at(i);
        if (token.text == QLatin1String(";"))
            continue;
        words << (token.isName && !token.text.startsWith(u'"') ? token.text.toUpper() : token.name);
    }
    return words.join(u' ');
}

bool DefinitionsDiffer(const QStringList& target, const QStringList& master)
{
    if (target.size() != master.size())
        return true;
    // The sizes are equal here, so one index serves both lists.
    for (qsizetype i = 0; i < target.size(); ++i) {
        if (target.at(i) != master.at(i))
            return true;
    }
    return false;
}

bool IsBlankText(const QString& text)
{
    for (QChar c : text) {
        if (c != u' ')
            return false;
    }
    return true;
}

QStringList SplitScriptLines(QStringView text)
{
    const QByteArray bytes = text.toUtf8();
    // The literals and quoted names that hold a line break.
    QList<std::pair<qint64, qint64>> whole;
    model::TMyStream stream;
    stream.setData(bytes);
    model::TLex lex(stream);
    for (model::TLexTokenKind kind = lex.NextToken(); kind != model::TLexTokenKind::End; kind = lex.NextToken()) {
        // Comments are left out, so a comment over several lines is broken like other text.
        if (kind != model::TLexTokenKind::Comment
            && QByteArrayView(bytes).sliced(lex.tokenStart(), lex.tokenEnd() - lex.tokenStart()).contains('\n'))
            whole.append({lex.tokenStart(), lex.tokenEnd()});
    }
    QStringList lines;
    qsizetype start = 0;
    qsizetype next = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', next);
        if (end < 0)
            end = bytes.size();
        const auto inside = std::find_if(whole.cbegin(), whole.cend(), [end](const std::pair<qint64, qint64>& token) {
            return token.first < end && end < token.second;
        });
        if (inside != whole.cend()) {
            // Only next moves past the token; start stays, so the line goes on. In "a 'x\ny'\nb"
            // the LF at 4 lies inside the literal from 2 to 7, and the first line ends at the LF
            // at 7.
            next = inside->second;
            continue;
        }
        // The length test keeps an empty line from looking at the byte before its own start.
        qsizetype length = end - start;
        if (length > 0 && bytes.at(end - 1) == '\r')
            --length;
        lines.append(QString::fromUtf8(bytes.constData() + start, length));
        start = next = end + 1;
    }
    return lines;
}

} // namespace tools
