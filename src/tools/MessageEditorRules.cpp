/*
 * Works on the message rows without a window: text export and import, number display, searching,
 * going to a number, and the history file. A search takes two calls: FindStartRow picks the row to
 * begin at, then FindMessageRow walks from there. Functions that can fail report it in their
 * return value, as a row of -1, a message or an empty list.
 */
#include "MessageEditorRules.h"

#include "kito/SafeSaveFile.h"

#include <QFile>

namespace tools {

QByteArray ExportMessagesText(const std::vector<ServerMessageRow>& rows)
{
    QByteArray out;
    for (const ServerMessageRow& row : rows) {
        out.append(row.number.toUtf8());
        out.append(' ');
        out.append(row.text.toUtf8());
        out.append("\r\n");
    }
    return out;
}

std::vector<ServerMessageRow> ImportMessagesText(const QByteArray& bytes)
{
    std::vector<ServerMessageRow> rows;
    const QString all = QString::fromUtf8(bytes);
    // The pieces are views into the decoded string, which must therefore outlive the loop; the
    // rows take copies through toString().
    for (QStringView line : QStringView(all).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // Only the first blank separates: "335 two  words" gives number "335" and keeps both inner
        // blanks in the text. A line without a blank becomes text with an empty number.
        const qsizetype blank = line.indexOf(u' ');
        ServerMessageRow row;
        row.number = blank < 0 ? QString() : line.left(blank).toString();
        row.text = blank < 0 ? line.toString() : line.mid(blank + 1).toString();
        row.originalText = row.text;
        rows.push_back(std::move(row));
    }
    return rows;
}

QString DisplayedMessageNumber(const QString& number, bool hexadecimal)
{
    bool ok = false;
    const qulonglong value = number.toULongLong(&ok);
    // "335" is shown as "14F"; text that is not an unsigned number is shown unchanged.
    return hexadecimal && ok ? QString::number(value, 16).toUpper() : number;
}

int FindStartRow(const MessageFindOptions& options, int selectedRow, int rowCount)
{
    if (options.entireScope)
        return options.backward ? rowCount - 1 : 0;
    if (selectedRow < 0)
        return 0;
    // Steps past the selected row so that repeating a search moves on. At either edge this yields
    // -1 or rowCount, for which the loop in FindMessageRow ends at once with no match.
    return options.backward ? selectedRow - 1 : selectedRow + 1;
}

int FindMessageRow(const std::vector<ServerMessageRow>& rows, const MessageFindOptions& options, int start)
{
    if (options.text.isEmpty())
        return -1;
    const Qt::CaseSensitivity sensitivity = options.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int step = options.backward ? -1 : 1;
    // The search does not wrap around: it ends at the first or last row.
    for (int row = start; row >= 0 && row < int(rows.size()); row += step) {
        const QString& text = options.inOriginalText ? rows[size_t(row)].originalText : rows[size_t(row)].text;
        if (text.contains(options.text, sensitivity))
            return row;
    }
    return -1;
}

GoToResult GoToMessageNumber(const std::vector<ServerMessageRow>& rows, const QString& typed)
{
    GoToResult result;
    // The last row's number serves as the upper limit, which relies on rows in ascending order.
    // With rows 1, 2 and 5, typing 6 is out of range and typing 3 is not found. Without rows the
    // limit is 0 and every input is refused.
    const qint64 last = rows.empty() ? 0 : rows.back().number.toLongLong();
    bool ok = false;
    const QString trimmed = typed.trimmed();
    const qint64 value = trimmed.toLongLong(&ok);
    // toLongLong accepts a leading plus sign, so "+5" has to be refused separately.
    if (!ok || value < 1 || value > last || trimmed.startsWith(u'+')) {
        result.error = QStringLiteral("Message number must be between 1 and %1!").arg(last);
        return result;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].number.toLongLong() == value) {
            result.row = int(i);
            return result;
        }
    }
    result.notFound = QStringLiteral("Message number %1 not found!").arg(trimmed);
    return result;
}

QStringList LoadHistoryFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList entries;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n'))
        if (!line.isEmpty())
            entries.append(line);
    return entries;
}

QString WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    kito::SafeSaveFile file(path);
    // A short write counts as failure, and commit comes last so that incomplete content is not
    // committed. An empty result means success.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    return {};
}

bool SaveHistoryFile(const QString& path, const QStringList& entries)
{
    // Without the special case an empty history would be written as a lone line feed.
    return WriteWholeFile(path, entries.isEmpty() ? QByteArray() : (entries.join(u'\n') + u'\n').toUtf8()).isEmpty();
}

} // namespace tools
