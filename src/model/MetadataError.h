#pragma once
// The error of the metadata model: a code or a record that the catalogue readers cannot
// place, a name a dialect cannot write. Carries the message shown to the user; thrown, never
// swallowed.
#include "Error.h"

namespace model {

class MetadataError : public Error {
public:
    using Error::Error;
};

} // namespace model
