#include "ScriptScanner.h"

#include "IsqlCommand.h"
#include "ScriptTextDecoder.h"
#include "fb/AlternativeQuote.h"

#include <algorithm>
#include "fb/TextCodec.h"

namespace sql {

namespace {

bool isBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

bool isWordStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '$' || u == '_';
}

bool isWordChar(QChar c)
{
    return isWordStart(c) || (c.unicode() >= '0' && c.unicode() <= '9');
}

// A letter, digit or underscore: a terminator that begins or ends with one is not taken
// inside a longer word.
bool isAlphanumeric(QChar c)
{
    return isWordChar(c) && c != u'$';
}

// How many significant tokens a statement keeps for its classification: enough for the longest
// GRANT ... ON name that scripts hold.
constexpr int HeadTokens = 64;

} // namespace

bool isClientSideKind(quint8 kind)
{
    return kind <= ScriptKind::CreateDatabase || kind == ScriptKind::DropDatabase
           || (kind >= ScriptKind::DescribeDomain && kind <= ScriptKind::DescribeParameter)
           || kind == ScriptKind::Commit || kind == ScriptKind::Rollback
           || (kind >= ScriptKind::SetAutoDdl && kind <= ScriptKind::SetSqlDialect) || kind == ScriptKind::IsqlCommand;
}

QString TextScriptSource::read(qint64 maxChars)
{
    const QString piece = m_text.mid(m_pos, maxChars);
    m_pos += piece.size();
    return piece;
}

namespace {

bool asciiBytes(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char byte) { return uchar(byte) < 0x80; });
}

} // namespace

bool TextScriptSource::isAscii()
{
    return std::all_of(m_text.cbegin(), m_text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

bool Utf8ScriptSource::isAscii()
{
    return asciiBytes(m_utf8);
}

std::unique_ptr<ScriptSource> FileScriptSource::another() const
{
    auto source = std::make_unique<FileScriptSource>(m_file.fileName(), m_charset);
    if (!source->errorText().isEmpty())
        return nullptr;
    return source;
}

bool FileScriptSource::isAscii()
{
    QFile file(m_file.fileName());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 Piece = 1 << 20;
    for (QByteArray bytes = file.read(Piece); !bytes.isEmpty(); bytes = file.read(Piece))
        if (!asciiBytes(bytes))
            return false;
    return file.error() == QFileDevice::NoError;
}

FileScriptSource::FileScriptSource(const QString& path, const QString& charset)
    : m_file(path), m_decoder(std::make_unique<ScriptTextDecoder>(charset)), m_charset(charset)
{
    if (!m_file.open(QIODevice::ReadOnly))
        m_error = QStringLiteral("Cannot open %1: %2").arg(path, m_file.errorString());
}

QString FileScriptSource::read(qint64 maxChars)
{
    if (!m_file.isOpen())
        return {};
    // Whole lines go to the decoder, which reads them as the editor's load does; the bytes of a
    // line not yet ended wait for the rest of it.
    QString text;
    while (text.isEmpty()) {
        const QByteArray bytes = m_file.read(qMax<qint64>(maxChars, 16));
        if (bytes.isEmpty()) {
            if (m_pending.isEmpty())
                return text;
            text = m_decoder->decode(m_pending);
            m_pending.clear();
            continue;
        }
        m_pending += bytes;
        const qsizetype whole = LineAlignedSize(m_pending);
        if (whole == 0)
            continue;
        text = m_decoder->decode(QByteArrayView(m_pending).first(whole));
        m_pending.remove(0, whole);
    }
    return text;
}

FileScriptSource::~FileScriptSource() = default;

QString Utf8ScriptSource::read(qint64 maxChars)
{
    // A piece of n bytes decodes to at most n characters.
    QString text;
    while (text.isEmpty() && m_pos < m_utf8.size()) {
        const qsizetype size = qMin<qsizetype>(qMax<qint64>(maxChars, 16), m_utf8.size() - m_pos);
        text = m_decoder.decode(QByteArrayView(m_utf8).sliced(m_pos, size));
        m_pos += size;
    }
    return text;
}

bool ScriptScanner::isSingleByteSet(const QString& charset)
{
    return fb::TextCodec(charset).maxBytesPerCharacter() == 1;
}

ScriptScanner::ScriptScanner(std::unique_ptr<ScriptSource> source, qint64 chunkSize, bool keepTexts)
    : m_source(std::move(source)), m_chunkSize(qMax<qint64>(chunkSize, 1)), m_keepTexts(keepTexts)
{
}

bool ScriptScanner::load()
{
    if (m_eof)
        return false;
    const QString piece = m_source->read(m_chunkSize);
    if (piece.isEmpty()) {
        m_eof = true;
        return false;
    }
    m_buf += piece;
    return true;
}

QChar ScriptScanner::at(qint64 index)
{
    while (index >= m_buf.size())
        if (!load())
            return QChar();
    return m_buf.at(index);
}

bool ScriptScanner::has(qint64 index)
{
    while (index >= m_buf.size())
        if (!load())
            return false;
    return true;
}

bool ScriptScanner::startsWith(qint64 index, const QString& text)
{
    for (qint64 i = 0; i < text.size(); ++i)
        if (!has(index + i) || at(index + i) != text.at(i))
            return false;
    return !text.isEmpty();
}

void ScriptScanner::warn(const QString& message, qint64 absolutePosition)
{
    if (m_warn)
        m_warn({message, absolutePosition + 1, lineOf(absolutePosition + 1)});
}

void ScriptScanner::scanQuoted(QChar quote, ScriptToken& token)
{
    qint64 i = m_pos + 1;
    for (;;) {
        if (!has(i)) {
            m_unterminated = true;
            warn(quote == u'\'' ? QStringLiteral("Unterminated string literal")
                                : QStringLiteral("Unterminated quoted name"),
                 m_bufStart + m_pos);
            break;
        }
        const QChar c = at(i++);
        if (c == quote) {
            if (at(i) != quote)
                break;
            ++i; // a doubled quote stays inside
        }
    }
    m_pos = qMin<qint64>(i, m_buf.size());
    token.kind = quote == u'\'' ? ScriptToken::String : ScriptToken::QuotedIdentifier;
}

// A q-string: the text up to its closing character and apostrophe, read as the server reads it.
void ScriptScanner::scanAlternativeQuoted(ScriptToken& token)
{
    has(m_pos + 3); // an opening character of two UTF-16 units is read whole
    const fb::AlternativeQuoteOpening opening = fb::alternativeQuoteOpening(m_buf, m_pos);
    // One byte of the file, as isql-fb reads it, also beyond ASCII.
    const bool byteCloser = m_singleByte && opening.closer >= 0x80 && opening.size == 3;
    const QString byteClosing = byteCloser ? QString(QChar(char16_t(opening.closer))) + u'\'' : QString();
    qint64 from = m_pos + opening.size;
    qint64 end = -1;
    for (;;) {
        if (byteCloser) {
            end = m_buf.indexOf(byteClosing, from);
            end = end < 0 ? -1 : end + byteClosing.size();
        } else {
            end = fb::alternativeQuoteClose(m_buf, opening.closer, from);
        }
        if (end >= 0)
            break;
        // The closing may straddle the loaded text's end: its first units are searched again.
        from = std::max<qint64>(from, m_buf.size() - 2);
        if (!load())
            break;
    }
    if (end < 0) {
        m_unterminated = true;
        warn(QStringLiteral("Unterminated string literal"), m_bufStart + m_pos);
        end = m_buf.size();
    }
    m_pos = end;
    token.kind = ScriptToken::String;
}

void ScriptScanner::scanUntil(const QString& closing, ScriptToken& token)
{
    qint64 i = m_pos + 2;
    for (;;) {
        if (!has(i)) {
            if (closing != QStringLiteral("\n")) {
                m_unterminated = true;
                warn(QStringLiteral("Unterminated comment"), m_bufStart + m_pos);
            }
            break;
        }
        if (startsWith(i, closing)) {
            // A line comment ends before its line break; a block comment after its "*/".
            if (closing != QStringLiteral("\n"))
                i += closing.size();
            break;
        }
        ++i;
    }
    m_pos = qMin<qint64>(i, m_buf.size());
    token.kind = ScriptToken::Comment;
}

// As isql-fb finds the terminator: wherever it stands outside literals, quoted names and
// comments, also right after a word ("END$$", "(1)GO"). Unlike isql-fb, a terminator that begins
// or ends with a letter or digit is not taken inside a longer word: with SET TERM GO, isql-fb
// would cut "CATEGORY" and run its halves.
bool ScriptScanner::terminatorAt(qint64 index)
{
    if (m_terminator.isEmpty() || !startsWith(index, m_terminator))
        return false;
    if (isAlphanumeric(m_terminator.front()) && index > 0 && isWordChar(m_buf.at(index - 1)))
        return false;
    return !(isAlphanumeric(m_terminator.back()) && isWordChar(at(index + m_terminator.size())));
}

ScriptToken ScriptScanner::nextToken()
{
    ScriptToken token;
    // A NUL byte outside literals, quoted names and comments is a blank like the other control
    // characters: it never ends the script.
    while (has(m_pos) && isBlank(at(m_pos)))
        ++m_pos;
    token.start = m_bufStart + m_pos;
    if (!has(m_pos)) {
        token.end = token.start;
        return token;
    }
    const QChar c = at(m_pos);
    const qint64 begin = m_pos;
    if ((c == u'q' || c == u'Q') && at(m_pos + 1) == u'\'' && has(m_pos + 2)) {
        scanAlternativeQuoted(token);
    } else if (c == u'"' || c == u'\'') {
        scanQuoted(c, token);
    } else if (c == u'/' && at(m_pos + 1) == u'*') {
        scanUntil(QStringLiteral("*/"), token);
    } else if (c == u'-' && at(m_pos + 1) == u'-') {
        scanUntil(QStringLiteral("\n"), token);
    } else if (terminatorAt(m_pos)) {
        m_pos += m_terminator.size();
        token.kind = ScriptToken::Terminator;
    } else if (isWordStart(c)) {
        while (isWordChar(at(m_pos)) && !terminatorAt(m_pos))
            ++m_pos;
        token.kind = ScriptToken::Word;
    } else if (c == u';') {
        ++m_pos;
        token.kind = ScriptToken::Word;
    } else {
        ++m_pos;
        for (;;) {
            if (!has(m_pos))
                break;
            const QChar d = at(m_pos);
            if (isBlank(d) || terminatorAt(m_pos) || d == u'"' || d == u'\'' || d == u'*'
                || d == u'/' || (d == u'-' && at(m_pos + 1) == u'-'))
                break;
            // "(q'{...}'": the q-string starts a token of its own, as a word would.
            if ((d == u'q' || d == u'Q') && at(m_pos + 1) == u'\'' && !isWordChar(m_buf.at(m_pos - 1)))
                break;
            ++m_pos;
        }
        token.kind = ScriptToken::Word;
    }
    token.text = m_buf.mid(begin, m_pos - begin);
    token.end = m_bufStart + m_pos;
    return token;
}

// The new terminator of SET TERM, as isql-fb reads it: the characters after TERM up to a blank
// or to the terminator in force, whatever they are (";;" and ";^" among them), past comments.
void ScriptScanner::skipBlanksAndComments()
{
    for (;;) {
        while (has(m_pos) && isBlank(at(m_pos)))
            ++m_pos;
        const bool comment = (at(m_pos) == u'/' && at(m_pos + 1) == u'*') || (at(m_pos) == u'-' && at(m_pos + 1) == u'-');
        if (!comment)
            return;
        ScriptToken skipped;
        scanUntil(at(m_pos) == u'/' ? QStringLiteral("*/") : QStringLiteral("\n"), skipped);
    }
}

ScriptToken ScriptScanner::nextTerminatorText()
{
    skipBlanksAndComments();
    ScriptToken token;
    token.start = m_bufStart + m_pos;
    const qint64 begin = m_pos;
    while (has(m_pos) && !isBlank(at(m_pos)) && !startsWith(m_pos, m_terminator))
        ++m_pos;
    if (m_pos == begin) {
        // Nothing before the terminator in force: the closing token reads it.
        token.kind = has(m_pos) ? ScriptToken::Word : ScriptToken::End;
        token.end = token.start;
        return token;
    }
    token.kind = ScriptToken::Word;
    token.text = m_buf.mid(begin, m_pos - begin);
    token.end = m_bufStart + m_pos;
    return token;
}

ScriptToken ScriptScanner::nextSignificant()
{
    ScriptToken token = nextToken();
    while (token.kind == ScriptToken::Comment)
        token = nextToken();
    return token;
}

void ScriptScanner::compact()
{
    const qint64 drop = m_nextStart - m_bufStart;
    if (drop <= 0 || (drop < 65536 && drop * 2 < m_buf.size()))
        return;
    countLinesTo(m_bufStart + drop);
    m_buf.remove(0, drop);
    m_bufStart += drop;
    m_pos -= drop;
}

bool ScriptScanner::next(ScannedStatement& statement)
{
    for (;;) {
        compact();
        statement = {};
        statement.startPos = m_nextStart + 1;
        qint64 lastEnd = -1;
        for (;;) {
            ScriptToken token = nextToken();
            if (token.kind == ScriptToken::End) {
                if (!statement.head.isEmpty() && !m_unterminated)
                    warn(QStringLiteral("The last statement has no terminator and was not run"),
                         statement.head.first().start);
                m_nextStart = token.end;
                return false;
            }
            if (token.kind == ScriptToken::Terminator) {
                if (statement.head.isEmpty()) {
                    // An empty statement: nothing to record.
                    m_nextStart = token.end;
                    break;
                }
                statement.endPos = lastEnd + 1;
                if (m_keepTexts)
                    statement.text = m_buf.mid(statement.startPos - 1 - m_bufStart, lastEnd - statement.startPos + 1);
                m_nextStart = token.end;
                return true;
            }
            lastEnd = token.end;
            if (token.kind == ScriptToken::Comment)
                continue;
            if (statement.head.size() == 1 && token.kind == ScriptToken::Word
                && MatchesIsqlWord(token.text, QStringLiteral("TERMINATOR"), 4)
                && statement.head.first().text.compare(QLatin1String("SET"), Qt::CaseInsensitive) == 0) {
                ScriptToken termToken = nextTerminatorText();
                if (termToken.kind == ScriptToken::End)
                    return false;
                setTerm(termToken);
                break;
            }
            if (statement.head.size() < HeadTokens)
                statement.head.append(token);
        }
    }
}

// SET TERM: the token after TERM becomes the terminator at once; the closing token, scanned
// with it, must be the old terminator. The statement is consumed either way, up to its closing
// token and the line break after it; it is never recorded.
void ScriptScanner::setTerm(ScriptToken& termToken)
{
    const QString old = m_terminator;
    // No new terminator before the one in force ("set term ^;" while "^" is in force): isql-fb
    // ends the statement at that terminator and goes back to ";", its default, so the ";" after
    // it is an empty statement.
    m_terminator = termToken.text.isEmpty() ? QStringLiteral(";") : termToken.text;
    // The statement ends with the terminator that was in force, read as it stands.
    skipBlanksAndComments();
    ScriptToken closing;
    if (startsWith(m_pos, old)) {
        closing.kind = ScriptToken::Terminator;
        closing.text = old;
        closing.start = m_bufStart + m_pos;
        m_pos += old.size();
        closing.end = m_bufStart + m_pos;
    } else {
        closing = nextSignificant();
    }
    if (closing.kind == ScriptToken::End || closing.text != old)
        warn(QStringLiteral("Incorrect SET TERM statement!"), termToken.start);
    qint64 after = closing.kind == ScriptToken::End ? termToken.end : closing.end;
    qint64 i = after - m_bufStart;
    while (at(i) == u' ' || at(i) == u'\t')
        ++i;
    if (at(i) == u'\r')
        ++i;
    if (at(i) == u'\n')
        ++i;
    else
        i = after - m_bufStart;
    m_pos = qMax(m_pos, i);
    m_nextStart = m_bufStart + i;
}

void ScriptScanner::skipRestOfLine()
{
    qint64 i = m_nextStart - m_bufStart;
    while (has(i) && at(i) != u'\n')
        ++i;
    if (has(i))
        ++i;
    m_pos = i;
    m_nextStart = m_bufStart + i;
}

BulkLine ScriptScanner::nextBulkLine()
{
    compact();
    qint64 i = m_nextStart - m_bufStart;
    BulkLine line;
    line.startPos = m_nextStart + 1;
    if (!has(i)) {
        line.endPos = line.startPos;
        return line;
    }
    const qint64 lineStart = i;
    qint64 bracket = -1;
    bool blank = true;
    while (has(i) && at(i) != u'\n') {
        if (at(i) == u'(' && bracket < 0)
            bracket = i;
        blank = blank && isBlank(at(i));
        ++i;
    }
    qint64 end = i; // the line break, or the end of the script
    if (bracket >= 0) {
        // The values end at ")" or at the line's end, outside quotes.
        qint64 j = bracket + 1;
        bool quoted = false;
        while (has(j) && (quoted || (at(j) != u')' && at(j) != u'\n'))) {
            if (at(j) == u'\'')
                quoted = !quoted;
            ++j;
        }
        line.kind = BulkLine::Row;
        line.text = m_buf.mid(bracket + 1, j - bracket - 1);
        // The rest of the line after ")" is passed over.
        end = j;
        while (has(end) && at(end) != u'\n')
            ++end;
    } else {
        line.kind = blank ? BulkLine::Blank : BulkLine::Other;
        line.text = m_buf.mid(lineStart, end - lineStart).trimmed();
    }
    line.endPos = m_bufStart + end + 1;
    const qint64 next = has(end) ? end + 1 : end;
    m_pos = next;
    m_nextStart = m_bufStart + next;
    return line;
}

void ScriptScanner::countLinesTo(qint64 absolutePosition)
{
    const qint64 end = qMin(absolutePosition, m_bufStart + m_buf.size());
    for (qint64 i = qMax(m_linesCounted, m_bufStart); i < end; ++i)
        if (m_buf.at(i - m_bufStart) == u'\n') {
            ++m_line;
            m_lineStart = i + 1;
        }
    m_linesCounted = qMax(m_linesCounted, end);
}

qint64 ScriptScanner::lineOf(qint64 position)
{
    countLinesTo(position - 1);
    return m_line;
}

qint64 ScriptScanner::columnOf(qint64 position)
{
    countLinesTo(position - 1);
    return position - m_lineStart;
}

QList<ScriptToken> ScriptScanner::tokenize(const QString& text, const QString& terminator)
{
    return tokenize(text, terminator, false);
}

QList<ScriptToken> ScriptScanner::tokenize(const QString& text, const QString& terminator, bool singleByte)
{
    ScriptScanner scanner(std::make_unique<TextScriptSource>(text));
    scanner.m_terminator = terminator;
    scanner.m_singleByte = singleByte;
    QList<ScriptToken> tokens;
    for (ScriptToken token = scanner.nextToken(); token.kind != ScriptToken::End; token = scanner.nextToken())
        tokens.append(token);
    return tokens;
}

ParsedScript parseScript(std::unique_ptr<ScriptSource> source, qint64 chunkSize)
{
    ParsedScript result;
    ScriptScanner scanner(std::move(source), chunkSize, false);
    scanner.setWarningSink([&result](const ScriptWarning& warning) { result.warnings.append(warning); });
    QStringList views;
    ScannedStatement scanned;
    while (scanner.next(scanned)) {
        const ClassifiedStatement classified = classifyStatement(scanned.head, views);
        if (classified.kind == ScriptKind::CreateView || classified.kind == ScriptKind::DropView)
            views.append(classified.objectName);
        result.statements.append({classified.kind, scanned.startPos, scanned.endPos, classified.objectName});
    }
    return result;
}

ParsedScript parseScript(const QString& text, qint64 chunkSize)
{
    return parseScript(std::make_unique<TextScriptSource>(text), chunkSize);
}

} // namespace sql
