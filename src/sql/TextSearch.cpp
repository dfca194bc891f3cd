/*
 * Searches a text with one compiled pattern and builds replacement texts from its matches.
 * SearchPattern turns the settings into the expression that FindInText, ReplacementAt and
 * ReplaceAllInText work with. Whole-word checks are made on the matches afterwards, against the
 * full text, and are skipped for regular expressions. Empty matches are passed over when finding
 * and when replacing all, so neither reports an occurrence of length zero.
 */
#include "TextSearch.h"

namespace sql {

using shell::TSearchInfo;

// Underscore (95) and dollar (36) fall inside the ranges, so "total" in "total_sum" counts as a
// whole word. Code 0, code 127 and everything above it are word characters here.
bool IsSearchDelimiter(QChar c)
{
    const ushort code = c.unicode();
    return (code >= 1 && code <= 47) || (code >= 58 && code <= 64) || (code >= 91 && code <= 96)
           || (code >= 123 && code <= 126);
}

QRegularExpression SearchPattern(const TSearchInfo& settings)
{
    const bool regular = settings.options & TSearchInfo::RegularExpressions;
    // A literal search text is escaped, so "a.b" finds only those three characters and not "axb".
    QRegularExpression pattern(regular ? settings.findText : QRegularExpression::escape(settings.findText));
    if (!(settings.options & TSearchInfo::CaseSensitive))
        pattern.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Both neighbours must be delimiters or the text's edge. The caller passes a range that lies
// inside the text.
bool wholeWord(const QString& text, qsizetype start, qsizetype length)
{
    if (start > 0 && !IsSearchDelimiter(text.at(start - 1)))
        return false;
    const qsizetype end = start + length;
    return end >= text.size() || IsSearchDelimiter(text.at(end));
}

} // namespace

std::optional<TextMatch> FindInText(const QString& text, const QRegularExpression& pattern, int options,
                                    int direction, bool continueSearch, qsizetype selectionStart,
                                    qsizetype selectionEnd)
{
    if (!pattern.isValid())
        return std::nullopt;
    const bool whole = (options & TSearchInfo::WholeWords) && !(options & TSearchInfo::RegularExpressions);
    if (direction == 1) {
        // Backward: the last acceptable match that ends before the selection.
        const qsizetype limit = continueSearch ? qBound<qsizetype>(0, selectionStart, text.size()) : text.size();
        const QString subject = text.left(limit);
        // The iterator only runs forward, so the scan goes through the matches and keeps the
        // latest acceptable one.
        std::optional<TextMatch> last;
        auto it = pattern.globalMatch(subject);
        while (it.hasNext()) {
            const auto match = it.next();
            if (match.capturedLength() == 0)
                continue;
            // Whole words look at the full text: a match at the cut is not a word end by itself.
            if (!whole || wholeWord(text, match.capturedStart(), match.capturedLength()))
                last = TextMatch{match.capturedStart(), match.capturedLength()};
        }
        return last;
    }
    // Starting at the selection end steps over the occurrence found last time; a stale position
    // beyond the text is clamped to its end.
    qsizetype from = continueSearch ? qBound<qsizetype>(0, selectionEnd, text.size()) : 0;
    auto it = pattern.globalMatch(text, from);
    while (it.hasNext()) {
        const auto match = it.next();
        if (match.capturedLength() == 0)
            continue;
        if (!whole || wholeWord(text, match.capturedStart(), match.capturedLength()))
            return TextMatch{match.capturedStart(), match.capturedLength()};
    }
    return std::nullopt;
}

QString NotFoundMessage(const QString& findText)
{
    return QStringLiteral("String '") + findText + QStringLiteral("' not found!");
}

QString ReplacedMessage(const QString& findText, int count)
{
    if (count <= 0)
        return NotFoundMessage(findText);
    // The count goes in first, so a "%1" inside the search text is left as it is.
    return QStringLiteral("%1 occurrence(s) of '%2' replaced.").arg(count).arg(findText);
}

// With three groups, "\12" is read as group 1 followed by a plain "2", because 12 exceeds the
// group count; with twelve groups it is group 12.
QString ReplacementOf(const QRegularExpressionMatch& match, const QString& replacement, bool regular)
{
    if (!regular || !replacement.contains(u'\\'))
        return replacement;
    const int groups = match.regularExpression().captureCount();
    QString out;
    out.reserve(replacement.size());
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement.at(i);
        if (c != u'\\' || i + 1 >= replacement.size() || !isAsciiDigit(replacement.at(i + 1))) {
            out += c;
            continue;
        }
        // Two digits when they name a group, else one; a group the pattern lacks stays as written.
        int group = replacement.at(i + 1).digitValue();
        qsizetype digits = 1;
        if (i + 2 < replacement.size() && isAsciiDigit(replacement.at(i + 2))) {
            const int two = group * 10 + replacement.at(i + 2).digitValue();
            if (two <= groups) {
                group = two;
                digits = 2;
            }
        }
        // "\0" ends up here too; only the backslash is copied now, and the digits follow as
        // ordinary characters in the next rounds.
        if (group < 1 || group > groups) {
            out += c;
            continue;
        }
        out += match.captured(group);
        i += digits;
    }
    return out;
}

QString ReplacementAt(const QString& text, qsizetype start, qsizetype length, const TSearchInfo& settings)
{
    const bool regular = settings.options & TSearchInfo::RegularExpressions;
    if (!regular)
        return settings.replaceText;
    const QRegularExpression pattern = SearchPattern(settings);
    // Matching in the whole text at a fixed offset lets lookbehinds and anchors see the real
    // surroundings, which matching the selected piece alone would not.
    const QRegularExpressionMatch match =
        pattern.match(text, start, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (!match.hasMatch() || match.capturedLength() != length)
        return settings.replaceText;
    return ReplacementOf(match, settings.replaceText, regular);
}

int ReplaceAllInText(QString& text, const TSearchInfo& settings, qsizetype from)
{
    if (settings.findText.isEmpty())
        return 0;
    const QRegularExpression pattern = SearchPattern(settings);
    if (!pattern.isValid())
        return 0;
    const bool regular = settings.options & TSearchInfo::RegularExpressions;
    const bool whole = (settings.options & TSearchInfo::WholeWords) && !regular;
    from = qBound<qsizetype>(0, from, text.size());
    QString out;
    out.reserve(text.size());
    out += QStringView(text).left(from);
    // End of the part of the old text already carried over. A skipped match does not move it, so
    // that match is copied unchanged with the next gap.
    qsizetype copied = from;
    int count = 0;
    // One pass: the matches do not overlap, so each next one starts after the replaced text.
    auto it = pattern.globalMatch(text, from);
    while (it.hasNext()) {
        const auto match = it.next();
        if (match.capturedLength() == 0 || (whole && !wholeWord(text, match.capturedStart(), match.capturedLength())))
            continue;
        out += QStringView(text).mid(copied, match.capturedStart() - copied);
        out += ReplacementOf(match, settings.replaceText, regular);
        copied = match.capturedEnd();
        ++count;
    }
    out += QStringView(text).mid(copied);
    // The text is replaced only after the loop, since the match positions refer to the old one.
    text = std::move(out);
    return count;
}

} // namespace sql
