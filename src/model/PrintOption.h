#pragma once
// The bits of the print options byte: which parts of an object's report are printed. The
// "Printing options" dialogs, the object reports, the metadata reports and the report
// templates share this one numbering; an options byte is an OR of these bits.
#include <QtGlobal>

namespace model {

enum PrintOption : quint8 {
    Fields = 0x01,
    Constraints = 0x02,
    Indices = 0x04,
    DependentObjects = 0x08,
    DependOnObjects = 0x10,
    Description = 0x20,
    DDL = 0x40,
    Parameters = 0x80,
};

} // namespace model
