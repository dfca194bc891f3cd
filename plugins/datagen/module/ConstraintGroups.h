#pragma once
// The settings groups of the selected column's rule: integer, string, date, float and time
// limits, and the list of values. One group shows at a time, the one the rule's type and mode
// call for; every change is written into the rule at once. The rule belongs to the form and
// must outlive its showing here.
#include "datagen/core/TTestField.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTimeEdit;

namespace kito {
class TkitoEdit;
class TkitoSpinEdit;
}

namespace datagen {

class ConstraintGroups : public QWidget {
    Q_OBJECT
public:
    explicit ConstraintGroups(QWidget* parent = nullptr);

    // Loads the rule into its group and shows that group; nullptr hides them all.
    void showRule(TTestField* rule);
    TTestField* rule() const { return m_rule; }

private:
    QGroupBox* buildIntegerGroup();
    QGroupBox* buildStringGroup();
    QGroupBox* buildDateGroup();
    QGroupBox* buildFloatGroup();
    QGroupBox* buildTimeGroup();
    QGroupBox* buildListGroup();
    void loadRule();
    void loadDates();
    void storeInteger(kito::TkitoSpinEdit* spin);
    void storeStrings();
    void storeDate(kito::TkitoEdit* edit, QDateTime& target);
    // The box's text is no date: say which forms it takes and give the box the focus back.
    void refuseDate(kito::TkitoEdit* edit);
    void storeFloats();
    void storeTimes();
    void storeList();
    void startCharChosen(int index);
    void endCharChosen(int index);
    void includeTimeToggled(bool on);
    QString dateText(const QDateTime& value) const;

    TTestField* m_rule = nullptr;
    bool m_loading = false;
    QGroupBox* m_integerGroup = nullptr;
    QGroupBox* m_stringGroup = nullptr;
    QGroupBox* m_dateGroup = nullptr;
    QGroupBox* m_floatGroup = nullptr;
    QGroupBox* m_timeGroup = nullptr;
    QGroupBox* m_listGroup = nullptr;
    kito::TkitoSpinEdit* m_minInt = nullptr;
    kito::TkitoSpinEdit* m_maxInt = nullptr;
    QSpinBox* m_minLength = nullptr;
    QSpinBox* m_maxLength = nullptr;
    QComboBox* m_startChar = nullptr;
    QComboBox* m_endChar = nullptr;
    kito::TkitoEdit* m_minDate = nullptr;
    kito::TkitoEdit* m_maxDate = nullptr;
    QCheckBox* m_includeTime = nullptr;
    QCheckBox* m_fixedFloat = nullptr;
    QSpinBox* m_digits = nullptr;
    QSpinBox* m_precision = nullptr;
    QTimeEdit* m_minTime = nullptr;
    QTimeEdit* m_maxTime = nullptr;
    QPlainTextEdit* m_list = nullptr;
};

} // namespace datagen
