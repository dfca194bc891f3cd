/*
 * Puts a prepared report before the user through Qt's preview and print dialogs, and writes it to
 * a file. Lambdas connected to each dialog share the engine, so the report lives as long as the
 * window that paints it. The printer is created before its dialog and deleted on the dialog's
 * destroyed signal, because Qt's dialogs do not own a printer passed to them.
 */
#include "ReportPreview.h"

#include "kito/ui/MessageBoxes.h"
#include "tools/ReportEngine.h"
#include "kito/ui/FileDialog.h"

#include <QAction>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

namespace tools {

void SaveReportAs(const ReportEngine& engine, QWidget* parent)
{
    const QString fileName = kito::FileDialog::getSaveFileName(
        parent, QStringLiteral("Save Report As"), QString(),
        QStringLiteral("PDF (*.pdf);;HTML (*.html *.htm);;OpenDocument Text (*.odt);;Text (*.txt)"));
    // An empty name means the file dialog was cancelled.
    if (fileName.isEmpty())
        return;
    if (auto saved = engine.saveAs(fileName); !saved)
        kito::KtMessageDlg(saved.errorMessage(), kito::MsgDlgType::Error, kito::MsgDlgBtn::OK);
}

QPrintPreviewDialog* ShowReportPreview(std::shared_ptr<ReportEngine> engine, const QString& title, QWidget* parent)
{
    auto* printer = new QPrinter(QPrinter::HighResolution);
    // An empty report has no page 0 to take a layout from, so the printer keeps its default page.
    if (!engine->isEmpty())
        printer->setPageLayout(engine->pageLayout(0));
    auto* preview = new QPrintPreviewDialog(printer, parent);
    preview->setObjectName(QStringLiteral("ReportPreview"));
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowTitle(title);
    preview->setWindowFlag(Qt::WindowMaximizeButtonHint);
    QObject::connect(preview, &QObject::destroyed, [printer] { delete printer; });
    // Qt emits this again whenever the preview has to be laid out anew, such as after a change of
    // page setup, so the engine must be able to paint repeatedly.
    QObject::connect(preview, &QPrintPreviewDialog::paintRequested, preview, [engine](QPrinter* target) {
        try {
            engine->paint(*target);
        } catch (const std::exception& error) {
            kito::KtMessageDlg(QString::fromUtf8(error.what()), kito::MsgDlgType::Error, kito::MsgDlgBtn::OK);
        }
    });
    // The dialog has no public access to its toolbar, so it is looked up among the children;
    // without one the preview opens with no save button.
    if (QToolBar* toolbar = preview->findChild<QToolBar*>()) {
        toolbar->addSeparator();
        QAction* save = toolbar->addAction(QStringLiteral("Save As..."));
        save->setObjectName(QStringLiteral("SaveReportA"));
        save->setToolTip(QStringLiteral("Save the report as PDF, HTML, ODF or text"));
        QObject::connect(save, &QAction::triggered, preview, [engine, preview] { SaveReportAs(*engine, preview); });
    }
    preview->resize(900, 700);
    preview->open();
    return preview;
}

void PrintReport(std::shared_ptr<ReportEngine> engine, QWidget* parent)
{
    auto* printer = new QPrinter(QPrinter::HighResolution);
    if (!engine->isEmpty())
        printer->setPageLayout(engine->pageLayout(0));
    auto* dialog = new QPrintDialog(printer, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QObject::destroyed, [printer] { delete printer; });
    // Runs on confirmation only, when the printer already carries the user's choices; cancelling
    // prints nothing.
    QObject::connect(dialog, &QDialog::accepted, dialog, [engine, printer] {
        if (!engine->paint(*printer))
            kito::KtMessageDlg(QStringLiteral("The report could not be printed."), kito::MsgDlgType::Error, kito::MsgDlgBtn::OK);
    });
    dialog->open();
}

} // namespace tools
