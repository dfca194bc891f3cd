#pragma once
// The type choices that the domain and column editors offer, and their mapping to and from
// the catalogue's type codes. Pure functions.
#include "ColumnType.h"

#include <QList>
#include <QString>

namespace model {

struct FieldTypeChoice {
    QString text;
    int code = 0;
    bool operator==(const FieldTypeChoice&) const = default;
};

// SMALLINT 1, INTEGER 2, BIGINT 14 (case-sensitive names only), FLOAT 3, DOUBLE PRECISION 7, NUMERIC 11, DECIMAL 12, then DATE 4,
// TIME 5, TIMESTAMP 8 (case-sensitive names) or DATE 8 (otherwise), then CHAR 6, VARCHAR 9, BLOB 10, BOOLEAN 15.
QList<FieldTypeChoice> FillFieldTypeList(bool caseSensitiveNames);
// The list code of a catalogue type; -1 for a type the list does not offer. The sub type tells
// a NUMERIC(18,0) from a BIGINT and a DECIMAL from a NUMERIC.
int FieldTypeToListCode(int fieldType, int scale, int subType = 0);
// The type a list code chooses, with the list's length (characters, precision or BLOB segment
// size) and scale (digits after the point, or BLOB sub type); no type for a code the list
// does not offer.
ColumnType ColumnTypeOfListCode(int code, int length, int scale);

} // namespace model
