/*
 * Builds the window in which a column condition is typed, fills it from a given filter and reads
 * it back. setFilter() keeps the filter it was given, and filter() lays what the widgets hold over
 * that copy, so the caller sets first and reads after OK. The OK button runs accept(), which
 * closes the dialog only when the checks pass.
 */
#include "FilterDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

namespace data {

FilterDialog::FilterDialog(QWidget* parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("kitoFilterForm"));
    setWindowTitle(QStringLiteral("Filter"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Show only records a value of which:"), this), 0, 0, 1, 2);
    // The blank item in front makes index 0 "no operation", so an index converts straight to a
    // FilterOperation and back. The order of the captions has to match the enum's values.
    const QStringList operations = QStringList{QString()} + FilterOperationCaptions();
    m_operation1 = new QComboBox(this);
    m_operation1->addItems(operations);
    m_operation1->setCurrentIndex(int(FilterOperation::Equals));
    m_value1 = new QLineEdit(this);
    layout->addWidget(m_operation1, 1, 0);
    layout->addWidget(m_value1, 1, 1);
    m_and = new QRadioButton(QStringLiteral("&AND"), this);
    m_or = new QRadioButton(QStringLiteral("&OR"), this);
    m_and->setChecked(true);
    auto* joins = new QHBoxLayout;
    joins->addWidget(m_and);
    joins->addWidget(m_or);
    joins->addStretch();
    layout->addLayout(joins, 2, 0, 1, 2);
    m_operation2 = new QComboBox(this);
    m_operation2->addItems(operations);
    m_value2 = new QLineEdit(this);
    layout->addWidget(m_operation2, 3, 0);
    layout->addWidget(m_value2, 3, 1);
    m_case = new QCheckBox(QStringLiteral("&Case sensitive"), this);
    layout->addWidget(m_case, 4, 0, 1, 2);
    auto* note = new QLabel(QStringLiteral("In \"equals\" and \"not equals\" operations\nthe \"?\" symbol means any single "
                                           "symbol, \nthe \"*\" symbol means any set of symbols"),
                            this);
    layout->addWidget(note, 5, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &FilterDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FilterDialog::reject);
    layout->addWidget(buttons, 6, 0, 1, 2);
}

void FilterDialog::setFilter(const FilterData& filter)
{
    m_filter = filter;
    m_operation1->setCurrentIndex(int(filter.operation1));
    m_operation2->setCurrentIndex(int(filter.operation2));
    m_value1->setText(filter.value1);
    m_value2->setText(filter.value2);
    // Both calls are needed. Radio buttons of one parent exclude each other, and Qt ignores
    // unchecking the one that is checked, so for OR it is the second call that moves the mark.
    m_and->setChecked(filter.andJoin);
    m_or->setChecked(!filter.andJoin);
    m_case->setChecked(filter.caseSensitive);
}

FilterData FilterDialog::filter() const
{
    // Starting from the stored filter keeps what the dialog has no widget for, such as the field
    // name.
    FilterData result = m_filter;
    result.kind = FilterKind::Condition;
    result.operation1 = FilterOperation(m_operation1->currentIndex());
    result.operation2 = FilterOperation(m_operation2->currentIndex());
    result.value1 = m_value1->text();
    result.value2 = m_value2->text();
    result.andJoin = m_and->isChecked();
    result.caseSensitive = m_case->isChecked();
    return result;
}

void FilterDialog::accept()
{
    const auto refuse = [this](const QString& message, QWidget* focus) {
        m_lastError = message;
        // open() returns at once, so the box lives on the heap and deletes itself when closed.
        auto* box = new QMessageBox(QMessageBox::Critical, windowTitle(), m_lastError, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        focus->setFocus();
    };
    if (m_operation1->currentIndex() <= 0) {
        refuse(QStringLiteral("No operation for comparison"), m_operation1);
        return;
    }
    // Must come before filter() is read below, so that the check sees the completed pair: "equals"
    // 5 with a blank operation and 7 is checked as equals 5, equals 7.
    if (m_operation2->currentIndex() <= 0 && !m_value2->text().isEmpty())
        m_operation2->setCurrentIndex(m_operation1->currentIndex());
    if (check) {
        const FilterData typed = filter();
        if (const QString problem = check(typed); !problem.isEmpty()) {
            // The value the column cannot compare takes the focus: the first one unless it reads.
            FilterData first = typed;
            // Asks again with the first condition alone: if that passes, the second value is to
            // blame.
            first.operation2 = FilterOperation::None;
            refuse(problem, check(first).isEmpty() ? m_value2 : m_value1);
            return;
        }
    }
    QDialog::accept();
}

} // namespace data
