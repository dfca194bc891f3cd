#pragma once
// Splits an SQL script into statements while reading it in chunks, so a script of any size is
// scanned without holding it whole: SET TERM changes the terminator, terminators inside string
// literals (q-strings among them), quoted names, /* */ and -- comments do not end a statement,
// and a literal or comment that crosses a chunk boundary is scanned whole.
#include "ScriptStatement.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <functional>
#include <memory>

namespace sql {

// Where the scanner reads the script from; read() answers an empty text at the end.
class ScriptSource {
public:
    virtual ~ScriptSource() = default;
    virtual QString read(qint64 maxChars) = 0;
    // Whether the whole text is plain ASCII (asked before the first read); false when unknown.
    virtual bool isAscii() { return false; }
    // The whole text, where it is at hand without reading (the editor's); null otherwise.
    virtual const QString* wholeText() const { return nullptr; }
    // Another source of the same text from its beginning, for a scan before the run; null
    // where the text cannot be read twice.
    virtual std::unique_ptr<ScriptSource> another() const { return nullptr; }
};

class TextScriptSource final : public ScriptSource {
public:
    explicit TextScriptSource(QString text) : m_text(std::move(text)) {}
    QString read(qint64 maxChars) override;
    bool isAscii() override;
    const QString* wholeText() const override { return &m_text; }
    std::unique_ptr<ScriptSource> another() const override { return std::make_unique<TextScriptSource>(m_text); }

private:
    QString m_text;
    qint64 m_pos = 0;
};

class ScriptTextDecoder;

// Reads a file piece by piece, in a Firebird character set (UTF8 unless told otherwise), as the
// editor reads it: bytes the set cannot read are one U+FFFD each.
class FileScriptSource final : public ScriptSource {
public:
    // Check errorText() after construction: empty when the file is open.
    explicit FileScriptSource(const QString& path, const QString& charset = QStringLiteral("UTF8"));
    ~FileScriptSource() override;
    QString errorText() const { return m_error; }
    QString read(qint64 maxChars) override;
    // Reads the file's bytes once more, in pieces.
    bool isAscii() override;
    std::unique_ptr<ScriptSource> another() const override;

private:
    QFile m_file;
    std::unique_ptr<ScriptTextDecoder> m_decoder;
    // Read bytes of a line that has not ended yet.
    QByteArray m_pending;
    QString m_error;
    QString m_charset;
};

// Reads UTF-8 bytes (the text an editor holds) piece by piece; the text is what
// QString::fromUtf8 makes of the bytes, a leading byte order mark included.
class Utf8ScriptSource final : public ScriptSource {
public:
    explicit Utf8ScriptSource(QByteArray utf8) : m_utf8(std::move(utf8)) {}
    QString read(qint64 maxChars) override;
    bool isAscii() override;
    std::unique_ptr<ScriptSource> another() const override { return std::make_unique<Utf8ScriptSource>(m_utf8); }

private:
    QByteArray m_utf8;
    qsizetype m_pos = 0;
    QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom};
};

struct ScriptToken {
    enum Kind { End, String, QuotedIdentifier, Terminator, Word, Comment };
    Kind kind = End;
    QString text;
    qint64 start = 0; // 0-based absolute position of the first character
    qint64 end = 0;   // 0-based absolute position just past the last character
};

// A warning of the scan (a wrong SET TERM, an unterminated literal or comment, a last statement
// without terminator), with the 1-based position it concerns.
struct ScriptWarning {
    QString message;
    qint64 position = 1;
    // The 1-based line of the position.
    qint64 line = 1;
};

// One statement as the scanner found it, before classification.
struct ScannedStatement {
    qint64 startPos = 1; // 1-based, as in ScriptStatement
    qint64 endPos = 1;
    // The first significant tokens (words, literals, quoted names; no comments).
    QList<ScriptToken> head;
    // The statement's text (startPos..endPos-1), filled when the scanner keeps texts.
    QString text;
};

// A line after isql-fb's SET BULK_INSERT, which reads the lines that follow it itself.
struct BulkLine {
    enum Kind {
        End,   // the end of the script
        Blank, // a blank line: it ends the bulk insert
        Row,   // a line with "(": the values from there to ")" or the line's end
        Other, // a line without "("
    };
    Kind kind = End;
    // A row's values without their brackets; another line's text.
    QString text;
    qint64 startPos = 1; // 1-based, as in ScriptStatement
    qint64 endPos = 1;
};

class ScriptScanner {
public:
    static constexpr qint64 DefaultChunkSize = 1000000;

    ScriptScanner(std::unique_ptr<ScriptSource> source, qint64 chunkSize = DefaultChunkSize,
                  bool keepTexts = true);

    // The next terminated statement; false at the end of the script. Warnings go to the sink.
    bool next(ScannedStatement& statement);
    void setWarningSink(std::function<void(const ScriptWarning&)> sink) { m_warn = std::move(sink); }
    QString terminator() const { return m_terminator; }
    // The text was read in a set of one byte a character (WIN1251, ISO8859_1, NONE): isql-fb
    // reads the file's bytes, so a q-string opened by a character beyond ASCII ends at that
    // character and an apostrophe, as one opened by any other byte. In a set of more bytes a
    // character (UTF8), such a q-string never ends. Off unless told.
    void setSingleByteText(bool singleByte) { m_singleByte = singleByte; }
    bool singleByteText() const { return m_singleByte; }
    // Whether a Firebird character set takes one byte a character.
    static bool isSingleByteSet(const QString& charset);
    // A script read with INPUT goes on with the terminator of the one that read it, and hands
    // its own back at its end.
    void setTerminator(const QString& terminator) { m_terminator = terminator; }
    // The rest of the line the last statement ended on, which SET BULK_INSERT passes over.
    void skipRestOfLine();
    // The next line after SET BULK_INSERT; a row's quoted value may go on over line breaks.
    BulkLine nextBulkLine();
    // The 1-based line and column of a 1-based position of the statement last returned or
    // later; positions are asked for in the order of the script.
    qint64 lineOf(qint64 position);
    qint64 columnOf(qint64 position);
    // The 1-based position just past what the statements took: the script's end once next()
    // answered false.
    qint64 endPosition() const { return m_nextStart + 1; }

    // The tokens of a text, for tests and the classifier's callers.
    static QList<ScriptToken> tokenize(const QString& text, const QString& terminator = QStringLiteral(";"));
    // The same, read as text of a single-byte set (setSingleByteText).
    static QList<ScriptToken> tokenize(const QString& text, const QString& terminator, bool singleByte);

private:
    bool load();
    // Whether the text reaches that index (loading more when needed); at() of an index past
    // the end answers a null character, which the text itself may hold.
    bool has(qint64 index);
    QChar at(qint64 index);
    ScriptToken nextToken();
    ScriptToken nextSignificant();
    ScriptToken nextTerminatorText();
    void skipBlanksAndComments();
    void scanQuoted(QChar quote, ScriptToken& token);
    void scanAlternativeQuoted(ScriptToken& token);
    void scanUntil(const QString& closing, ScriptToken& token);
    bool startsWith(qint64 index, const QString& text);
    bool terminatorAt(qint64 index);
    void warn(const QString& message, qint64 absolutePosition);
    void setTerm(ScriptToken& termToken);
    void compact();
    void countLinesTo(qint64 absolutePosition);

    std::unique_ptr<ScriptSource> m_source;
    qint64 m_chunkSize;
    bool m_keepTexts;
    QString m_buf;
    qint64 m_bufStart = 0; // absolute position of m_buf[0]
    qint64 m_pos = 0;      // scan position in m_buf
    bool m_eof = false;
    bool m_unterminated = false;
    bool m_singleByte = false;
    QString m_terminator = QStringLiteral(";");
    qint64 m_nextStart = 0; // absolute 0-based start of the next statement
    qint64 m_linesCounted = 0; // absolute position up to which m_line counts the line breaks
    qint64 m_line = 1;
    qint64 m_lineStart = 0; // absolute position of the first character of line m_line
    std::function<void(const ScriptWarning&)> m_warn;
};

// The kind and object name of a statement by its first tokens; viewNames are the names of the
// views the script created or dropped before it (GRANT on a view).
struct ClassifiedStatement {
    quint8 kind = ScriptKind::Other;
    QString objectName;
    // A statement that changes metadata (every Firebird 3 DDL form, GRANT and REVOKE included):
    // under AUTODDL it is committed at once, as isql-fb does.
    bool ddl = false;
};
ClassifiedStatement classifyStatement(const QList<ScriptToken>& head, const QStringList& viewNames = {});

// Scans a whole script without executing anything: the statements and the warnings.
struct ParsedScript {
    QList<ScriptStatement> statements;
    QList<ScriptWarning> warnings;
};
ParsedScript parseScript(std::unique_ptr<ScriptSource> source, qint64 chunkSize = ScriptScanner::DefaultChunkSize);
ParsedScript parseScript(const QString& text, qint64 chunkSize = ScriptScanner::DefaultChunkSize);

} // namespace sql
