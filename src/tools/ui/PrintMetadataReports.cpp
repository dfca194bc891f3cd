/*
 * Builds reports about database objects and hands them to the printer, the preview or the
 * designer. Printing and previewing one object wraps it in a composite with a single entry, so it
 * takes the same way through BuildMetadataReport as a composite the caller has put together. The
 * designer starts from a template instead and renders its own preview through a callback. Nearly
 * all of it depends on a connected database with a catalogue session, which is tested before that
 * session is dereferenced.
 */
#include "PrintMetadataReports.h"

#include "ReportDesigner.h"
#include "ReportPreview.h"
#include "kito/DataFolder.h"
#include "kito/ui/MessageBoxes.h"
#include "model/TjxDatabase.h"
#include "tools/PrintMetadataComposite.h"
#include "tools/PrintMetadataTemplates.h"
#include "tools/ReportEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QSaveFile>

namespace tools {

namespace {

void notAllowed()
{
    kito::KtMessageDlg(QStringLiteral("Not allowed object type!"), kito::MsgDlgType::Error, kito::MsgDlgBtn::OK);
}

// An empty list shows nothing, so callers can pass their result without testing it.
void showProblems(const QStringList& problems)
{
    if (!problems.isEmpty())
        kito::KtMessageDlg(problems.join(QLatin1Char('\n')), kito::MsgDlgType::Warning, kito::MsgDlgBtn::OK);
}

// Whether the kind has a report of one object of its own.
bool hasObjectReport(PrintKind kind)
{
    // Lists the kinds without a default, so that a compiler can warn when a new kind is missing.
    // The return at the end covers values outside the enumeration.
    switch (kind) {
    case PrintKind::Table:
    case PrintKind::View:
    case PrintKind::Procedure:
    case PrintKind::Trigger: return true;
    case PrintKind::Domain:
    case PrintKind::Generator:
    case PrintKind::Exception:
    case PrintKind::UDF:
    case PrintKind::Function:
    case PrintKind::Package:
    case PrintKind::Role: return false;
    }
    return false;
}

// Must hold before catalogueSession() is dereferenced; a null database counts as not connected.
bool connected(model::TjxDatabase* database)
{
    return database && database->IsConnected() && database->catalogueSession();
}

// Answers null in two cases: for a kind without its own report, after a message, and without a
// connection, silently.
std::shared_ptr<ReportEngine> objectReport(const QString& name, PrintKind kind, quint8 options, model::TjxDatabase* database)
{
    if (!hasObjectReport(kind)) {
        notAllowed();
        return {};
    }
    if (!connected(database))
        return {};
    PrintMetadataComposite composite;
    composite.AddObject(name, kind, options);
    return BuildMetadataReport(composite, *database);
}

// Answers no rows and no values: the designer's preview without a database.
class EmptySource : public ReportDataSource {
public:
    QString variable(const QString&) const override { return {}; }
    int rowCount(const QString&) override { return 0; }
    void moveTo(const QString&, int) override {}
};

} // namespace

// Needs an existing catalogue session. The engine is returned even when building failed, so
// callers learn of trouble only through the problems.
std::shared_ptr<ReportEngine> BuildMetadataReport(const PrintMetadataComposite& composite, model::TjxDatabase& database,
                                                  QStringList* problems)
{
    auto engine = std::make_shared<ReportEngine>();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList found;
    try {
        found = composite.Build(*engine, *database.catalogueSession(), PrintContextFor(database));
    } catch (const std::exception& error) {
        // The exception becomes one more problem line, and the wait cursor set above is still
        // restored.
        found << QString::fromUtf8(error.what());
    }
    QGuiApplication::restoreOverrideCursor();
    // A caller's list is added to and no box appears; without a list the problems are shown here,
    // before a preview or print starts.
    if (problems)
        *problems << found;
    else
        showProblems(found);
    return engine;
}

void PrintObjectReport(const QString& name, PrintKind kind, quint8 options, model::TjxDatabase* database, QWidget* parent)
{
    if (auto engine = objectReport(name, kind, options, database))
        PrintReport(engine, parent);
}

QPrintPreviewDialog* PreviewObjectReport(const QString& name, PrintKind kind, quint8 options, model::TjxDatabase* database,
                                         QWidget* parent)
{
    if (auto engine = objectReport(name, kind, options, database))
        return ShowReportPreview(engine, QStringLiteral("Report - [%1]").arg(name), parent);
    return nullptr;
}

ReportDesigner* DesignObjectReport(PrintKind printKind, model::TjxDatabase* database, const QString& name, QWidget* parent)
{
    if (!hasObjectReport(printKind)) {
        notAllowed();
        return nullptr;
    }
    const LoadedPrintTemplate loaded = LoadPrintTemplate(printKind);
    // A warning doesn't stop the designer, which opens with the layout that was loaded.
    showProblems(loaded.warning.isEmpty() ? QStringList() : QStringList{loaded.warning});
    // Runs on each preview, so it tests the connection anew. Without a name or a connection the
    // layout is shown with empty values.
    ReportDesigner::Preview preview = [database, name, printKind](const ReportTemplate& layout, QStringList&) {
        if (name.isEmpty() || !connected(database)) {
            EmptySource empty;
            return BuildReportHtml(layout, empty);
        }
        // 0xFF has all eight option bits set, while printing and previewing use the options of
        // their caller.
        PrintMetadataSource source(*database->catalogueSession(), printKind, {{name, 0xFF}}, PrintContextFor(*database));
        return BuildReportHtml(layout, source);
    };
    // Serves as the title and as the target for saving; the callback turns it into a path in the
    // data folder when the user saves.
    const QString relative = PrintTemplateFileName(printKind);
    auto* designer = new ReportDesigner(QStringLiteral("Design - [%1]").arg(relative), WriteReportTemplate(loaded.layout),
                                        preview, [relative](const QString& text) { return SaveReportTemplateFile(kito::dataFilePath(relative), text); },
                                        parent);
    designer->holdDatabase(database);
    designer->show();
    return designer;
}

QPrintPreviewDialog* PreviewComposite(const PrintMetadataComposite& composite, model::TjxDatabase* database,
                                      QWidget* parent)
{
    // Also protects the use of the database's settings in the title below.
    if (composite.isEmpty() || !connected(database))
        return nullptr;
    auto engine = BuildMetadataReport(composite, *database);
    return ShowReportPreview(engine, QStringLiteral("Print Metadata - [%1]").arg(database->settings().alias), parent);
}

} // namespace tools
