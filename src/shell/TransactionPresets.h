#pragma once
// The transaction parameters of the Environment Options dialog: the four preset kinds of its
// radio groups and the filter that keeps only the parameters a transaction may carry.
#include <QStringList>

#include <optional>

namespace shell {

// The captions of the four kinds, in their item order.
QStringList TransactionKindCaptions();
// The lines of a kind: 0 snapshot, 1 read committed, 2 read-only and 3 read-write table
// stability; nothing for any other number.
QStringList TransactionPresetLines(int kind);
// The parameter name of a line: the part before its first "=", trimmed, lower-cased, without
// a leading "isc_tpb_".
QString TPBParameterName(const QString& line);
// The lines whose parameter names a transaction accepts, unchanged and in order; blank lines and
// every other name (autocommit, verb_time, ...) are dropped. "lock_timeout=N" is kept: it goes
// with "wait".
QStringList FilterTPBLines(const QStringList& lines);
// The text of a parameter memo as lines (any line break) and back ("\r\n", as stored).
QStringList TPBTextLines(const QString& text);
QString TPBLinesText(const QStringList& lines);

// A font size as typed: a whole number from 1 to 200 (blanks around allowed); nothing else.
std::optional<int> ParseFontSize(const QString& text);

} // namespace shell
