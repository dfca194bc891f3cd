/*
 * Applies display masks to finished texts and steers typing in date and time boxes. The EditMask
 * constructor derives the pattern, the blank text and the literal characters once; the key,
 * selection and caret methods only read them. The text and caret belong to the caller, who passes
 * them in and applies the answer.
 */
#include "EditMask.h"

#include <QStringList>

namespace kito {

namespace {

// Case counts: "M" is a month position and "m" a minute position, while a capital "H" would be a
// literal.
const QString Placeholders = QStringLiteral("0Madhmsyz");

// Accepts ASCII digits only, unlike QChar::isDigit, so acceptsKey can narrow a digit to char
// without loss.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool takes(QChar maskChar, QChar c)
{
    switch (maskChar.unicode()) {
    case '0':
    case '9': return isDigit(c);
    case '#': return isDigit(c) || c == QLatin1Char('+') || c == QLatin1Char('-');
    case 'L':
    case 'l': return c.isLetter();
    case 'A':
    case 'a': return c.isLetterOrNumber();
    default: return true;  // 'C', 'c'
    }
}

} // namespace

// Walks the pattern while next marks the place in the value. With "(000) 000;0;_" the value
// "12345" becomes "(123) 45_": the literals are inserted and the unfilled place shows the blank.
QString FormatMaskText(const QString& editMask, const QString& value)
{
    const QStringList fields = editMask.split(QLatin1Char(';'));
    const QString pattern = fields.value(0);
    const bool textHoldsLiterals = fields.size() < 2 || fields.at(1).trimmed() != QLatin1String("0");
    const QChar blank = fields.size() >= 3 && !fields.at(2).isEmpty() ? fields.at(2).at(0) : QLatin1Char(' ');
    if (pattern.isEmpty())
        return value;
    QString result;
    qsizetype next = 0;
    int caseMode = 0;  // 1 upper, 2 lower
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar m = pattern.at(i);
        // Tested before the single signs, which would otherwise read the pair as lower case
        // followed by upper case.
        if (m == QLatin1Char('<') && i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('>')) {
            caseMode = 0;
            ++i;
            continue;
        }
        if (m == QLatin1Char('>') || m == QLatin1Char('<')) {
            caseMode = m == QLatin1Char('>') ? 1 : 2;
            continue;
        }
        if (m == QLatin1Char('!'))
            continue;
        // A backslash at the very end has nothing to escape and is written as a literal itself.
        const bool escaped = m == QLatin1Char('\\') && i + 1 < pattern.size();
        const QChar literal = escaped ? pattern.at(++i) : (m == QLatin1Char('_') ? QLatin1Char(' ') : m);
        if (escaped || !QStringLiteral("09#LlAaCc").contains(m)) {
            result += literal;
            // The value's character is skipped without being compared to the literal, so "1234"
            // under "00-00" loses its "3".
            if (textHoldsLiterals && next < value.size())
                ++next;
            continue;
        }
        QChar c = blank;
        if (next < value.size()) {
            const QChar typed = value.at(next++);
            // A character that does not fit is used up and shown as a blank, which keeps the later
            // ones in their places. A space is kept even when the blank is another character.
            c = takes(m, typed) || typed == QLatin1Char(' ') ? typed : blank;
        }
        result += caseMode == 1 ? c.toUpper() : (caseMode == 2 ? c.toLower() : c);
    }
    return result;
}

// The suffix is cut off first, so that its letters are not taken for placeholders. "hh:mm am/pm"
// with "_" leaves the pattern "hh:mm " and the blank text "__:__ __".
EditMask::EditMask(const QString& mask, QChar blankChar, const QString& amText, const QString& pmText)
    : m_mask(mask), m_blank(blankChar)
{
    m_pattern = mask;
    if (mask.endsWith(QLatin1String("am/pm"))) {
        m_amPmKind = 1;
        m_pattern.chop(5);
    } else if (mask.endsWith(QLatin1String("a/p"))) {
        m_amPmKind = 2;
        m_pattern.chop(3);
    } else if (mask.endsWith(QLatin1String("ampm"))) {
        m_amPmKind = 3;
        m_pattern.chop(4);
    }
    for (QChar c : m_pattern)
        m_blankText += Placeholders.contains(c) ? m_blank : c;
    if (m_amPmKind == 1)
        m_blankText += QString(2, m_blank);
    else if (m_amPmKind == 2)
        m_blankText += m_blank;
    else if (m_amPmKind == 3)
        m_blankText += QString(amText.size(), m_blank);
    // Literals are remembered as characters, not positions, so the caret and selection methods can
    // test the text without consulting the pattern.
    for (QChar c : mask) {
        if (!Placeholders.contains(c) && !m_literals.contains(c))
            m_literals += c;
    }
    if (m_amPmKind != 0)
        m_literals += QLatin1Char('p');
    if (m_amPmKind == 3)
        m_literals += amText + pmText;
}

// Outside the pattern, the am/pm suffix included, the answer is a null character, which matches
// none of the position rules.
QChar EditMask::maskCharAt(int position) const
{
    return position >= 0 && position < m_pattern.size() ? m_pattern.at(position) : QChar();
}

// The am/pm places are counted from the end of the blank text: in "__:__ __", of length 8, caret 6
// takes A or P and caret 7 takes M. Other places are judged by the mask character there, its right
// neighbour and the character typed before.
bool EditMask::acceptsKey(const QString& text, int caret, QChar key, TValueKind kind) const
{
    const int length = int(m_blankText.size());
    const bool timeKind = kind == TValueKind::vkDate || kind == TValueKind::vkTime || kind == TValueKind::vkDateTime;
    const auto oneOf = [key, this](const char* allowed) {
        return key == m_blank || QString::fromLatin1(allowed).contains(key);
    };
    if (m_amPmKind == 1 && timeKind && length - caret == 2)
        return oneOf("APap");
    if (m_amPmKind == 1 && timeKind && length - caret <= 1)
        return oneOf("Mm");
    if (m_amPmKind == 2 && length - caret <= 1)
        return oneOf("APap");
    const QChar c = maskCharAt(caret);
    if (c == QLatin1Char('0') && !isDigit(key) && key != m_blank)
        return false;
    if (!isDigit(key) && key != m_blank)
        return true;
    if (key == m_blank)
        return true;  // a blank is accepted wherever digits are
    // Only digits get this far. An equal right neighbour marks the first digit of a pair; for the
    // second digit, t holds the first.
    const QChar n = maskCharAt(caret + 1);
    const QChar t = caret > 0 && caret - 1 < text.size() ? text.at(caret - 1) : QChar();
    const char digit = char(key.unicode());
    if (c == QLatin1Char('h') && n == QLatin1Char('h'))
        return digit <= (m_amPmKind != 0 ? '1' : '2');
    // Second hour digit: after "2" at most 3, for hours up to 23; with am/pm, after "1" at most 2,
    // for hours up to 12.
    if (c == QLatin1Char('h')) {
        if (m_amPmKind == 0 && t == QLatin1Char('2'))
            return digit <= '3';
        if (m_amPmKind != 0 && t == QLatin1Char('1'))
            return digit <= '2';
        return true;
    }
    // Only the first digit needs a limit, since any second digit keeps the value within 59.
    if ((c == QLatin1Char('m') && n == QLatin1Char('m')) || (c == QLatin1Char('s') && n == QLatin1Char('s')))
        return digit <= '5';
    if (c == QLatin1Char('d') && n == QLatin1Char('d'))
        return digit <= '3';
    if (c == QLatin1Char('d') && t == QLatin1Char('3'))
        return digit <= '1';
    if (c == QLatin1Char('M') && n == QLatin1Char('M'))
        return digit <= '1';
    if (c == QLatin1Char('M') && t == QLatin1Char('1'))
        return digit <= '2';
    return true;
}

// Replaces characters in place, so the text keeps its length and its match with the mask; a
// selection running past the end is cut short.
QString EditMask::blankSelection(const QString& text, int start, int length) const
{
    QString result = text;
    for (int i = start; i < start + length && i < result.size(); ++i) {
        if (!isLiteral(result.at(i)))
            result[i] = m_blank;
    }
    return result;
}

// In "12:34" caret 3 goes to 1, because the colon at index 2 is stepped over. Just one literal is
// skipped per move.
int EditMask::caretAfterLeft(const QString& text, int caret) const
{
    int position = caret - 1;
    if (caret - 1 >= 0 && caret - 1 < text.size() && isLiteral(text.at(caret - 1)))
        --position;
    return qMax(0, position);
}

int EditMask::caretAfterRight(const QString& text, int caret) const
{
    int position = caret + 1;
    if (caret + 1 < text.size() && isLiteral(text.at(caret + 1)))
        ++position;
    return qMin(int(text.size()), position);
}

// In "12:34" caret 2 moves past the colon to 3, and caret 5 falls back to 4, the last character.
// The end check comes second because stepping over a closing literal can itself reach the end.
int EditMask::caretAfterKey(const QString& text, int caret) const
{
    int position = caret;
    if (position < text.size() && isLiteral(text.at(position)))
        ++position;
    if (position >= text.size() && !text.isEmpty())
        position = int(text.size()) - 1;
    return position;
}

} // namespace kito
