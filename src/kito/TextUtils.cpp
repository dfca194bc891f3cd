/*
 * Finds, counts, replaces and filters words and characters in texts. GetWordInfo and WordCount
 * both treat a word as a run of non-delimiters, and the range, index and replace routines are
 * built on the two, so a change of that rule must be made in both. Each word lookup scans again
 * from the start of the text. ReplaceWord alone changes the caller's text; the other routines
 * return their result.
 */
#include "TextUtils.h"

namespace kito {

double FilledPercent(const QString& text)
{
    if (text.isEmpty())
        return 0.0;
    const qsizetype blanks = text.count(QLatin1Char(' '));
    if (blanks == text.size())
        return 0.0;
    // Only the blank counts as unfilled: a text of 4 characters with 2 blanks gives 50, and a tab
    // counts as filled.
    return 100.0 - double(blanks) * 100.0 / double(text.size());
}

QString ReplaceChar(const QString& text, QChar oldChar, QChar newChar)
{
    QString result = text;
    return result.replace(oldChar, newChar);
}

QString ReplaceFirstText(const QString& text, const QString& pattern, const QString& newText)
{
    // indexOf finds an empty pattern at 0, which would put newText in front of the text.
    if (pattern.isEmpty())
        return text;
    // UpperCaseCyr maps one character to one, so positions stay valid in the original.
    const qsizetype at = UpperCaseCyr(text).indexOf(UpperCaseCyr(pattern));
    if (at < 0)
        return text;
    QString result = text;
    return result.replace(at, pattern.size(), newText);
}

QString ReplaceAllText(const QString& text, const QString& pattern, const QString& newText)
{
    if (pattern.isEmpty())
        return text;
    QString result = text;
    // Qt's case folding covers more letters than UpperCaseCyr, so this can match where
    // ReplaceFirstText does not, for example at accented Latin letters.
    return result.replace(pattern, newText, Qt::CaseInsensitive);
}

QString VisibleControlCharacters(QString text)
{
    constexpr char16_t Pictures = 0x2400;
    constexpr char16_t DeletePicture = 0x2421;
    for (QChar& character : text) {
        // The pictures follow the codes, so a tab (9) becomes U+2409; DEL lies outside that run
        // and has its own.
        if (character.unicode() < 0x20)
            character = QChar(char16_t(Pictures + character.unicode()));
        else if (character.unicode() == 0x7F)
            character = QChar(DeletePicture);
    }
    return text;
}

QString ReplicateChar(QChar c, int count)
{
    return count > 0 ? QString(count, c) : QString();
}

TWordInfo GetWordInfo(const QString& text, int n, const WordDelimiters& delimiters)
{
    const int length = int(text.size());
    int position = 1;
    int start = 0;
    int end = -1;
    // For n = 2 in "ab cd", split at blanks, the first pass ends with start 1 and end 2, the
    // second with 4 and 5. For n = 3 the skip runs off the text and leaves start 6 and end 5,
    // which marks a missing word.
    for (int i = 0; i < n; ++i) {
        while (position <= length && delimiters.contains(text.at(position - 1)))
            ++position;
        start = position;
        while (position <= length && !delimiters.contains(text.at(position - 1)))
            ++position;
        end = position - 1;
    }
    if (n <= 0 || end < start)
        return {};
    return {start, end, end - start + 1, text.mid(start - 1, end - start + 1)};
}

int WordCount(const QString& text, const WordDelimiters& delimiters)
{
    int count = 0;
    bool inWord = false;
    for (QChar c : text) {
        const bool delimiter = delimiters.contains(c);
        if (!delimiter && !inWord)
            ++count;
        inWord = !delimiter;
    }
    return count;
}

QString ExtractWordRange(const QString& text, int first, int last, const WordDelimiters& delimiters)
{
    // Checking the count first keeps missing words from adding empty entries and stray blanks to
    // the join.
    if (last < first || first < 1 || WordCount(text, delimiters) < last)
        return {};
    QStringList words;
    for (int n = first; n <= last; ++n)
        words << GetWordInfo(text, n, delimiters).Text;
    return words.join(QLatin1Char(' '));
}

int WordIndex(const QString& text, const QString& word, const WordDelimiters& delimiters)
{
    const int count = WordCount(text, delimiters);
    for (int n = 1; n <= count; ++n) {
        if (GetWordInfo(text, n, delimiters).Text == word)
            return n;
    }
    return 0;
}

bool ReplaceWord(QString& text, const QString& word, const QString& newText,
                 const WordDelimiters& delimiters)
{
    const int n = WordIndex(text, word, delimiters);
    if (n == 0)
        return false;
    const TWordInfo info = GetWordInfo(text, n, delimiters);
    // Start is 1-based while QString counts from 0.
    text.replace(info.Start - 1, info.Length, newText);
    return true;
}

QChar UpCaseCyr(QChar c)
{
    const char16_t code = c.unicode();
    // Both ranges lie 32 above their capitals. U+0451 is outside them and stays small.
    if ((code >= u'a' && code <= u'z') || (code >= u'\u0430' && code <= u'\u044F'))
        return QChar(char16_t(code - 32));
    return c;
}

QString UpperCaseCyr(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        c = UpCaseCyr(c);
    return result;
}

QString RemoveChars(const QString& text, const QString& characters)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (!characters.contains(c))
            result.append(c);
    }
    return result;
}

int IndexOfText(const QString& text, const QStringList& texts)
{
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (texts.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QString CopyFixedLen(const QString& text, int maxLength, int caseMode)
{
    // QString::left returns the whole text for a negative length, hence the floor of 0.
    const QString part = text.left(qMax(0, maxLength));
    switch (caseMode) {
    case 1: return part.toLower();
    case 2: return part.toUpper();
    default: return part;
    }
}

QString RemoveQuotes(const QString& text)
{
    if (text.isEmpty() || (text.front() != QLatin1Char('"') && text.front() != QLatin1Char('\'')))
        return text;
    // A lone quote is both first and last character and leaves nothing.
    return text.size() < 2 ? QString() : text.mid(1, text.size() - 2);
}

QString AddQuotes(const QString& text)
{
    QString inner = text;
    // So it's becomes 'it''s' once the outer quotes are added.
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

} // namespace kito
