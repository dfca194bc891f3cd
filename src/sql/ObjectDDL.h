#pragma once
// The DDL of one database object as the metadata extractor writes it, for the DDL pages:
// a table with its keys, checks, indices and user triggers under a "/* Table: name */" line;
// a view with its triggers; a domain, procedure, trigger or function alone, or with
// `sourceOnly` only its body. Reads through the given attachment; errors propagate.
#include <QString>

namespace fb {
class Attachment;
}

namespace sql {

// Object kinds as the explorer numbers them: 0 domain, 1 table, 2 view, 3 procedure,
// 4 trigger, 7 external or PSQL function; other kinds give an empty text.
QString ExtractObjectDDL(fb::Attachment& attachment, const QString& name, int kind, bool sourceOnly);

} // namespace sql
