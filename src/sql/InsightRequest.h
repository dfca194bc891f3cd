#pragma once
// What a code-insight request asks the list to offer: everything that fits the typed text
// (keywords and object names, or the columns and parameters of a typed qualifier), the names of
// one object kind, columns, procedure parameters or keywords.
#include "model/ObjectKind.h"

#include <optional>
#include <variant>

namespace sql {

enum class InsightOffer : quint8 { Everything, Columns, ProcedureParameters, Keywords };

// An object kind asks for the names of that kind.
using InsightRequest = std::variant<InsightOffer, model::ObjectKind>;

// The request of Ctrl+Alt with the letter key: D domains, T tables, V views, P procedures,
// G generators, E exceptions, U UDFs, F columns, S keywords, M procedure parameters; nothing for
// any other key.
std::optional<InsightRequest> insightRequestOfLetter(int key);

// Whether the list offers the names of the kind's cache: domains to UDFs (the function cache
// holds PSQL functions too).
bool insightOffersNamesOf(model::ObjectKind kind);

} // namespace sql
