#pragma once
// The DDL of one database object as the metadata extractor writes it, for the DDL pages:
// a table with its keys, checks, indices and user triggers under a "/* Table: name */" line;
// a view with its triggers; a domain, procedure, trigger or function alone, or with
// `sourceOnly` only its body. Reads through the given attachment; errors propagate.
#include "model/ObjectKind.h"

#include <QString>

namespace fb {
class Attachment;
}

namespace sql {

// Domains, tables, views, procedures, triggers and functions (external or PSQL) have a DDL
// text; other kinds give an empty text.
bool HasObjectDDL(model::ObjectKind kind);
QString ExtractObjectDDL(fb::Attachment& attachment, const QString& name, model::ObjectKind kind, bool sourceOnly);

} // namespace sql
