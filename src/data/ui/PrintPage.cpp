/*
 * Shows a report of a result model in a print preview, with zoom choices, and sends it to a PDF
 * file or a printer. The report is built from the model once in build; after that the preview, the
 * PDF and the print are all drawn from that same report. One printer object holds the page layout
 * for all of them, so whatever changes it must lay the report out again before the preview is
 * refreshed. Failures are kept as a last error, and most are also shown in a message box.
 */
#include "PrintPage.h"

#include "data/ResultModel.h"
#include "kito/FileReplacement.h"
#include "kito/ui/FileDialog.h"

#include <QActionGroup>
#include <QFileDialog>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace data {

PrintPage::PrintPage(QWidget* parent)
    : QWidget(parent), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    m_printer->setPageSize(QPageSize(QPageSize::A4));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("paPrint"));
    auto* buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(2, 2, 2, 2);
    m_scale = new QToolButton(panel);
    m_scale->setObjectName(QStringLiteral("Scale"));
    m_scale->setText(QStringLiteral("100%"));
    m_scale->setToolTip(QStringLiteral("Scale"));
    m_scale->setMinimumWidth(70);
    m_zoomMenu = new QMenu(m_scale);
    m_zoomGroup = new QActionGroup(m_zoomMenu);
    // The actions go into the menu in the order of ZoomItems(), and chooseZoom relies on that to
    // find the item of an action by its index.
    for (const ZoomItem& item : ZoomItems()) {
        QAction* action = m_zoomMenu->addAction(item.caption);
        action->setCheckable(true);
        action->setData(item.tag);
        m_zoomGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, tag = item.tag] { chooseZoom(tag); });
    }
    connect(m_scale, &QToolButton::clicked, this,
            [this] { m_zoomMenu->popup(m_scale->mapToGlobal(QPoint(0, m_scale->height()))); });
    buttons->addWidget(m_scale);
    const auto addButton = [&](const QString& text, void (PrintPage::*slot)()) {
        auto* button = new QPushButton(text, panel);
        button->setObjectName(text);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
    };
    addButton(QStringLiteral("Save Report"), &PrintPage::askSaveFile);
    addButton(QStringLiteral("Print Report"), &PrintPage::askPrint);
    addButton(QStringLiteral("Page Setup"), &PrintPage::askPageSetup);
    m_note = new QLabel(panel);
    m_note->setObjectName(QStringLiteral("PrintNote"));
    buttons->addWidget(m_note, 1);
    m_fetchButton = new QPushButton(QStringLiteral("Fetch All Records"), panel);
    m_fetchButton->setObjectName(QStringLiteral("FetchAll"));
    m_fetchButton->hide();
    // The callback is tested at the click, not here, because the owner can set it after the page
    // is constructed.
    connect(m_fetchButton, &QPushButton::clicked, this, [this] {
        if (fetchAll)
            fetchAll();
    });
    buttons->addWidget(m_fetchButton);
    layout->addWidget(panel);

    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName(QStringLiteral("frPreview"));
    // The preview holds no pages of its own until it asks for them here, which each updatePreview
    // sets off. A failure is only recorded, since a message box has no place in the middle of
    // painting.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        if (!m_report.print(*printer))
            m_lastError = m_report.errorText();
    });
    layout->addWidget(m_preview, 1);
}

// Defined where QPrinter is a complete type, which the unique_ptr needs to delete it.
PrintPage::~PrintPage() = default;

QString PrintPage::noteText() const
{
    return m_note->text();
}

// Starts afresh for the given model: the old error is cleared and the zoom returns to 100% in the
// menu, the button and the preview alike, so the three agree.
void PrintPage::build(const ResultModel& model)
{
    m_lastError.clear();
    for (QAction* action : m_zoomMenu->actions())
        action->setChecked(action->data().toInt() == 100);
    m_scale->setText(QStringLiteral("100%"));
    m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_preview->setZoomFactor(1.0);
    // A failed build is reported but does not end the method: the note, the fetch button and the
    // preview are still brought up to date.
    try {
        m_report.build(model, *m_printer);
    } catch (const std::exception& error) {
        showError(QString::fromLocal8Bit(error.what()));
    }
    // Rows still on the server are not in the report. With 500 rows fetched and more to come, the
    // note names 500; once the model is at its end the note is empty and the button hidden.
    const bool partial = model.isOpen() && !model.atEnd();
    m_note->setText(partial ? QStringLiteral("The report holds the %1 records fetched so far; more remain on the server.")
                                  .arg(model.rowCount())
                            : QString());
    m_fetchButton->setVisible(partial && bool(fetchAll));
    m_preview->updatePreview();
    // Comes after the update, so that it scrolls the new pages and not the ones they replace.
    showFirstPageTop();
}

void PrintPage::showFirstPageTop()
{
    // The preview keeps the view's centre through a new report and zoom: a report opens at the
    // top of its first page instead of in the blank middle of it.
    if (auto* view = m_preview->findChild<QGraphicsView*>()) {
        // The minimum is asked for because a graphics view's scroll range need not start at 0.
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->minimum());
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->minimum());
    }
}

// Applies the menu item with this tag; an unknown tag changes nothing. In each case the view mode
// is set before the zoom, so that the fit is worked out for the page arrangement that will be
// shown.
void PrintPage::chooseZoom(int tag)
{
    const QList<QAction*> actions = m_zoomMenu->actions();
    for (int index = 0; index < actions.size(); ++index) {
        if (actions[index]->data().toInt() != tag)
            continue;
        actions[index]->setChecked(true);
        const ZoomItem& item = ZoomItems()[index];
        switch (ZoomModeOfTag(tag)) {
        case ZoomMode::Percent:
            m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
            // For this mode the tag is the percentage itself: 150 gives a factor of 1.5.
            m_preview->setZoomFactor(tag / 100.0);
            break;
        case ZoomMode::WholePage:
            m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
            m_preview->fitInView();
            break;
        case ZoomMode::TwoPages:
            m_preview->setViewMode(QPrintPreviewWidget::FacingPagesView);
            m_preview->fitInView();
            break;
        case ZoomMode::PageWidth:
            m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
            m_preview->fitToWidth();
            break;
        }
        // Read after the switch, because the fitting modes settle the factor only when they are
        // applied.
        m_scale->setText(ScaleCaption(item, m_preview->zoomFactor()));
        return;
    }
}

// Returns false with the reason in m_lastError and shows nothing itself; the caller decides
// whether to raise a message.
bool PrintPage::saveReport(const QString& fileName)
{
    // Made beside the file and put in its place once whole: a failed save leaves the old file,
    // and what a save must not replace (the database itself) is refused.
    kito::StagedFile staged(fileName, "%%EOF");
    if (!staged.error().isEmpty()) {
        m_lastError = QStringLiteral("Cannot write %1: %2").arg(fileName, staged.error());
        return false;
    }
    {
        // A printer of its own keeps the PDF settings away from the one the preview and the print
        // dialog use. The inner block destroys it before the commit, so the staged file is
        // finished and closed by then.
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setPageLayout(m_printer->pageLayout());
        pdf.setOutputFileName(staged.path());
        // The file's pages follow the layout the preview shows.
        if (!m_report.print(pdf)) {
            m_lastError = m_report.errorText();
            return false;
        }
    }
    if (const QString error = staged.commit(); !error.isEmpty()) {
        m_lastError = QStringLiteral("Cannot write %1: %2").arg(fileName, error);
        return false;
    }
    return true;
}

// Opens the box without waiting for it, so callers go on at once; the box deletes itself when
// closed.
void PrintPage::showError(const QString& message)
{
    m_lastError = message;
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Print Data"), message, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void PrintPage::askSaveFile()
{
    auto* dialog = new kito::FileDialog(this, QStringLiteral("Save Report"), QString(), QStringLiteral("PDF files (*.pdf)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    // Comes only when a file was chosen, so a cancelled dialog writes nothing.
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& fileName) {
        if (!saveReport(fileName))
            showError(m_lastError);
    });
    dialog->open();
}

void PrintPage::askPrint()
{
    auto* dialog = new QPrintDialog(m_printer.get(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog works on the shared printer, so paper or orientation may differ from what the
    // report was laid out for. It is laid out again before printing, and the preview is refreshed
    // even after a failed print because the pages may have changed.
    connect(dialog, &QDialog::accepted, this, [this] {
        m_report.relayout(*m_printer);
        if (!m_report.print(*m_printer))
            showError(m_report.errorText());
        m_preview->updatePreview();
    });
    dialog->open();
}

void PrintPage::askPageSetup()
{
    auto* dialog = new QPageSetupDialog(m_printer.get(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Only the layout is redone; the model is not read again. A later PDF follows the new setup
    // too, since saveReport copies the page layout from this printer.
    connect(dialog, &QDialog::accepted, this, [this] {
        m_report.relayout(*m_printer);
        m_preview->updatePreview();
    });
    dialog->open();
}

} // namespace data
