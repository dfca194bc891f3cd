#pragma once
// The Find dialog's text history "search.lst": one text a line, oldest first, at most ten.
// Any thread; the caller names the file.
#include "kito/Result.h"

#include <QString>
#include <QStringList>

namespace sql {

constexpr int SearchHistoryLimit = 10;

// The newest ten texts of the file; a carriage return inside a line reads as a blank.
QStringList LoadSearchHistory(const QString& fileName);
// Appends the text as the newest (one already there, exactly so, moves there; one that differs
// in case only is another text), then drops the oldest entries beyond the limit.
void AddToSearchHistory(QStringList& history, const QString& text);
// Saves whole through a safe save; the reason when it failed (the old file stays).
kito::Result<> SaveSearchHistory(const QString& fileName, const QStringList& history);

} // namespace sql
