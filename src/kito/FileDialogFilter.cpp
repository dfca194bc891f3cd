/*
 * Converts dialog filters between the library's form, split at "|", and the dialog's name filters,
 * and maps between 1-based filter indexes and list entries. The index functions work on a list
 * such as ConvertFileFilter returns.
 */
#include "FileDialogFilter.h"

#include <QRegularExpression>

namespace kito {

namespace {

// Keeps the first of equal patterns, in order: "*.*;*.txt;*" becomes "* *.txt". An empty list
// means every file.
QString convertPatterns(const QString& patterns)
{
    QStringList result;
    for (QString pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        pattern = pattern.trimmed();
        if (pattern == QLatin1String("*.*"))
            pattern = QStringLiteral("*");
        if (!pattern.isEmpty() && !result.contains(pattern))
            result << pattern;
    }
    return result.isEmpty() ? QStringLiteral("*") : result.join(QLatin1Char(' '));
}

} // namespace

QStringList ConvertFileFilter(const QString& filter)
{
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Captions sit at even positions, patterns after them. A last caption without patterns matches
    // everything: "Text|*.txt|All" gives "Text (*.txt)" and "All (*)".
    for (int i = 0; i < parts.size(); i += 2) {
        QString caption = parts[i].trimmed();
        const QString rawPatterns = i + 1 < parts.size() ? parts[i + 1] : QString();
        // Drops the empty part that a closing "|" leaves behind.
        if (caption.isEmpty() && rawPatterns.trimmed().isEmpty())
            continue;
        const QString patterns = convertPatterns(rawPatterns);
        // The dialog reads the patterns from the last bracket of the line, so the caption's
        // own bracket (often the old patterns) makes way for the converted one.
        caption.remove(trailingPatterns);
        if (caption.isEmpty())
            caption = patterns;
        // The two-argument form fills both places in one pass, so a "%2" inside a caption stays as
        // it is.
        result << QStringLiteral("%1 (%2)").arg(caption, patterns);
    }
    return result;
}

QString FileFilterOfNameFilters(const QString& nameFilters)
{
    static const QRegularExpression patterns(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    QStringList parts;
    for (const QString& line : nameFilters.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
        const QString caption = line.trimmed();
        if (caption.isEmpty())
            continue;
        const QRegularExpressionMatch match = patterns.match(caption);
        // A line without a bracket is a pattern list of its own ("*.txt *.log").
        const QString list = match.hasMatch() ? match.captured(1) : caption;
        // The caption keeps its bracket; ConvertFileFilter removes it again, so a round trip does
        // not double it.
        parts << caption << list.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(';'));
    }
    return parts.join(QLatin1Char('|'));
}

QString FileFilterAt(const QStringList& filters, int filterIndex)
{
    if (filters.isEmpty())
        return {};
    return filterIndex >= 1 && filterIndex <= filters.size() ? filters[filterIndex - 1] : filters.first();
}

int FileFilterIndexOf(const QStringList& filters, const QString& chosen, int fallback)
{
    const int at = filters.indexOf(chosen);
    return at < 0 ? fallback : at + 1;
}

} // namespace kito
