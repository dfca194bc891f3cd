#pragma once
// Word-oriented text routines and character filters used all over the program.
// Positions are 1-based, as the callers count them. Word routines take their delimiter
// set as an argument; none of them keeps state between calls.
#include "kito/WordDelimiters.h"

#include <QString>
#include <QStringList>

namespace kito {

// One word of a text; all zero and empty when the word does not exist.
struct TWordInfo {
    int Start = 0;  // position of the first character
    int End = 0;    // position of the last character
    int Length = 0;
    QString Text;

    bool operator==(const TWordInfo&) const = default;
};

// 100 - blanks x 100 / length; 0 for an empty text and for a text of blanks only.
double FilledPercent(const QString& text);
QString ReplaceChar(const QString& text, QChar oldChar, QChar newChar);
// The first occurrence replaced, compared after UpperCaseCyr; unchanged when absent.
QString ReplaceFirstText(const QString& text, const QString& pattern, const QString& newText);
// Every occurrence replaced, ignoring case; the replacement is never searched again.
QString ReplaceAllText(const QString& text, const QString& pattern, const QString& newText);
QString ReplicateChar(QChar c, int count);
// Control characters (line breaks, tabs, NUL, DEL) as their Unicode pictures (U+2400...), so
// that a value shown in a row of text keeps to its row and shows what it holds.
QString VisibleControlCharacters(QString text);

// The n-th word (from 1): a maximal run of characters not in the delimiter set.
TWordInfo GetWordInfo(const QString& text, int n, const WordDelimiters& delimiters);
int WordCount(const QString& text, const WordDelimiters& delimiters);
// Words first..last joined by single blanks; empty when the range is wrong or too long.
QString ExtractWordRange(const QString& text, int first, int last, const WordDelimiters& delimiters);
// Number (from 1) of the first word equal to word (case-sensitive), 0 when absent.
int WordIndex(const QString& text, const QString& word, const WordDelimiters& delimiters);
// Replaces the first word equal to word, leaving the text around it as it was.
bool ReplaceWord(QString& text, const QString& word, const QString& newText,
                 const WordDelimiters& delimiters);

// 'a'..'z' and the Cyrillic small letters U+0430..U+044F to their capitals; others unchanged.
QChar UpCaseCyr(QChar c);
QString UpperCaseCyr(const QString& text);
QString RemoveChars(const QString& text, const QString& characters);
// Index of the first element equal to text ignoring case, -1 when none.
int IndexOfText(const QString& text, const QStringList& texts);
// The first maxLength characters; caseMode 1 lower-cases, 2 upper-cases.
QString CopyFixedLen(const QString& text, int maxLength, int caseMode);
// Without its first and last character when it starts with a double or single quote.
QString RemoveQuotes(const QString& text);
// A single-quoted SQL literal; inner single quotes are doubled. The same literal rule as the
// model's quoteLiteral, which this library sits below and cannot call.
QString AddQuotes(const QString& text);

} // namespace kito
