/*
 * Warns that a procedure's input parameters have changed and lists the procedures and triggers
 * that refer to it. ShowParamsWarning is the entry point: it builds the dialog, runs it through a
 * replaceable runner or exec(), and answers whether to go on compiling. The recompile check box
 * starts from the global option and is written back only on acceptance.
 */
#include "TfrmParamsWarning.h"

#include "model/Options.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace editors {

namespace {

// The one runner shared by ShowParamsWarning and setParamsWarningRunner, created empty on first
// use; while it is empty the dialog runs through exec().
ParamsWarningRunner& warningRunner()
{
    static ParamsWarningRunner runner;
    return runner;
}

} // namespace

TfrmParamsWarning::TfrmParamsWarning(const QList<Dependant>& dependants, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmParamsWarning"));
    setWindowTitle(QStringLiteral("Warning!"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("The number of input parameters have been changed!\nDon't forget to "
                                                "correct the appropriate references in \nprocedures/triggers listed "
                                                "below."),
                                 this));
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Procedure/Trigger")});
    m_list->setColumnWidth(0, 210);
    for (const Dependant& dependant : dependants) {
        auto* row = new QTreeWidgetItem(m_list, {dependant.name});
        // The row shows only the name; whether it is a trigger (5) or not (4) is kept as data on
        // the item.
        row->setData(0, Qt::UserRole, dependant.trigger ? 5 : 4);
    }
    layout->addWidget(m_list);
    m_recompile = new QCheckBox(QStringLiteral("Recompile dependencies"), this);
    m_recompile->setChecked(model::GlobalOptions().RecompileDependencies);
    layout->addWidget(m_recompile);
    auto* buttons = new QHBoxLayout;
    auto* copy = new QPushButton(QStringLiteral("C&opy list to clipboard"), this);
    auto* compile = new QPushButton(QStringLiteral("Compile anyway"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    compile->setDefault(true);
    buttons->addWidget(copy);
    buttons->addStretch();
    buttons->addWidget(compile);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(listText()); });
    connect(compile, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    compile->setFocus();
}

// Each name is followed by a line break, the last one too: rows A and B give "A\nB\n", and an
// empty list gives an empty text.
QString TfrmParamsWarning::listText() const
{
    QString text;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        text += m_list->topLevelItem(i)->text(0) + QLatin1Char('\n');
    return text;
}

bool ShowParamsWarning(const QString& procedure, const QList<Dependant>& dependants, QWidget* parent)
{
    // With no dependants there is nothing to warn about: the answer is true without a dialog, and
    // the global option keeps its value.
    if (dependants.isEmpty())
        return true;
    TfrmParamsWarning dialog(dependants, parent);
    dialog.setWindowTitle(QStringLiteral("Warning!"));
    dialog.setToolTip(procedure);
    // A runner that is set takes the place of exec() and must return QDialog::Accepted for the
    // compile to go on; any other result counts as cancelled.
    const int result = warningRunner() ? warningRunner()(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return false;
    // Reached only after acceptance, so cancelling leaves the global option as it was, even if the
    // box was changed.
    model::GlobalOptions().RecompileDependencies = dialog.recompileCheck()->isChecked();
    return true;
}

// Answers the runner that was set before, so a caller can put it back later; passing an empty one
// returns to exec().
ParamsWarningRunner setParamsWarningRunner(ParamsWarningRunner runner)
{
    return std::exchange(warningRunner(), std::move(runner));
}

} // namespace editors
