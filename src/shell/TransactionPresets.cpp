/*
 * Turns a preset's number into transaction parameter lines, filters such lines by parameter name,
 * and converts between a text and its lines. A typed text goes through TPBTextLines, then
 * FilterTPBLines, then TPBLinesText. A small parser for font sizes stands apart from these.
 */
#include "TransactionPresets.h"

#include <QRegularExpression>
#include <QSet>

namespace shell {

QStringList TransactionKindCaptions()
{
    return {QStringLiteral("Snapshot"), QStringLiteral("Read Commited"), QStringLiteral("Read-Only Table Stability"),
            QStringLiteral("Read-Write Table Stability")};
}

// The numbers follow the order of TransactionKindCaptions, so the two must change together.
QStringList TransactionPresetLines(int kind)
{
    switch (kind) {
    case 0:
        return {QStringLiteral("isc_tpb_concurrency"), QStringLiteral("isc_tpb_nowait")};
    case 1:
        return {QStringLiteral("isc_tpb_read_committed"), QStringLiteral("isc_tpb_rec_version"),
                QStringLiteral("isc_tpb_nowait")};
    case 2:
        return {QStringLiteral("isc_tpb_read"), QStringLiteral("isc_tpb_consistency")};
    case 3:
        return {QStringLiteral("isc_tpb_write"), QStringLiteral("isc_tpb_consistency")};
    default:
        return {};
    }
}

QString TPBParameterName(const QString& line)
{
    const int equals = line.indexOf(QLatin1Char('='));
    // Trimming and lower-casing come before the prefix test, so " ISC_TPB_Lock_Timeout = 10" still
    // gives "lock_timeout".
    QString name = (equals < 0 ? line : line.left(equals)).trimmed().toLower();
    if (name.startsWith(QLatin1String("isc_tpb_")))
        name.remove(0, 8);
    return name;
}

QStringList FilterTPBLines(const QStringList& lines)
{
    // The names stand here in lower case and without the prefix, as TPBParameterName returns them;
    // an entry written otherwise would match nothing.
    static const QSet<QString> accepted{
        QStringLiteral("consistency"), QStringLiteral("concurrency"), QStringLiteral("shared"),
        QStringLiteral("exclusive"),   QStringLiteral("wait"),        QStringLiteral("nowait"),
        QStringLiteral("read"),        QStringLiteral("write"),       QStringLiteral("lock_read"),
        QStringLiteral("lock_write"),  QStringLiteral("ignore_limbo"), QStringLiteral("read_committed"),
        QStringLiteral("rec_version"), QStringLiteral("no_rec_version"), QStringLiteral("lock_timeout")};
    QStringList kept;
    for (const QString& line : lines) {
        if (!line.trimmed().isEmpty() && accepted.contains(TPBParameterName(line)))
            kept << line;
    }
    return kept;
}

QStringList TPBTextLines(const QString& text)
{
    // The pair comes first in the pattern, so "a\r\nb" splits into two lines and not into three
    // with an empty one between.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

QString TPBLinesText(const QStringList& lines)
{
    return lines.join(QLatin1String("\r\n"));
}

std::optional<int> ParseFontSize(const QString& text)
{
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    // "12.5" and an empty text fail the conversion, while "0" and "201" convert but fall outside
    // the range.
    if (!ok || size < 1 || size > 200)
        return std::nullopt;
    return size;
}

} // namespace shell
