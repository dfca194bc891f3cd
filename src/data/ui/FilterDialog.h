#pragma once
// The "Filter" dialog of a grid column: one or two operations with their values, joined by
// "&AND" or "&OR", and "&Case sensitive". Refuses OK without a first operation ("No operation
// for comparison") and with a value its column cannot compare (see check); a second value
// without an operation takes the first operation.
#include "data/GridFilter.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace data {

class FilterDialog : public QDialog {
    Q_OBJECT
public:
    explicit FilterDialog(QWidget* parent = nullptr);

    // Asked at OK once the dialog's own checks pass: why the column cannot take the filter, or
    // nothing. A reason is shown and OK refused, the dialog keeping what was typed.
    std::function<QString(const FilterData& filter)> check;

    void setFilter(const FilterData& filter);
    // The dialog's values in a filter of kind 2 (field name left as given).
    FilterData filter() const;

    QComboBox* firstOperation() const { return m_operation1; }
    QComboBox* secondOperation() const { return m_operation2; }
    QLineEdit* firstValue() const { return m_value1; }
    QLineEdit* secondValue() const { return m_value2; }
    QRadioButton* orButton() const { return m_or; }
    QCheckBox* caseSensitive() const { return m_case; }
    // The error the last refused OK showed, for the caller's tests.
    QString lastError() const { return m_lastError; }

public slots:
    void accept() override;

private:
    FilterData m_filter;
    QComboBox* m_operation1;
    QComboBox* m_operation2;
    QLineEdit* m_value1;
    QLineEdit* m_value2;
    QRadioButton* m_and;
    QRadioButton* m_or;
    QCheckBox* m_case;
    QString m_lastError;
};

} // namespace data
