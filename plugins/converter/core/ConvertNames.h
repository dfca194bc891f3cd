#pragma once
// Turning a name of one database kind into a legal name of another: transliteration of Cyrillic
// letters, the InterBase and dBase name rules, quoting and the reserved words. Free functions
// without state; the reserved-word list is built once on first use.
#include "model/Identifier.h"

#include <QSet>
#include <QString>

namespace converter {

// Every Cyrillic letter of the table becomes its one to three Latin letters; with
// replacePunctuation, blanks, quotes, apostrophes, parentheses, commas, hyphens and full stops
// become "_" afterwards.
QString Transliterate(const QString& text, bool replacePunctuation);

// The InterBase reserved words plus those of Firebird 3, upper case.
const QSet<QString>& ReservedWords();
bool IsReservedWord(const QString& name);

// The rule every Firebird target name is written by: bare when it is a plain upper-case name
// (A-Z, 0-9, "_", "$", starting with a letter) and none of the reserved words, otherwise quoted
// whole with inner quotes doubled (dialect 3) or refused (dialect 1).
model::IdentifierOptions IBNameOptions(int dialect);
// The name that text typed in SQL form stands for: a well-formed quoted name loses its quotes,
// anything else (plain names, text with a lone inner quote) is the name itself.
QString NameFromSqlText(const QString& text);

QString MakeAccessName(const QString& name);
// Dialect 3 keeps the name as it is (the name is data: quotes it holds are part of it); other
// dialects transliterate and keep only A-Z, 0-9 and "_". A name that would stand bare and is a
// reserved word gets the smallest number that frees it (DATE becomes DATE1).
model::Identifier MakeIBName(int dialect, const QString& name);
// Transliterated, upper-cased, cut to ten characters unless keepLong.
QString MakeDBFName(bool keepLong, const QString& name);

// The longest target name Firebird 3 takes, in UTF-8 bytes.
constexpr int MaxIBNameBytes = 31;
// Whether the name fits a Firebird 3 identifier.
bool IBNameFits(const model::Identifier& name);

// The path without the file name's own extension (C:\DATA\CLIENTS.DBF gives C:\DATA\CLIENTS); a
// full stop in a folder name is kept.
QString NameBeforeDot(const QString& path);

} // namespace converter
