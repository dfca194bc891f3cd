#include "NumberForm.h"

#include <QLocale>

namespace kito {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The first character of a mark, or the fallback when the locale gives none.
QChar markOf(const QString& mark, QChar fallback)
{
    return mark.isEmpty() ? fallback : mark.front();
}

} // namespace

NumberForm NumberForm::current()
{
    return of(QLocale());
}

NumberForm NumberForm::of(const QLocale& locale)
{
    const QChar decimal = markOf(locale.decimalPoint(), QLatin1Char('.'));
    QChar group = markOf(locale.groupSeparator(), QLatin1Char(','));
    // A locale whose two marks were one would make every number ambiguous.
    if (group == decimal)
        group = decimal == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    return NumberForm(decimal, group);
}

NumberForm NumberForm::c()
{
    return NumberForm(QLatin1Char('.'), QLatin1Char(','));
}

NumberForm::NumberForm(QChar decimalMark, QChar groupMark) : m_decimal(decimalMark), m_group(groupMark) {}

QString NumberForm::fromC(const QString& text) const
{
    if (m_decimal == QLatin1Char('.') && m_group == QLatin1Char(','))
        return text;
    QString written = text;
    for (QChar& c : written) {
        if (c == QLatin1Char('.'))
            c = m_decimal;
        else if (c == QLatin1Char(','))
            c = m_group;
    }
    return written;
}

bool NumberForm::isGroupMark(QChar c) const
{
    if (c == m_group)
        return true;
    // Locales that group with a (narrow) no-break space are typed with any space.
    return m_group.isSpace() && (c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F));
}

std::optional<QString> NumberForm::toC(const QString& typed) const
{
    const QString text = typed.trimmed();
    qsizetype i = 0;
    QString result;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-') || text[i] == QChar(0x2212))) {
        if (text[i] != QLatin1Char('+'))
            result += QLatin1Char('-');
        ++i;
    }
    // The whole part: digits, grouped or not.
    qsizetype groupDigits = 0; // digits since the last grouping mark
    bool grouped = false;
    qsizetype wholeDigits = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isDigit(c)) {
            result += c;
            ++groupDigits;
            ++wholeDigits;
            continue;
        }
        if (!isGroupMark(c) || c == m_decimal)
            break;
        // A grouping mark stands between digits: after one to three of them first, three later.
        if (groupDigits == 0 || groupDigits > 3 || (grouped && groupDigits != 3))
            return std::nullopt;
        if (i + 1 >= text.size() || !isDigit(text[i + 1]))
            return std::nullopt;
        grouped = true;
        groupDigits = 0;
    }
    if (grouped && groupDigits != 3)
        return std::nullopt;
    qsizetype fractionDigits = 0;
    if (i < text.size() && text[i] == m_decimal) {
        result += QLatin1Char('.');
        for (++i; i < text.size() && isDigit(text[i]); ++i) {
            result += text[i];
            ++fractionDigits;
        }
    }
    if (wholeDigits == 0 && fractionDigits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        result += QLatin1Char('e');
        ++i;
        if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
            result += text[i];
            ++i;
        }
        qsizetype exponentDigits = 0;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            result += text[i];
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    return result;
}

QString NumberForm::example() const
{
    return fromC(QStringLiteral("1,234.5"));
}

} // namespace kito
