/*
 * Builds a dialog of checkboxes for the parts of one object's report and hands the ticked parts to
 * a print or preview callback. The constructor asks PrintParamsLayoutFor which panels and boxes
 * the print kind shows, and addBox records each box with its option bit in m_boxes. A click on
 * Print or Preview gathers those bits through options() and passes them on; Design sends just the
 * kind, database and name. The callbacks are read at click time, so one replaced after
 * construction takes effect.
 */
#include "TfmPrintParams.h"

#include "PrintMetadataReports.h"
#include "tools/PrintMetadataRules.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tools {

namespace {

// The layout is created with the frame as its parent, which installs it on the frame; addBox and
// the button lambda rely on that when they reach it through layout().
QFrame* panel(QWidget* parent, int width, const char* name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFixedWidth(width);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(8, 8, 4, 8);
    return frame;
}

} // namespace

TfmPrintParams::TfmPrintParams(const QString& objectName, model::PrintKind kind, model::TjxDatabase* database, QWidget* parent)
    : QDialog(parent), m_objectName(objectName), m_kind(kind), m_database(database)
{
    using enum model::PrintOption;
    setObjectName(QStringLiteral("fmPrintParams"));
    setWindowTitle(QStringLiteral("Printing options"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    print = [this](const QString& name, model::PrintKind printKind, quint8 options, model::TjxDatabase* db) {
        PrintObjectReport(name, printKind, options, db, this);
    };
    preview = [this](const QString& name, model::PrintKind printKind, quint8 options, model::TjxDatabase* db) {
        PreviewObjectReport(name, printKind, options, db, this);
    };
    design = [this](model::PrintKind printKind, model::TjxDatabase* db, const QString& name) { DesignObjectReport(printKind, db, name, this); };

    const PrintParamsLayout layout = PrintParamsLayoutFor(kind);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_tablePanel = panel(this, TablePanelWidth, "TableP");
    addBox(m_tablePanel, QStringLiteral("&Fields"), Fields);
    // A box hidden here stays checked and stays in m_boxes, so its bit is still collected;
    // options() passes the layout along with the bits for that reason.
    addBox(m_tablePanel, QStringLiteral("Constraints"), Constraints)->setVisible(layout.constraints);
    addBox(m_tablePanel, QStringLiteral("Indices"), Indices)->setVisible(layout.constraints);
    m_dependencyPanel = panel(this, DependencyPanelWidth, "DependP");
    addBox(m_dependencyPanel, QStringLiteral("Dependent Objects"), DependentObjects)->setVisible(layout.dependentObjects);
    addBox(m_dependencyPanel, QStringLiteral("Depend On Objects"), DependOnObjects)->setVisible(layout.dependOnObjects);
    addBox(m_dependencyPanel, QStringLiteral("Parameters"), Parameters)->setVisible(layout.parameters);
    QFrame* general = panel(this, GeneralPanelWidth, "GeneralP");
    addBox(general, QStringLiteral("DD&L"), DDL);
    addBox(general, QStringLiteral("Descr&iption"), Description);
    QFrame* buttons = panel(this, ButtonPanelWidth, "ButtonsP");
    const auto button = [&](const QString& caption, const char* name) {
        auto* push = new QPushButton(caption, buttons);
        push->setObjectName(QLatin1String(name));
        // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
        // take the Enter key from Print.
        push->setAutoDefault(false);
        buttons->layout()->addWidget(push);
        return push;
    };
    QPushButton* printButton = button(QStringLiteral("&Print"), "PrintB");
    printButton->setDefault(true);
    QPushButton* previewButton = button(QStringLiteral("Pre&view"), "PreviewB");
    QPushButton* designButton = button(QStringLiteral("&Design"), "DesignB");
    QPushButton* cancelButton = button(QStringLiteral("Cancel"), "CancelB");
    // The stretch has to come after the boxes and buttons, so that spare height collects below
    // them. The cast is needed because QLayout itself has no addStretch.
    for (QFrame* each : {m_tablePanel, m_dependencyPanel, general, buttons}) {
        static_cast<QVBoxLayout*>(each->layout())->addStretch(1);
        row->addWidget(each);
    }
    m_tablePanel->setVisible(layout.tablePanel);
    m_dependencyPanel->setVisible(layout.dependencyPanel);
    setFixedWidth(layout.width);

    connect(printButton, &QPushButton::clicked, this, [this] { print(m_objectName, m_kind, options(), m_database); });
    connect(previewButton, &QPushButton::clicked, this, [this] { preview(m_objectName, m_kind, options(), m_database); });
    connect(designButton, &QPushButton::clicked, this, [this] { design(m_kind, m_database, m_objectName); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The window is not shown yet, so its place is worked out from the layout's width and the size
    // hint's height rather than from its real size.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(layout.width / 2, sizeHint().height() / 2));
}

// Boxes start checked, so an untouched dialog asks for every part its kind allows. The object name
// carries the bit as a decimal number: option 4 gives "Option4".
QCheckBox* TfmPrintParams::addBox(QWidget* panel, const QString& caption, quint8 option)
{
    auto* box = new QCheckBox(caption, panel);
    box->setChecked(true);
    box->setObjectName(QStringLiteral("Option%1").arg(option));
    panel->layout()->addWidget(box);
    m_boxes.emplace_back(option, box);
    return box;
}

// Compares for equality, so it finds a single option bit; a combination of bits gives nullptr.
QCheckBox* TfmPrintParams::box(quint8 option) const
{
    for (const auto& [bit, each] : m_boxes) {
        if (bit == option)
            return each;
    }
    return nullptr;
}

// Joins the bits of the checked boxes, so bits 1 and 4 give 5, then lets PrintParamsOptions settle
// the result for the kind's layout.
quint8 TfmPrintParams::options() const
{
    quint8 checked = 0;
    for (const auto& [bit, each] : m_boxes) {
        if (each->isChecked())
            checked |= bit;
    }
    return PrintParamsOptions(PrintParamsLayoutFor(m_kind), checked);
}

void ShowPrintOptions(const QString& objectName, model::PrintKind kind, model::TjxDatabase* database)
{
    // The commands run from inside exec(), so its result is not needed. The dialog keeps the
    // database as a plain pointer, which must stay valid until it closes.
    TfmPrintParams dialog(objectName, kind, database);
    dialog.exec();
}

} // namespace tools
