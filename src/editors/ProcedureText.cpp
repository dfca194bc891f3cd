/*
 * Converts between a procedure's full SQL text and its parts: name, parameter lists and body. One
 * half generates text, with ProcedureHeaderLines as the common source for the full statement, the
 * line count and the lookup of header errors, so that all three agree on the layout. The other
 * half scans existing text through TokenReader, which skips comments and gives byte offsets into
 * the UTF-8 form, so pieces can be cut out or replaced while the rest keeps its exact spelling.
 */
#include "ProcedureText.h"

#include "model/SqlTextRule.h"
#include "model/SqlTypeText.h"
#include "model/TLex.h"
#include "model/TMyStream.h"

namespace editors {

namespace {

using model::TLex;
using model::TLexTokenKind;

QString parameterLine(const ProcedureParameter& parameter, const NameFormatter& format)
{
    return format(parameter.name) + QLatin1Char(' ') + parameter.type;
}

// One line per parameter, its "," or the list's ")" after it by the rule for outside text: a
// declaration ending in a line comment (a stored default "= 3 -- three") has them on a line of
// their own, so such a parameter takes two lines.
void appendParameterLines(QStringList& lines, const ProcedureParameters& parameters, const NameFormatter& format)
{
    for (int i = 0; i < parameters.size(); ++i)
        lines << model::followedBy(parameterLine(parameters[i], format),
                                   i + 1 < parameters.size() ? QStringLiteral(",") : QStringLiteral(")"),
                                   QStringLiteral("\n"));
}

// Text without a break is one line, and so is empty text.
int lineCountOf(const QString& text)
{
    return int(text.count(u'\n')) + 1;
}

// Counting lines needs no real names, only ones that cannot start a literal or a comment.
QString anyName(const QString&)
{
    return QStringLiteral("N");
}

// Reads tokens past comments.
class TokenReader {
public:
    // The text is held as UTF-8, so tokenStart() and tokenEnd() index bytes() and not the original
    // QString. Cutting the QString at these offsets would go wrong after the first non-ASCII
    // character.
    explicit TokenReader(const QString& text) : m_stream(text.toUtf8()), m_lex(m_stream) {}
    TLexTokenKind next()
    {
        TLexTokenKind kind;
        do
            kind = m_lex.NextToken();
        while (kind == TLexTokenKind::Comment);
        return kind;
    }
    const TLex& lex() const { return m_lex; }
    const QByteArray& bytes() const { return m_stream.data(); }

private:
    // This must stay declared before m_lex: members are built in declaration order, and the lexer
    // is constructed on the stream.
    model::TMyStream m_stream;
    TLex m_lex;
};

bool isWord(TLexTokenKind kind)
{
    return kind == TLexTokenKind::Keyword || kind == TLexTokenKind::Identifier;
}

bool isName(TLexTokenKind kind, const TLex& lex)
{
    // A quoted name arrives as an Other token that still has its quotes. The size check keeps a
    // single quote mark from passing as both the opening and the closing one. Keywords count as
    // names too.
    return isWord(kind) || (kind == TLexTokenKind::Other && lex.TokenText().size() > 1
                            && lex.TokenText().startsWith(u'"') && lex.TokenText().endsWith(u'"'));
}

// Reads up to the object's name; true when the text is a statement creating or altering an
// object of that kind.
bool readToName(TokenReader& reader, QLatin1String objectWord = QLatin1String("PROCEDURE"))
{
    TLexTokenKind kind = reader.next();
    if (!isWord(kind))
        return false;
    const QString first = reader.lex().Token();
    // The accepted openings are CREATE, CREATE OR ALTER, ALTER and RECREATE, each followed by the
    // object word.
    if (first == QLatin1String("CREATE")) {
        kind = reader.next();
        if (isWord(kind) && reader.lex().Token() == QLatin1String("OR")) {
            if (!isWord(reader.next()) || reader.lex().Token() != QLatin1String("ALTER"))
                return false;
            kind = reader.next();
        }
    } else if (first == QLatin1String("ALTER") || first == QLatin1String("RECREATE")) {
        kind = reader.next();
    } else {
        return false;
    }
    if (!isWord(kind) || reader.lex().Token() != objectWord)
        return false;
    // On success the reader stands on the name token, so a caller can take TokenName() at once or
    // go on with what follows the name.
    return isName(reader.next(), reader.lex());
}

// Whole blank lines are removed, so the first line with text keeps its indentation. Text made of
// blanks becomes empty.
QString withoutBlankLeadingLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
        lines.removeFirst();
    return lines.join(QLatin1Char('\n'));
}

// Upper case; no blanks next to brackets and commas; other runs of blanks become one.
QString normalisedType(const QString& text)
{
    // Blanks are held back until the next character shows whether one is needed. " numeric ( 10 ,
    // 2 )  default 0" becomes "NUMERIC(10,2) DEFAULT 0".
    QString result;
    bool pendingBlank = false;
    for (const QChar c : text.toUpper()) {
        if (c.isSpace()) {
            pendingBlank = true;
            continue;
        }
        const bool tight = c == u'(' || c == u')' || c == u',';
        // A closing bracket is not listed here, so a word after it keeps its separating blank.
        const bool afterTight = !result.isEmpty()
                                && (result.back() == u'(' || result.back() == u',');
        if (pendingBlank && !tight && !afterTight && !result.isEmpty())
            result += u' ';
        pendingBlank = false;
        result += c;
    }
    return result;
}

} // namespace

QStringList ProcedureHeaderLines(const QString& name, const ProcedureParameters& inputs,
                                 const ProcedureParameters& outputs, const NameFormatter& format)
{
    // An entry can itself contain a line break, so the size of this list is not the number of text
    // lines; ProcedureHeaderLineCount joins the entries and counts the breaks.
    QStringList lines{QStringLiteral("CREATE PROCEDURE ") + format(name)};
    if (!inputs.isEmpty()) {
        lines.first() += u'(';
        appendParameterLines(lines, inputs, format);
    }
    if (!outputs.isEmpty()) {
        lines << QStringLiteral("RETURNS (");
        appendParameterLines(lines, outputs, format);
    }
    // The "as" stands alone on the last header line, so the body starts on a line of its own.
    lines << QStringLiteral("as");
    return lines;
}

int ProcedureHeaderLineCount(const ProcedureParameters& inputs, const ProcedureParameters& outputs)
{
    // Two inputs and one output without trailing comments give 6: the CREATE line, two inputs,
    // "RETURNS (", one output and "as".
    return lineCountOf(ProcedureHeaderLines(QString(), inputs, outputs, anyName).join(u'\n'));
}

QString FullProcedureText(const QString& name, const ProcedureParameters& inputs, const ProcedureParameters& outputs,
                          const QString& body, const NameFormatter& format)
{
    // The body is appended as one more entry, so its first line comes directly after the counted
    // header lines. EditorErrorLine depends on this.
    return (ProcedureHeaderLines(name, inputs, outputs, format) << body).join(QLatin1Char('\n'));
}

int EditorErrorLine(int serverLine, int headerLineCount)
{
    return serverLine > headerLineCount ? serverLine - headerLineCount : 0;
}

std::optional<HeaderErrorPlace> HeaderErrorOf(int serverLine, const QString& name, const ProcedureParameters& inputs,
                                              const ProcedureParameters& outputs)
{
    using Group = HeaderErrorPlace::Group;
    // Line numbers that are not positive or that fall in the body have no place in the header.
    if (serverLine <= 0 || serverLine > ProcedureHeaderLineCount(inputs, outputs))
        return std::nullopt;
    if (serverLine == 1)
        return HeaderErrorPlace{Group::Header, -1, QStringLiteral("Error in procedure header: ") + name};
    // The parameters' lines follow the first line, the outputs after a "RETURNS (" line; a
    // parameter may take more than one line.
    int line = 1;
    auto find = [&](const ProcedureParameters& list, Group group, const QString& what) -> std::optional<HeaderErrorPlace> {
        QStringList lines;
        appendParameterLines(lines, list, anyName);
        for (int index = 0; index < lines.size(); ++index) {
            const int first = line + 1;
            line += lineCountOf(lines.at(index));
            if (serverLine >= first && serverLine <= line)
                return HeaderErrorPlace{group, index, what + list[index].name};
        }
        return std::nullopt;
    };
    if (auto place = find(inputs, Group::Input, QStringLiteral("Error in input parameter: ")))
        return place;
    ++line; // "RETURNS (" (or "as" without outputs)
    // The "RETURNS (" line and the "as" line belong to no parameter, so an error there gives no
    // place.
    return find(outputs, Group::Output, QStringLiteral("Error in output parameter: "));
}

QString HeaderErrorText(const HeaderErrorPlace& place, const QString& errorText)
{
    const QString rule(50, u'-');
    return rule + u'\n' + place.message + u'\n' + rule + u'\n' + errorText;
}

QString CreateToAlter(const QString& text)
{
    TokenReader reader(text);
    if (!isWord(reader.next()) || reader.lex().Token() != QLatin1String("CREATE"))
        return text;
    // The offsets are taken now because the next read moves the lexer on to the following token.
    const qint64 start = reader.lex().tokenStart();
    const qint64 end = reader.lex().tokenEnd();
    // CREATE OR ALTER already works on an existing procedure, so that text is returned unchanged.
    if (isWord(reader.next()) && reader.lex().Token() == QLatin1String("OR"))
        return text;
    QByteArray bytes = reader.bytes();
    // Just the bytes of the CREATE token are exchanged; comments in front of it and the rest of
    // the text stay as typed.
    bytes.replace(start, end - start, "ALTER");
    return QString::fromUtf8(bytes);
}

QString ProcedureNameOf(const QString& text)
{
    return StatementObjectNameOf(text, QLatin1String("PROCEDURE"));
}

QString StatementObjectNameOf(const QString& text, QLatin1String objectWord)
{
    TokenReader reader(text);
    // Text that is not such a statement gives an empty name.
    if (!readToName(reader, objectWord))
        return {};
    return reader.lex().TokenName();
}

int InputCountOf(const QString& text)
{
    TokenReader reader(text);
    if (!readToName(reader))
        return -1;
    TLexTokenKind kind = reader.next();
    // A name with no bracket after it declares no inputs, which is 0 and not the -1 of an
    // unreadable statement.
    if (kind != TLexTokenKind::Delimiter || reader.lex().TokenText() != QLatin1String("("))
        return 0;
    // In "(A INTEGER, B NUMERIC(10,2))" A opens the first item, the comma at depth 1 closes it and
    // B opens the second. The comma inside NUMERIC is at depth 2 and separates nothing, so the
    // count is 2.
    int depth = 1;
    int count = 0;
    bool inItem = false;
    while ((kind = reader.next()) != TLexTokenKind::End) {
        const QString token = reader.lex().TokenText();
        if (kind == TLexTokenKind::Delimiter && token == QLatin1String("(")) {
            ++depth;
        } else if (kind == TLexTokenKind::Delimiter && token == QLatin1String(")")) {
            if (--depth == 0)
                break;
        } else if (depth == 1 && kind == TLexTokenKind::Delimiter && token == QLatin1String(",")) {
            inItem = false;
            continue;
        }
        // The first token of an item counts it; its remaining tokens find inItem already set. An
        // empty pair of brackets therefore counts 0.
        if (!inItem) {
            inItem = true;
            ++count;
        }
    }
    return count;
}

std::optional<QString> BodyAfterAs(const QString& text)
{
    TokenReader reader(text);
    TLexTokenKind kind;
    while ((kind = reader.next()) != TLexTokenKind::End) {
        // An "as" inside a comment cannot match, since the reader skips comments. The statement
        // before AS is not checked, which lets this serve text that ParseProcedureHeader turns
        // down.
        if (kind == TLexTokenKind::Keyword && reader.lex().Token() == QLatin1String("AS"))
            return withoutBlankLeadingLines(QString::fromUtf8(reader.bytes().mid(reader.lex().tokenEnd())));
    }
    return std::nullopt;
}

namespace {

// Reads "( name declaration, ... )" after its opening bracket.
bool readParameterList(TokenReader& reader, ProcedureParameters& list)
{
    int depth = 1;
    qint64 itemStart = -1;
    ProcedureParameter current;
    // The declaration is cut from the source between the end of the name and the separator, so
    // defaults and character sets stay in it. A negative itemStart means no item is open, so "()"
    // adds nothing.
    auto finishItem = [&](qint64 end) {
        if (itemStart < 0)
            return;
        current.type = model::collapsedBlanks(QString::fromUtf8(reader.bytes().mid(itemStart, end - itemStart)));
        list << current;
        itemStart = -1;
    };
    for (TLexTokenKind kind; (kind = reader.next()) != TLexTokenKind::End;) {
        const QString token = reader.lex().TokenText();
        const bool delimiter = kind == TLexTokenKind::Delimiter;
        // The condition of the following branch also lowers the depth for a nested ")", so the
        // order of these branches matters. In "A NUMERIC(10,2), B DATE)" the bracket after 2
        // brings the depth from 2 to 1, the next comma ends A, and the last bracket reaches 0 and
        // ends B.
        if (delimiter && token == QLatin1String("(")) {
            ++depth;
        } else if (delimiter && token == QLatin1String(")") && --depth == 0) {
            finishItem(reader.lex().tokenStart());
            return true;
        } else if (delimiter && depth == 1 && token == QLatin1String(",")) {
            finishItem(reader.lex().tokenStart());
        } else if (depth == 1 && itemStart < 0) {
            // An item that does not open with a name fails the whole list, so the caller never
            // works with a partly understood header.
            if (!isName(kind, reader.lex()))
                return false;
            current = {reader.lex().TokenName(), {}};
            itemStart = reader.lex().tokenEnd();
        }
    }
    // The text ended before the closing bracket.
    return false;
}

} // namespace

std::optional<ProcedureHeader> ParseProcedureHeader(const QString& text)
{
    TokenReader reader(text);
    if (!readToName(reader))
        return std::nullopt;
    // Both lists are optional, but whatever follows the name must be exactly inputs, RETURNS with
    // outputs, and AS. Anything else gives nothing, and takeDefinition then falls back to
    // BodyAfterAs.
    ProcedureHeader header;
    TLexTokenKind kind = reader.next();
    if (kind == TLexTokenKind::Delimiter && reader.lex().TokenText() == QLatin1String("(")) {
        if (!readParameterList(reader, header.inputs))
            return std::nullopt;
        kind = reader.next();
    }
    if (isWord(kind) && reader.lex().Token() == QLatin1String("RETURNS")) {
        if (reader.next() != TLexTokenKind::Delimiter || reader.lex().TokenText() != QLatin1String("(")
            || !readParameterList(reader, header.outputs))
            return std::nullopt;
        kind = reader.next();
    }
    if (!isWord(kind) || reader.lex().Token() != QLatin1String("AS"))
        return std::nullopt;
    // The body starts right after the AS token, so a comment placed there remains part of it.
    header.body = withoutBlankLeadingLines(QString::fromUtf8(reader.bytes().mid(reader.lex().tokenEnd())));
    return header;
}

std::optional<ProcedureParameter> ParseParameterText(const QString& text, int dialect)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    TokenReader reader(trimmed);
    const TLexTokenKind kind = reader.next();
    const QString token = reader.lex().TokenText();
    const bool quoted = kind == TLexTokenKind::Other && token.size() > 1 && token.startsWith(u'"') && token.endsWith(u'"');
    // Keywords are refused as plain names here, unlike in isName. A quoted name needs dialect 3,
    // because in dialect 1 double quotes enclose a string.
    if (kind != TLexTokenKind::Identifier && !(dialect == 3 && quoted))
        return std::nullopt;
    const QString rest = QString::fromUtf8(reader.bytes().mid(reader.lex().tokenEnd()));
    // The type is whatever follows the name, in normalised form; it is empty when a name was given
    // alone.
    return ProcedureParameter{reader.lex().TokenName(), normalisedType(rest)};
}

QString ExecuteStatementText(const QString& name, int inputCount, bool hasOutputs, const NameFormatter& format)
{
    QString text = (hasOutputs ? QStringLiteral("select * from ") : QStringLiteral("execute procedure ")) + format(name);
    // For P with two inputs and outputs the text is "select * from P(?, ?)". A count of 0 or -1
    // leaves the brackets out. The markers are filled by position, in the order of the parameters.
    if (inputCount > 0) {
        QStringList markers;
        for (int i = 0; i < inputCount; ++i)
            markers << QStringLiteral("?");
        text += u'(' + markers.join(QStringLiteral(", ")) + u')';
    }
    return text;
}

QString ColumnTypeText(const QueryColumn& column, int dialect)
{
    using T = model::ServerType;
    model::ColumnType type;
    // The lowest bit of the server's type code flags a nullable column, so it is masked off: 497
    // is handled as 496.
    switch (column.sqlType & ~1) {
    case 448: type = {.type = T::VarChar, .byteLength = column.length}; break;
    case 452: type = {.type = T::Char, .byteLength = column.length}; break;
    case 480: type = {.type = T::Double, .scale = column.scale}; break;
    case 482: type = {.type = T::Float, .scale = column.scale}; break;
    case 496:
    // The two codes share one branch, and the length decides: 4 bytes give Integer, anything else
    // SmallInt.
    case 500: type = {.type = column.length == 4 ? T::Integer : T::SmallInt, .scale = column.scale}; break;
    case 510: type = {.type = T::Timestamp}; break;
    case 520: type = {.type = T::Blob, .subType = column.subType, .segmentSize = column.length}; break;
    case 560: type = {.type = T::Time}; break;
    // The same code becomes a Date in dialect 3 and a Timestamp otherwise, as dialect 1 dates
    // carry a time.
    case 570: type = {.type = dialect == 3 ? T::Date : T::Timestamp}; break;
    case 580: type = {.type = T::BigInt, .scale = column.scale}; break;
    case 32764: type = {.type = T::Boolean}; break;
    // A type code not listed above gives an empty text.
    default: return {};
    }
    return model::SqlTypeText(type, {.dialect = dialect});
}

QString ProcedureFromQueryText(const QList<QueryColumn>& columns, const QString& selectText, int dialect,
                               const NameFormatter& format)
{
    QStringList returns;
    QStringList into;
    // Both lists are built in column order because FOR SELECT fills its INTO variables by
    // position. An integer column ID adds "    ID INTEGER" to the outputs and "      :ID" to the
    // variables.
    for (const QueryColumn& column : columns) {
        const QString name = format(column.name);
        returns << QStringLiteral("    ") + name + u' ' + ColumnTypeText(column, dialect);
        into << QStringLiteral("      :") + name;
    }
    QString select;
    for (const QString& line : selectText.split(QLatin1Char('\n')))
        select += QStringLiteral("    ") + QString(line).remove(u'\r') + u'\n';
    // All four values go into a single arg() call, which replaces the markers in one pass. With
    // chained calls, a "%1" inside the query text would be taken for a marker.
    return QStringLiteral("CREATE PROCEDURE %1\nRETURNS (\n%2)\nAS\nBEGIN\n  FOR\n%3\n    INTO\n%4\n  DO\n  BEGIN\n"
                          "    SUSPEND;\n  END\nEND")
        .arg(format(QStringLiteral("New_Procedure")), returns.join(QStringLiteral(",\n")), select,
             into.join(QStringLiteral(",\n")));
}

QString DependantAlterText(const QString& extracted, bool isTrigger)
{
    // A trigger's CREATE token becomes CREATE OR ALTER, found by the lexer so that leading
    // comments are passed over. Text opening with another word is returned unchanged.
    if (isTrigger) {
        TokenReader reader(extracted);
        if (!isWord(reader.next()) || reader.lex().Token() != QLatin1String("CREATE"))
            return extracted;
        QByteArray bytes = reader.bytes();
        bytes.replace(reader.lex().tokenStart(), reader.lex().tokenEnd() - reader.lex().tokenStart(), "CREATE OR ALTER");
        return QString::fromUtf8(bytes);
    }
    QStringList lines = extracted.split(QLatin1Char('\n'));
    // split() returns at least one entry even for empty text, so first() is valid. The 7
    // characters replaced are "CREATE " with its blank: "CREATE PROCEDURE P" becomes "ALTER
    // PROCEDURE P". Later lines are not searched, so the word in the body is left alone.
    const qsizetype at = lines.first().indexOf(QLatin1String("CREATE "), 0, Qt::CaseInsensitive);
    if (at >= 0)
        lines.first().replace(at, 7, QStringLiteral("ALTER "));
    return lines.join(QLatin1Char('\n'));
}

} // namespace editors
