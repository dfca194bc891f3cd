#pragma once
// The printed report of one object, as the "Printing options" dialog of the object editors asks
// for it: a title, then the sections its options name (fields, constraints, indices,
// parameters, dependent and depend-on objects, description, DDL) as plain text in a fixed
// order. Reading goes through the database's catalogue session and main attachment; database
// errors propagate.
#include "model/PrintKind.h"
#include "model/PrintOption.h"

#include <QString>
#include <QStringList>

namespace model {
class TjxDatabase;
}

namespace editors {

using PrintKind = model::PrintKind;
using PrintOption = model::PrintOption;


// The options whose boxes the dialog shows for a kind.
quint8 OfferedPrintOptions(PrintKind kind);

struct ObjectReportData {
    QString name;
    // One entry a line, already formatted ("NAME  TYPE", "NAME  (View)").
    QStringList fields;
    QStringList parameters;
    QStringList dependentObjects;
    QStringList dependOnObjects;
    QString description;
    QString ddl;
};

// The sections of the options that the kind offers, each under its heading; an empty section
// says "(none)".
QString ObjectReportText(PrintKind kind, quint8 options, const ObjectReportData& data);
// Reads what the options ask for.
ObjectReportData ReadObjectReport(model::TjxDatabase& database, PrintKind kind, const QString& name, quint8 options);

} // namespace editors
