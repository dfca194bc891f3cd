#pragma once
// The objects chosen for printing, by kind, and the composite report made of them: one report
// per kind that has objects, in the order domains, tables, views, procedures, triggers,
// exceptions, UDFs, generators, with one page count over all of them.
#include "PrintMetadataSource.h"

#include <QStringList>

#include <array>
#include <vector>

namespace model {
class CatalogueSession;
class TjxDatabase;
}

namespace tools {

class ReportEngine;

inline constexpr std::array<PrintKind, 11> CompositeKindOrder = {
    PrintKind::Domain,    PrintKind::Table, PrintKind::View,     PrintKind::Procedure, PrintKind::Function, PrintKind::Package,
    PrintKind::Trigger,   PrintKind::Exception, PrintKind::UDF,  PrintKind::Generator, PrintKind::Role};

// The report context of a connected registration: its connection string, user name, the
// editor font of the options and the extractor on its main connection.
PrintContext PrintContextFor(model::TjxDatabase& database);

class PrintMetadataComposite {
public:
    // Appends the object to its kind's list; a value that is no report kind is ignored.
    void AddObject(const QString& name, PrintKind kind, quint8 options);
    bool isEmpty() const;
    // The kind's objects in the order added; none for a value that is no report kind.
    const std::vector<PrintObject>& objects(PrintKind kind) const;

    // Adds the report of every listed kind to the engine; answers the warnings and failed reads
    // met on the way (templates that could not be loaded, queries the server refused).
    QStringList Build(ReportEngine& engine, model::CatalogueSession& session, const PrintContext& context) const;

private:
    // By the kind's place in CompositeKindOrder.
    std::array<std::vector<PrintObject>, CompositeKindOrder.size()> m_objects;
};

} // namespace tools
