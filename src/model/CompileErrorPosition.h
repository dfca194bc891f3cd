#pragma once
// Reading where a statement failed from the server's error text: Firebird 3 writes
// "line N, column M"; older servers wrote "line N" and "char N". -1 means not given.
#include <QString>

namespace model {

struct ErrorPosition {
    int line = -1;
    int column = -1;
    bool operator==(const ErrorPosition&) const = default;
};

// The number after the first "line" (after the next blank); 0 when no digits follow it.
int GetErrorLine(const QString& text);
// The number of "line N, column M", or else the number after "char"; -1 without either.
int GetErrorColumn(const QString& text);
ErrorPosition GetErrorPosition(const QString& text);

} // namespace model
