#include "ScriptLiteralInsert.h"

#include "fb/Numeric.h"
#include "fb/Timestamp.h"

#include <ibase.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sql {

namespace {

// Reads the text from the start; every method answers false, leaving the place undefined, when
// the text does not go on as asked.
class Reader {
public:
    explicit Reader(const QString& text) : m_text(text) {}

    qsizetype position() const { return m_pos; }
    QChar peek() const { return m_pos < m_text.size() ? m_text.at(m_pos) : QChar(); }
    bool atEnd()
    {
        skipBlanks();
        return m_pos == m_text.size();
    }
    // Blanks only: a comment leaves the statement to be sent as written.
    void skipBlanks()
    {
        while (m_pos < m_text.size()) {
            const char16_t c = m_text.at(m_pos).unicode();
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
                break;
            ++m_pos;
        }
    }
    bool symbol(char16_t c)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text.at(m_pos).unicode() == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // A keyword or unquoted name, upper-cased.
    QString word()
    {
        skipBlanks();
        const qsizetype start = m_pos;
        if (m_pos < m_text.size() && isLetter(m_text.at(m_pos).unicode())) {
            ++m_pos;
            while (m_pos < m_text.size() && isWordChar(m_text.at(m_pos).unicode()))
                ++m_pos;
        }
        return m_text.mid(start, m_pos - start).toUpper();
    }
    bool keyword(const char* expected)
    {
        const qsizetype start = m_pos;
        if (word() == QLatin1String(expected))
            return true;
        m_pos = start;
        return false;
    }
    // A name: unquoted or in double quotes.
    bool name()
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text.at(m_pos) == u'"') {
            for (++m_pos; m_pos < m_text.size(); ++m_pos) {
                if (m_text.at(m_pos) != u'"')
                    continue;
                if (m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == u'"') {
                    ++m_pos;
                    continue;
                }
                ++m_pos;
                return true;
            }
            return false;
        }
        return !word().isEmpty();
    }
    // A string literal of printable characters, line breaks and tabs, its quotes doubled; how
    // long it may be is decided against the connection it goes on.
    std::optional<QString> string()
    {
        skipBlanks();
        if (m_pos >= m_text.size() || m_text.at(m_pos) != u'\'')
            return std::nullopt;
        QString value;
        for (++m_pos; m_pos < m_text.size(); ++m_pos) {
            const char16_t c = m_text.at(m_pos).unicode();
            if (c == u'\'') {
                if (m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == u'\'') {
                    value += u'\'';
                    ++m_pos;
                    continue;
                }
                ++m_pos;
                return value;
            }
            // A character the script's set could not read stops the statement as written.
            if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0x7F || c == 0xFFFD)
                return std::nullopt;
            value += QChar(c);
        }
        return std::nullopt;
    }
    // Digits with at most one point and an exponent or none, not run into a name.
    QString number()
    {
        skipBlanks();
        const qsizetype start = m_pos;
        bool point = false;
        while (m_pos < m_text.size()) {
            const char16_t c = m_text.at(m_pos).unicode();
            if (c == u'.' && !point)
                point = true;
            else if (c < u'0' || c > u'9')
                break;
            ++m_pos;
        }
        if (m_pos > start && m_pos < m_text.size() && (m_text.at(m_pos) == u'e' || m_text.at(m_pos) == u'E')) {
            qsizetype at = m_pos + 1;
            if (at < m_text.size() && (m_text.at(at) == u'+' || m_text.at(at) == u'-'))
                ++at;
            const qsizetype digits = at;
            while (at < m_text.size() && m_text.at(at) >= u'0' && m_text.at(at) <= u'9')
                ++at;
            if (at > digits)
                m_pos = at;
        }
        if (m_pos < m_text.size() && isWordChar(m_text.at(m_pos).unicode())) {
            m_pos = start;
            return {};
        }
        return m_text.mid(start, m_pos - start);
    }

    static bool isLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
    static bool isWordChar(char16_t c)
    {
        return isLetter(c) || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$' || c == u'.';
    }

private:
    const QString& m_text;
    qsizetype m_pos = 0;
};

int digitCount(const QString& number)
{
    int digits = 0;
    for (const QChar c : number)
        if (c != u'.')
            ++digits;
    return digits;
}

// A number with an exponent is a DOUBLE PRECISION literal, which the server reads from its text:
// it is kept as that text, for the server to read it alike from a parameter, where its value is
// an ordinary double (no overflow, nothing lost below the smallest normal double).
std::optional<fb::ParameterValue> exponentValue(const QString& number, bool negative)
{
    bool ok = false;
    const double value = std::abs(number.toDouble(&ok));
    if (!ok || !(value == 0 || (value >= 1e-300 && value <= 1e300)))
        return std::nullopt;
    return fb::ParameterValue(negative ? u'-' + number : number);
}

// A number of the statement: a whole number is an INTEGER or BIGINT literal, one with a point an
// exact one whose scale is its digits after the point, as dialect 3 reads them.
std::optional<fb::ParameterValue> numberValue(const QString& number, bool negative)
{
    if (number.contains(u'e', Qt::CaseInsensitive))
        return exponentValue(number, negative);
    const int digits = digitCount(number);
    if (digits == 0 || digits > 18)
        return std::nullopt;
    const std::optional<fb::Numeric> value = fb::Numeric::fromString(number);
    if (!value)
        return std::nullopt;
    const qint64 signedValue = negative ? -value->value : value->value;
    if (value->scale == 0)
        return fb::ParameterValue(signedValue);
    return fb::ParameterValue(fb::Numeric{signedValue, value->scale});
}

bool readDigits(const QString& text, qsizetype& pos, int count, int& value)
{
    value = 0;
    for (int i = 0; i < count; ++i, ++pos) {
        if (pos >= text.size() || text.at(pos) < u'0' || text.at(pos) > u'9')
            return false;
        value = value * 10 + (text.at(pos).unicode() - u'0');
    }
    return true;
}

bool readDate(const QString& text, qsizetype& pos, QDate& date)
{
    int year = 0;
    int month = 0;
    int day = 0;
    if (!readDigits(text, pos, 4, year) || pos >= text.size() || text.at(pos++) != u'-'
        || !readDigits(text, pos, 2, month) || pos >= text.size() || text.at(pos++) != u'-'
        || !readDigits(text, pos, 2, day) || year < 1)
        return false;
    date = QDate(year, month, day);
    return date.isValid();
}

// HH:MM:SS with up to four digits of fractions, which count ten-thousandths.
bool readTime(const QString& text, qsizetype& pos, fb::TimeOfDay& time)
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (!readDigits(text, pos, 2, hour) || pos >= text.size() || text.at(pos++) != u':'
        || !readDigits(text, pos, 2, minute) || pos >= text.size() || text.at(pos++) != u':'
        || !readDigits(text, pos, 2, second) || hour > 23 || minute > 59 || second > 59)
        return false;
    int fractions = 0;
    if (pos < text.size() && text.at(pos) == u'.') {
        ++pos;
        int digits = 0;
        while (pos < text.size() && text.at(pos) >= u'0' && text.at(pos) <= u'9' && digits < 4) {
            fractions = fractions * 10 + (text.at(pos).unicode() - u'0');
            ++pos;
            ++digits;
        }
        if (digits == 0)
            return false;
        for (; digits < 4; ++digits)
            fractions *= 10;
    }
    time.fractions = quint32(((hour * 60 + minute) * 60 + second) * 10000 + fractions);
    return true;
}

std::optional<fb::ParameterValue> temporalValue(const QString& type, const QString& text)
{
    qsizetype pos = 0;
    fb::ParameterValue value;
    if (type == QLatin1String("DATE")) {
        QDate date;
        if (!readDate(text, pos, date))
            return std::nullopt;
        value = fb::ParameterValue(date);
    } else if (type == QLatin1String("TIME")) {
        fb::TimeOfDay time;
        if (!readTime(text, pos, time))
            return std::nullopt;
        value = fb::ParameterValue(time);
    } else {
        fb::Timestamp stamp;
        if (!readDate(text, pos, stamp.date) || pos >= text.size() || text.at(pos++) != u' '
            || !readTime(text, pos, stamp.time))
            return std::nullopt;
        value = fb::ParameterValue(stamp);
    }
    if (pos != text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<LiteralInsert> ReadLiteralInsert(const QString& text)
{
    Reader reader(text);
    if (!reader.keyword("INSERT") || !reader.keyword("INTO") || !reader.name())
        return std::nullopt;
    if (reader.symbol(u'(')) {
        do {
            if (!reader.name())
                return std::nullopt;
        } while (reader.symbol(u','));
        if (!reader.symbol(u')'))
            return std::nullopt;
    }
    if (!reader.keyword("VALUES") || !reader.symbol(u'('))
        return std::nullopt;
    LiteralInsert insert;
    qsizetype copied = 0;
    do {
        reader.skipBlanks();
        const qsizetype start = reader.position();
        std::optional<fb::ParameterValue> value;
        LiteralInsert::Kind kind = LiteralInsert::Number;
        if (reader.peek() == u'\'') {
            const std::optional<QString> string = reader.string();
            if (!string)
                return std::nullopt;
            value = fb::ParameterValue(*string);
            kind = LiteralInsert::Text;
        } else if (reader.symbol(u'-')) {
            value = numberValue(reader.number(), true);
        } else if (const QString number = reader.number(); !number.isEmpty()) {
            value = numberValue(number, false);
        } else {
            const QString word = reader.word();
            if (word == QLatin1String("NULL")) {
                value = fb::ParameterValue();
                kind = LiteralInsert::Null;
            } else if (word == QLatin1String("TRUE") || word == QLatin1String("FALSE")) {
                value = fb::ParameterValue(word == QLatin1String("TRUE"));
                kind = LiteralInsert::Boolean;
            } else if (word == QLatin1String("DATE") || word == QLatin1String("TIME")
                       || word == QLatin1String("TIMESTAMP")) {
                if (const std::optional<QString> string = reader.string())
                    value = temporalValue(word, *string);
                kind = LiteralInsert::Temporal;
            }
        }
        if (!value)
            return std::nullopt;
        insert.shape += QStringView(text).mid(copied, start - copied);
        insert.shape += u'?';
        copied = reader.position();
        insert.values.append(*value);
        insert.kinds.append(kind);
    } while (reader.symbol(u','));
    if (!reader.symbol(u')') || !reader.atEnd())
        return std::nullopt;
    insert.shape += QStringView(text).mid(copied);
    return insert;
}

namespace {

// The most bytes a character of the set takes, by the set's id: the declared length of a text
// parameter is in bytes.
int maxBytesPerCharacter(int charsetId)
{
    switch (charsetId) {
    case 4: // UTF8
    case 69: // GB18030
        return 4;
    case 3: // UNICODE_FSS
        return 3;
    case 5: case 6: case 44: case 56: case 57: case 67: case 68:
        return 2;
    default:
        return 1;
    }
}

// The characters a CHAR or VARCHAR parameter takes.
qsizetype textCharacters(const fb::ColumnInfo& parameter)
{
    return parameter.length / maxBytesPerCharacter(parameter.subType & 0xFF);
}

// The exact number at the scale of a scaled-integer parameter, rounded half away from zero as
// the server rounds; nothing when it leaves the parameter's range.
bool fitsScaledInteger(qint64 value, int scale, const fb::ColumnInfo& parameter)
{
    __int128 scaled = value;
    for (int s = scale; s > parameter.scale; --s) {
        scaled *= 10;
        if (scaled > std::numeric_limits<qint64>::max() || scaled < std::numeric_limits<qint64>::min())
            return false;
    }
    if (scale < parameter.scale) {
        __int128 divisor = 1;
        for (int s = scale; s < parameter.scale; ++s)
            divisor *= 10;
        const __int128 rest = scaled % divisor;
        scaled /= divisor;
        if (rest * 2 >= divisor)
            ++scaled;
        else if (rest * 2 <= -divisor)
            --scaled;
    }
    const __int128 limit = parameter.sqlType == SQL_SHORT ? 32767
                           : parameter.sqlType == SQL_LONG ? 2147483647
                                                           : __int128(std::numeric_limits<qint64>::max());
    return scaled <= limit && scaled >= -limit - 1;
}

// The number as the server writes it into text: its digits, the point and the sign.
qsizetype numberTextLength(qint64 value, int scale)
{
    qsizetype digits = QString::number(value).size() - (value < 0 ? 1 : 0);
    if (scale < 0)
        digits = std::max<qsizetype>(digits, -scale + 1) + 1;
    return digits + (value < 0 ? 1 : 0);
}

} // namespace

bool LiteralFitsParameter(const fb::ParameterValue& value, LiteralInsert::Kind kind, const fb::ColumnInfo& parameter,
                          const LiteralConnection& connection)
{
    const int type = parameter.sqlType & ~1;
    const bool text = type == SQL_TEXT || type == SQL_VARYING;
    const fb::ParameterValue::Storage& stored = value.storage();
    switch (kind) {
    case LiteralInsert::Null:
        return true;
    case LiteralInsert::Boolean:
        return type == SQL_BOOLEAN;
    case LiteralInsert::Temporal:
        // A date or time converted to text, or to another of its kind, is written in the
        // server's older form: only its own kind reads it as the literal.
        return (type == SQL_TYPE_DATE && std::holds_alternative<QDate>(stored))
               || (type == SQL_TYPE_TIME && std::holds_alternative<fb::TimeOfDay>(stored))
               || (type == SQL_TIMESTAMP && std::holds_alternative<fb::Timestamp>(stored));
    case LiteralInsert::Text: {
        // A text the column would refuse or convert is sent as written: the server's error
        // over a parameter is not the one over the literal.
        const QString* string = std::get_if<QString>(&stored);
        if (!string)
            return false;
        const bool ascii = std::all_of(string->cbegin(), string->cend(), [](QChar c) { return c.unicode() < 0x80; });
        // Without a set of its own a parameter's text would be read in its column's set.
        if (!ascii && connection.codec.isNone())
            return false;
        const std::optional<QByteArray> bytes = ascii ? std::optional<QByteArray>() : connection.codec.tryEncode(*string);
        if (!ascii && !bytes)
            return false;
        const qsizetype byteCount = ascii ? string->size() : bytes->size();
        const bool longer = string->size() > connection.longestLiteral;
        if (longer && !connection.takesLongerLiterals)
            return false;
        // A text BLOB gets the literal's bytes as they are: only where no set converts them.
        if (type == SQL_BLOB)
            return longer && ascii && parameter.subType == 1;
        // A date or time column reads the text by the conversion that reads the literal, which
        // the server makes while it prepares the statement, and tells its failures otherwise:
        // only a text of the plain form, which the conversion takes, goes there.
        if (type == SQL_TYPE_DATE || type == SQL_TIMESTAMP || type == SQL_TYPE_TIME)
            return ascii && (type == SQL_TYPE_DATE     ? temporalValue(QStringLiteral("DATE"), *string).has_value()
                             : type == SQL_TYPE_TIME ? temporalValue(QStringLiteral("TIME"), *string).has_value()
                                                     : temporalValue(QStringLiteral("DATE"), *string).has_value()
                                                           || temporalValue(QStringLiteral("TIMESTAMP"), *string).has_value());
        if (!text)
            return false;
        if (byteCount > 32767)
            return false;
        const int charset = parameter.subType & 0xFF;
        return string->size() <= textCharacters(parameter) && (charset > 1 || byteCount <= parameter.length);
    }
    case LiteralInsert::Number: {
        if (const QString* exponent = std::get_if<QString>(&stored)) {
            // The server reads the text as it reads the literal, into a double.
            if (type == SQL_DOUBLE || type == SQL_D_FLOAT)
                return parameter.scale == 0;
            const double magnitude = std::abs(exponent->toDouble());
            return type == SQL_FLOAT && parameter.scale == 0 && magnitude <= 3.4e38 && (magnitude == 0 || magnitude >= 1.2e-38);
        }
        const fb::Numeric number = std::holds_alternative<fb::Numeric>(stored) ? std::get<fb::Numeric>(stored)
                                   : std::holds_alternative<qint64>(stored) ? fb::Numeric{std::get<qint64>(stored), 0}
                                                                            : fb::Numeric{0, 1};
        if (number.scale > 0)
            return false;
        // Dialect 1 reads a number beyond 32 bits as a double.
        if (connection.dialect != 3
            && (number.value > std::numeric_limits<qint32>::max() || number.value < std::numeric_limits<qint32>::min()))
            return false;
        if (type == SQL_FLOAT || type == SQL_DOUBLE || type == SQL_D_FLOAT)
            return true;
        if (type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64)
            return fitsScaledInteger(number.value, number.scale, parameter);
        if (text)
            return !parameter.isBinaryText() && numberTextLength(number.value, number.scale) <= textCharacters(parameter);
        return false;
    }
    }
    return false;
}

} // namespace sql
