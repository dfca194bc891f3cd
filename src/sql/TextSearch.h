#pragma once
// Finding and replacing in an editor's text with the find settings (TSearchInfo): a literal or
// regular-expression pattern, case, whole words (both directions), forward from the selection
// or backward before it. A replacement is literal, except that with regular expressions \1 to
// \99 stand for the groups the match captured, as the search engine takes them. Pure functions
// over the text; any thread.
#include "shell/TSearchInfo.h"

#include <QRegularExpression>
#include <QString>

#include <optional>

namespace sql {

struct TextMatch {
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const TextMatch&) const = default;
};

// The pattern of the settings; an invalid regular expression gives an invalid pattern whose
// errorString() says why.
QRegularExpression SearchPattern(const shell::TSearchInfo& settings);
// A character that ends a word for "Whole words only": codes 1-47, 58-64, 91-96, 123-126.
bool IsSearchDelimiter(QChar c);
// The next match: forward from selectionEnd when continuing (else from the start), backward
// the last one before selectionStart when continuing (else the last of the text).
std::optional<TextMatch> FindInText(const QString& text, const QRegularExpression& pattern, int options,
                                    int direction, bool continueSearch, qsizetype selectionStart,
                                    qsizetype selectionEnd);
// "String '...' not found!"
QString NotFoundMessage(const QString& findText);
// What Replace says when it replaced `count` occurrences (none: the not-found message).
QString ReplacedMessage(const QString& findText, int count);
// The replacement of one match: with regular expressions \N (one or two digits, a group the
// pattern has) is the text the group captured; anything else stands as written.
QString ReplacementOf(const QRegularExpressionMatch& match, const QString& replacement, bool regular);
// The replacement of the match that starts at `start` and is `length` long in the text (the
// selected occurrence); the replacement as written when the pattern does not match there.
QString ReplacementAt(const QString& text, qsizetype start, qsizetype length, const shell::TSearchInfo& settings);
// Replaces every match from `from` on, each search continuing after the inserted text. Answers
// the count; the text changes in place. Built in one pass (linear in the text).
int ReplaceAllInText(QString& text, const shell::TSearchInfo& settings, qsizetype from = 0);

} // namespace sql
