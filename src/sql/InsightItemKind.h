#pragma once
// What an item of the code-insight list is: the name of an object of one kind (a column is a
// Column), or one of the words the list offers besides object names. The kind gives the caption
// drawn before the item's name.
#include "model/ObjectKind.h"

#include <QString>
#include <variant>

namespace sql {

enum class InsightWord : quint8 { Keyword, ProcedureParameter, Input, Output, Local };

using InsightItemKind = std::variant<model::ObjectKind, InsightWord>;

// The caption of an item: the kind's word for a domain, table, view, procedure, trigger,
// generator, exception, UDF, column ("Field") or index; "SQL" for a keyword, "ProcParam" for a
// procedure parameter, "Input", "Output", "Local"; empty for any other object kind.
QString insightItemCaption(const InsightItemKind& kind);

} // namespace sql
