#pragma once
// What the import wizard proposes for a file from its first records, so that a CSV file this
// program or another one wrote imports with the settings the wizard starts with: the field
// separator, whether the first line names the columns (and the columns it names), and the
// decimal symbol and date order its values show. Each guess is made only from evidence in the
// file; where the file does not tell, the caller keeps what it had.
#include "TextImportRules.h"

#include <optional>

namespace data {

// The encoding a file's byte order mark names ("UTF-8", "UTF-16", "UTF-32"); nothing without one.
std::optional<QString> EncodingOfByteOrderMark(const QString& fileName);

// Up to `count` records of a file read with those formats; none when it cannot be read.
QList<QList<TextField>> ReadSampleRecords(const QString& fileName, const TBisASCIIFormats& formats, int count);

// The separator among the current one, ";", ",", tab and "|" that cuts every sample record
// into the same number of fields (at least two); the current one when it does; else nothing.
std::optional<QString> DetectSeparator(const QString& fileName, const TBisASCIIFormats& formats);

// The record names columns of the table: at least half of its fields (and one) are column names,
// compared without regard to case or surrounding blanks.
bool IsCaptionLine(const QList<TextField>& record, const QStringList& tableFields);
// The table's fields mapped to the caption columns that name them (1-based); others unmapped.
QList<TBisFieldItem> MapByCaptions(const QList<TextField>& captions, const QList<TBisFieldItem>& fields);

struct NumberSymbols {
    QString decimal;
    QString grouping;
};
// The decimal symbol ("." or ",") the numbers of the records show, with the other one as the
// grouping symbol; nothing when they show neither or both.
std::optional<NumberSymbols> DetectNumberSymbols(const QList<QList<TextField>>& records);
// The order a date of the records shows by a day above 12; nothing when none tells.
std::optional<TDateOrder> DetectDateOrder(const QList<QList<TextField>>& records);

} // namespace data
