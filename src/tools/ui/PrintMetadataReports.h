#pragma once
// The metadata reports as the windows use them: one object's report printed, previewed or
// designed from its editor's "Printing options", and the composite of the Print Metadata
// window previewed. Problems met while building (templates, refused reads) are shown once the
// report is built. UI thread only.
#include "model/PrintKind.h"

#include <QString>

#include <memory>

class QPrintPreviewDialog;
class QWidget;

namespace model {
class TjxDatabase;
}

namespace tools {

class PrintMetadataComposite;
class ReportDesigner;
class ReportEngine;

// Builds the composite on the database; problems are added to `problems` when given, else shown.
std::shared_ptr<ReportEngine> BuildMetadataReport(const PrintMetadataComposite& composite, model::TjxDatabase& database,
                                                  QStringList* problems = nullptr);

// Tables, views, procedures and triggers only; any other kind says "Not allowed object type!".
void PrintObjectReport(const QString& name, model::PrintKind kind, quint8 options, model::TjxDatabase* database, QWidget* parent = nullptr);
QPrintPreviewDialog* PreviewObjectReport(const QString& name, model::PrintKind kind, quint8 options, model::TjxDatabase* database,
                                         QWidget* parent = nullptr);
// Opens the kind's template in the designer; it saves to "Reports/<Kind>.report" in the data
// folder. The preview shows the object when one is given on a connected database.
ReportDesigner* DesignObjectReport(model::PrintKind kind, model::TjxDatabase* database = nullptr, const QString& name = {},
                                   QWidget* parent = nullptr);
QPrintPreviewDialog* PreviewComposite(const PrintMetadataComposite& composite, model::TjxDatabase* database,
                                      QWidget* parent = nullptr);

} // namespace tools
