#pragma once
// What the domain editor holds and the DDL it writes: the CREATE DOMAIN text of a new domain,
// the values handed to the definition of an existing one, and the changes Firebird 3 cannot
// make faithfully, which are refused before anything is sent. Names go through the caller's
// quoter (the database's FormatName).
#include "model/TCompileSequence.h"
#include "model/TnoxIB_FieldDef.h"

#include <QList>
#include <QPair>

namespace editors {

struct DomainEdits {
    QString name;
    int typeCode = 1;
    // Length for CHAR and VARCHAR, precision for NUMERIC and DECIMAL.
    int length = 0;
    int scale = 0;
    int subType = 0;
    int segmentSize = 100;
    // Empty when no character set (or no collation) is chosen; ids are -1 then.
    QString charset;
    int charsetId = -1;
    QString collation;
    int collationId = -1;
    QString defaultValue;
    bool notNull = false;
    QString check;
    QString description;
    // Array bounds, lower and upper, in order.
    QList<QPair<int, int>> dimensions;
};

// "CREATE DOMAIN name AS" CR LF, the type with its array bounds and character set, then the
// DEFAULT, NOT NULL, CHECK and COLLATE lines, each when it applies.
QString BuildCreateDomainText(const DomainEdits& edits, const model::NameQuoter& formatName,
                              bool caseSensitiveNames);

// The edits of an existing domain as the editor shows it: CHAR and VARCHAR show their length
// in characters, NUMERIC and DECIMAL their precision.
DomainEdits DomainEditsOf(const model::TnoxIB_FieldDef& definition);
int DomainLengthShown(const model::FieldValues& values, int sqlDialect, int odsMajor);

// Hands the editor's values to the definition of an existing domain (name and array bounds
// cannot change there).
void ApplyDomainEdits(const DomainEdits& edits, model::TnoxIB_FieldDef& definition);

// Why the definition's change cannot be sent, empty when it can. Firebird 3 has no way to set
// a domain's collation, and ALTER DOMAIN ... TYPE drops a collation of the domain's own.
QString DomainChangeRefusal(const model::TnoxIB_FieldDef& definition);

} // namespace editors
