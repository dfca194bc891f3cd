#pragma once
// The code page marks (language driver ids, byte 29 of the table header) that dBase and FoxPro
// write, with the Firebird character set that reads each. Constant table without state.
#include <QString>

#include <optional>

namespace converter {

struct DBFLanguageDriver {
    // What dBase and FoxPro call the code page ("Russian MS-DOS").
    QString name;
    // The Firebird character set of the code page; empty when Firebird has none.
    QString charset;
};

// Nothing for a mark dBase and FoxPro never write (0 names no code page and is not asked for).
std::optional<DBFLanguageDriver> LanguageDriverOfMark(quint8 mark);
// The character set a table's text is read in: the mark's, or the default for a table that
// names none (mark 0). Empty when the mark is not known or Firebird has no set for its code page;
// problem then says why.
QString CharsetOfLanguageDriver(quint8 mark, const QString& defaultCharset, QString& problem);

} // namespace converter
