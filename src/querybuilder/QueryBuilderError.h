#pragma once
// The error of the query builder: a statement it cannot read, a name or an alias it refuses.
// Carries the message shown to the user word for word.
#include "kito/Error.h"

namespace querybuilder {

class QueryBuilderError : public kito::Error {
public:
    using kito::Error::Error;
};

} // namespace querybuilder
