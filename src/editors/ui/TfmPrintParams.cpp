/*
 * Builds the printing options dialog and turns its checked boxes into a report. The boxes are
 * created from the Panels table, filtered by what the object's kind offers, and options() folds
 * them back into one byte. Print and Preview both go through prepareReport, which reads the report
 * into a hidden edit frame; only when that succeeds does the frame print or preview it.
 */
#include "TfmPrintParams.h"

#include "kito/ui/MessageBoxes.h"
#include "model/TjxDatabase.h"
#include "shell/ui/WaitCursor.h"
#include "sql/ui/TEditFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace editors {

namespace {

// The option is a single bit of the options byte; it serves as the filter mask, as the key in
// m_boxes and as the value OR-ed into the result.
struct BoxText {
    quint8 option;
    const char* text;
};

// The panels left to right and their boxes, as the dialog shows them.
const QList<QList<BoxText>> Panels{
    {{PrintOption::Fields, "&Fields"}, {PrintOption::Constraints, "Constraints"}, {PrintOption::Indices, "Indices"}},
    {{PrintOption::DependentObjects, "Dependent Objects"},
     {PrintOption::DependOnObjects, "Depend On Objects"},
     {PrintOption::Parameters, "Parameters"}},
    {{PrintOption::DDL, "DD&L"}, {PrintOption::Description, "Descr&iption"}},
};

} // namespace

TfmPrintParams::TfmPrintParams(PrintKind kind, const QString& name, model::TjxDatabase* database, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_name(name), m_database(database)
{
    setObjectName(QStringLiteral("fmPrintParams"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Printing options"));
    auto* layout = new QHBoxLayout(this);
    const quint8 offered = OfferedPrintOptions(kind);
    for (const QList<BoxText>& panel : Panels) {
        auto* group = new QGroupBox(this);
        auto* column = new QVBoxLayout(group);
        for (const BoxText& entry : panel) {
            // A section the kind does not offer gets no box, so its bit can't appear in options()
            // and box() answers null for it.
            if (!(offered & entry.option))
                continue;
            auto* check = new QCheckBox(QLatin1String(entry.text), group);
            check->setChecked(true);
            m_boxes.insert(entry.option, check);
            column->addWidget(check);
        }
        column->addStretch(1);
        // The stretch added above counts as one item, so a panel without boxes has a count of 1
        // and its group is deleted, while one box gives 2 and the group is shown.
        if (column->count() > 1)
            layout->addWidget(group);
        else
            delete group;
    }
    auto* buttons = new QVBoxLayout;
    PrintB = new QPushButton(QStringLiteral("&Print"), this);
    PrintB->setDefault(true);
    PreviewB = new QPushButton(QStringLiteral("Pre&view"), this);
    DesignB = new QPushButton(QStringLiteral("&Design"), this);
    DesignB->setEnabled(false);
    DesignB->setToolTip(QStringLiteral("Design: the report designer is not available; the report is printed as text"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton* button : {PrintB, PreviewB, DesignB, cancel})
        buttons->addWidget(button);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    ReportFm = new sql::TEditFrame(this);
    ReportFm->setObjectName(QStringLiteral("ReportFm"));
    ReportFm->SetReadOnly(true);
    ReportFm->SetDatabase(database);
    // The frame stays hidden and out of the layout; it only carries the text to the printer or the
    // preview.
    ReportFm->hide();
    connect(PrintB, &QPushButton::clicked, this, &TfmPrintParams::PrintBClick);
    connect(PreviewB, &QPushButton::clicked, this, &TfmPrintParams::PreviewBClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

quint8 TfmPrintParams::options() const
{
    // Starts from 0 and adds the bit of each checked box, so with every box cleared the result is
    // 0.
    quint8 result = 0;
    for (auto entry = m_boxes.cbegin(); entry != m_boxes.cend(); ++entry)
        if (entry.value()->isChecked())
            result |= entry.key();
    return result;
}

QString TfmPrintParams::reportText() const
{
    if (!m_database)
        return {};
    // The wait cursor lives until the return, so it covers both the reading and the formatting of
    // the report.
    const shell::WaitCursor wait;
    return ObjectReportText(m_kind, options(), ReadObjectReport(*m_database, m_kind, m_name, options()));
}

bool TfmPrintParams::prepareReport()
{
    // A failed read is shown with the object's name and answered with false, so the click handlers
    // neither print nor preview, and the dialog stays open for another try.
    try {
        ReportFm->SetText(reportText());
        return true;
    } catch (const std::exception& failure) {
        kito::ShowErrorMsg(QStringLiteral("The report of \"%1\" could not be read: %2")
                               .arg(m_name, QString::fromUtf8(failure.what())));
        return false;
    }
}

void TfmPrintParams::PrintBClick()
{
    if (prepareReport())
        ReportFm->Print();
}

void TfmPrintParams::PreviewBClick()
{
    if (prepareReport())
        ReportFm->Preview();
}

TfmPrintParams* ShowPrintOptions(PrintKind kind, const QString& name, model::TjxDatabase* database)
{
    if (!database)
        return nullptr;
    auto* dialog = new TfmPrintParams(kind, name, database, QApplication::activeWindow());
    // open() returns at once, and the dialog deletes itself on closing, so a caller may use the
    // returned pointer only while the dialog is open.
    dialog->open();
    return dialog;
}

} // namespace editors
