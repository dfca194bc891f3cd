#pragma once
// The one routine that writes a column type as SQL text. Metadata lists, extracted scripts,
// the column and domain editors, the debugger and the INSERT script writer all call it; the
// options carry the differences between them.
#include "ColumnType.h"
#include "Identifier.h"

#include <functional>

namespace model {

enum class SqlTypeSpelling {
    // "NUMERIC (9, 2)", "VARCHAR (20)", "BLOB sub_type 1 segment size 80": metadata lists and
    // extracted scripts.
    Catalogue,
    // "NUMERIC(9,2)", "VARCHAR(20)", "BLOB SUB_TYPE 1 SEGMENT SIZE 80": DDL the editors compile,
    // casts and written tables.
    Compact,
    // "Numeric( 9, 2 )", "VarChar(20)", "Blob Sub_Type TEXT": the debugger's variable list. A
    // BLOB with the default segment of 80 writes none; one without a sub type name or a
    // character set reads "Blob( segment, sub type )", or "Blob" at the defaults.
    Display,
};

struct SqlTypeOptions {
    SqlTypeSpelling spelling = SqlTypeSpelling::Catalogue;
    // Dialect 1 has no TIMESTAMP keyword: a timestamp is DATE there.
    int dialect = 3;
    // Off: CHAR, VARCHAR, CSTRING, DECFLOAT and BLOB without their sizes, a scaled double as
    // the bare NUMERIC (the integer storages keep precision and scale).
    bool withSize = true;
    // " CHARACTER SET name" after a character or BLOB type whose set is named.
    bool withCharacterSet = false;
    // Compact: "BLOB sub_type 1", the BLOB's own words in lower case, as the tables the
    // conversion tool creates have always been written.
    bool lowerCaseBlobWords = false;
    // Set: a type that names a domain is written as the domain's name, through this quoter.
    std::function<QString(const QString&)> domainName{};
};

// The type text; empty for a code that has no SQL form (QUAD, D_FLOAT, BLOB ids, unknown
// codes). Integers stored with a scale or declared NUMERIC/DECIMAL are written as such, with
// the storage's precision (4, 9, 18, 38) when none is stored; a double with a scale (dialect 1
// NUMERIC beyond 9 digits) as NUMERIC with 15 digits. Array bounds follow any type but BLOB.
QString SqlTypeText(const ColumnType& type, const SqlTypeOptions& options = {});

// "[1:5,0:3]", or "[1:5, 0:3]" as the extractor's field list reads them; empty without bounds.
enum class BoundsSeparator { Comma, CommaBlank };
QString ArrayBoundsText(const QList<ArrayBounds>& bounds, BoundsSeparator separator = BoundsSeparator::Comma);

// How a CHARACTER SET or COLLATE clause is written: the quoting of its name, what comes before
// the keyword (a blank, or a line break as the editors write it) and the keyword's case.
struct ClauseOptions {
    enum class Start { Blank, NewLine };
    enum class Spelling { Upper, Lower, Title };
    IdentifierOptions names = ServerNameOptions(3);
    Start start = Start::Blank;
    Spelling spelling = Spelling::Upper;
};

// " CHARACTER SET name" and " COLLATE name", the name quoted where the server needs it to
// read it back (a collation created with a lower-case or blank-holding name).
QString CharacterSetClause(const Identifier& characterSet, const ClauseOptions& options = {});
QString CollationClause(const Identifier& collation, const ClauseOptions& options = {});

} // namespace model
