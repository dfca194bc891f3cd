#pragma once
// The type choices that the domain and column editors offer, and their mapping to and from
// the catalogue's type codes. Pure functions.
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

} // namespace model
