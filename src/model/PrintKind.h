#pragma once
// The kinds of the metadata reports, numbered as the print options, the "Printing options"
// dialog and the report templates number them. The object kind each report lists is in the
// table of object kinds (ObjectKindInfo::printKind, kindOfPrintKind).

namespace model {

enum class PrintKind { Domain = 1, Table, View, Procedure, Trigger, Generator, Exception, UDF, Function, Package, Role };

} // namespace model
