/*
 * Guesses the settings of a text import from the file itself: encoding, separator, caption line,
 * column mapping, number symbols and date order. EncodingOfByteOrderMark looks at the first bytes,
 * and DetectSeparator reads sample records through ReadSampleRecords once per candidate. The other
 * functions work on records or captions already read, so they depend on the encoding and separator
 * used for that reading. The detectors that return an optional leave it empty when the sample
 * gives no clear answer, and the caller must then keep or ask for a setting.
 */
#include "TextImportDetection.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace data {

namespace {

constexpr int SeparatorSample = 20;

QString plainName(const QString& text)
{
    return text.trimmed().toUpper();
}

// The vote of one number's text on its decimal symbol: '.', ',' or none.
std::optional<QChar> decimalShown(const QString& text)
{
    // The text must start with a digit after its sign, so ".5", dates and words cast no vote. An
    // exponent is allowed but kept out of the mantissa examined below.
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d[\\d.,]*)(?:[eE][-+]?\\d+)?$"));
    const QRegularExpressionMatch match = number.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QString mantissa = match.captured(1);
    const qsizetype lastDot = mantissa.lastIndexOf(u'.');
    const qsizetype lastComma = mantissa.lastIndexOf(u',');
    if (lastDot >= 0 && lastComma >= 0) {
        // Both: the later one is the decimal symbol, when the other groups well before it.
        const QChar decimal = lastDot > lastComma ? QChar(u'.') : QChar(u',');
        const QChar group = decimal == u'.' ? QChar(u',') : QChar(u'.');
        const QString whole = mantissa.left(std::max(lastDot, lastComma));
        // "1,234.56" gives the whole part "1,234", groups of 1 and 3 digits, and so a vote for the
        // dot. A decimal symbol that also occurs in the whole part, as in "1.2,3.4", makes the
        // text no number.
        if (whole.contains(decimal))
            return std::nullopt;
        const QStringList groups = whole.split(group);
        for (qsizetype i = 0; i < groups.size(); ++i)
            if (groups[i].isEmpty() || groups[i].size() > 3 || (i > 0 && groups[i].size() != 3))
                return std::nullopt;
        return decimal;
    }
    const QChar mark = lastDot >= 0 ? QChar(u'.') : QChar(u',');
    if (lastDot < 0 && lastComma < 0)
        return std::nullopt;
    const QStringList parts = mantissa.split(mark);
    const QChar other = mark == u'.' ? QChar(u',') : QChar(u'.');
    if (parts.size() > 2) {
        // Several: grouping, when every group after the first has three digits.
        for (qsizetype i = 0; i < parts.size(); ++i)
            if (parts[i].isEmpty() || parts[i].size() > 3 || (i > 0 && parts[i].size() != 3))
                return std::nullopt;
        // The repeated mark is the grouping one, so the vote goes to the other: "1.234.567" speaks
        // for a decimal comma although it holds none.
        return other;
    }
    // One: a decimal symbol, unless it could group thousands ("1.234", "12,500").
    const QString& before = parts[0];
    const QString& after = parts[1];
    if (after.isEmpty())
        return std::nullopt;
    // Three digits after the mark are the doubtful case. "1234.567" still votes, since a first
    // group has at most 3 digits, and so does "0.125", since no grouped number starts with a lone
    // zero.
    if (after.size() != 3 || before.size() > 3 || before.isEmpty() || before == QLatin1String("0"))
        return mark;
    return std::nullopt;
}

} // namespace

std::optional<QString> EncodingOfByteOrderMark(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray start = file.read(4);
    // The four-byte marks first: UTF-32's little-endian one starts as UTF-16's does.
    if (start == QByteArray("\xFF\xFE\0\0", 4) || start == QByteArray("\0\0\xFE\xFF", 4))
        return QStringLiteral("UTF-32");
    if (start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16");
    if (start.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("UTF-8");
    return std::nullopt;
}

QList<QList<TextField>> ReadSampleRecords(const QString& fileName, const TBisASCIIFormats& formats, int count)
{
    QList<QList<TextField>> records;
    QFile file(fileName);
    if (!IsKnownEncoding(formats.Encoding) || !file.open(QIODevice::ReadOnly))
        return records;
    // The reader works on the open file, which is declared first and so outlives it. A file with
    // fewer records than `count` gives what it has.
    TextRecordReader reader(&file, formats.Encoding, TTextKind::tkDelimited, formats);
    while (records.size() < count && reader.next())
        records << reader.fields().fields;
    return records;
}

std::optional<QString> DetectSeparator(const QString& fileName, const TBisASCIIFormats& formats)
{
    // The order decides when several candidates fit, and the configured separator comes first.
    // With ";" ahead of ",", lines like "1,5;2,5" are split into two numbers, not three pieces,
    // unless the comma is the configured one.
    QStringList candidates{formats.FieldSeparator, QStringLiteral(";"), QStringLiteral(","), QStringLiteral("\t"),
                           QStringLiteral("|")};
    candidates.removeAll(QString());
    for (const QString& candidate : std::as_const(candidates)) {
        TBisASCIIFormats trial = formats;
        trial.FieldSeparator = candidate;
        const QList<QList<TextField>> records = ReadSampleRecords(fileName, trial, SeparatorSample);
        if (records.isEmpty())
            return std::nullopt;
        // One field per record would suit any separator that does not occur in the file, hence the
        // minimum of 2. All sampled records must agree with the first; a single uneven line rules
        // the candidate out.
        const qsizetype fields = records.front().size();
        if (fields >= 2 && std::all_of(records.begin(), records.end(), [fields](const QList<TextField>& record) {
                return record.size() == fields;
            }))
            return candidate;
    }
    return std::nullopt;
}

bool IsCaptionLine(const QList<TextField>& record, const QStringList& tableFields)
{
    QSet<QString> names;
    for (const QString& name : tableFields)
        names.insert(plainName(name));
    const qsizetype named = std::count_if(record.begin(), record.end(),
                                          [&](const TextField& field) { return names.contains(plainName(field.text)); });
    // At least half of the fields must be table fields: 2 of 4 pass, 1 of 3 does not. The first
    // condition turns down an empty record, for which 0 >= 0 would hold.
    return named >= 1 && 2 * named >= record.size();
}

QList<TBisFieldItem> MapByCaptions(const QList<TextField>& captions, const QList<TBisFieldItem>& fields)
{
    QList<TBisFieldItem> mapped = fields;
    for (TBisFieldItem& item : mapped) {
        // Columns count from 1, and 0 means that no caption matched; a mapping the item brought
        // along is dropped. Both loops stop at the first hit, so the leftmost of equal captions
        // wins. With captions "Id" and "ID", a field "ID" gets column 2, because the exact pass
        // runs over all captions first.
        item.Column = 0;
        // The exact name first, then the name in any case.
        for (int pass = 0; pass < 2 && item.Column == 0; ++pass)
            for (qsizetype i = 0; i < captions.size() && item.Column == 0; ++i)
                if (pass == 0 ? captions[i].text.trimmed() == item.Name : plainName(captions[i].text) == plainName(item.Name))
                    item.Column = int(i + 1);
    }
    return mapped;
}

std::optional<NumberSymbols> DetectNumberSymbols(const QList<QList<TextField>>& records)
{
    int dots = 0;
    int commas = 0;
    for (const QList<TextField>& record : records)
        for (const TextField& field : record)
            if (const auto decimal = decimalShown(field.text))
                ++(*decimal == u'.' ? dots : commas);
    // The votes must be unanimous: a single one for the other symbol leaves the question open,
    // however many stand against it.
    if (dots > 0 && commas == 0)
        return NumberSymbols{QStringLiteral("."), QStringLiteral(",")};
    if (commas > 0 && dots == 0)
        return NumberSymbols{QStringLiteral(","), QStringLiteral(".")};
    return std::nullopt;
}

std::optional<TDateOrder> DetectDateOrder(const QList<QList<TextField>>& records)
{
    // The \2 asks for the same separator twice. A date that starts with a four-digit year does not
    // match and casts no vote.
    static const QRegularExpression date(QStringLiteral("^(\\d{1,2})([-/ ])(\\d{1,2})\\2\\d{2,4}(?:[ T].*)?$"));
    bool dayFirst = false;
    bool monthFirst = false;
    for (const QList<TextField>& record : records)
        for (const TextField& field : record) {
            const QRegularExpressionMatch match = date.match(field.text.trimmed());
            if (!match.hasMatch())
                continue;
            // Only a number above 12 tells day from month: "25/03/2024" shows the day first,
            // "03/25/2024" the month, "03/04/2024" nothing. If both kinds occur, or neither, the
            // flags are equal and no order is returned.
            dayFirst = dayFirst || match.capturedView(1).toInt() > 12;
            monthFirst = monthFirst || match.capturedView(3).toInt() > 12;
        }
    if (dayFirst != monthFirst)
        return dayFirst ? TDateOrder::DMY : TDateOrder::MDY;
    return std::nullopt;
}

} // namespace data
