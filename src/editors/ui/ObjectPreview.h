#pragma once
// The DDL preview of the table editor's frames: one object's definition as the extractor
// writes it, blank lines at the top removed. Tables, views, procedures and triggers come from
// the extractor, an exception from its stored message,
// a trigger the server made for a CHECK constraint from that constraint. Errors of the extraction propagate.
#include "model/ObjectKind.h"

#include <QString>

namespace model {
class TjxDatabase;
}

namespace editors {

QString PreviewObjectDDL(model::TjxDatabase& database, const QString& name, model::ObjectKind kind);

} // namespace editors
