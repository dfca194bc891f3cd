#pragma once
// The numeric box with up and down arrows: a flat edit inside a spin box. Its value is an
// extended float (every 64-bit integer exact); integer kinds show the half-even whole number.
// The arrows never stop at a limit of their own: a step beyond MinValue or MaxValue is pulled
// back to the limit, and leaving the box pulls a typed value inside the limits.
#include "kito/SpinValue.h"

#include <QAbstractSpinBox>

namespace kito {

class TkitoFlatEdit;

class TkitoSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit TkitoSpinEdit(QWidget* parent = nullptr);

    TkitoFlatEdit* Edit() const { return m_edit; }
    long double MinValue() const { return m_limits.MinValue; }
    void SetMinValue(long double value) { m_limits.MinValue = value; }
    long double MaxValue() const { return m_limits.MaxValue; }
    void SetMaxValue(long double value) { m_limits.MaxValue = value; }
    long double Increment() const { return m_increment; }
    void SetIncrement(long double increment);
    int Decimal() const { return m_decimal; }
    void SetDecimal(int decimals);
    TValueType ValueType() const { return m_valueType; }
    void SetValueType(TValueType type);
    bool EditorEnabled() const { return m_editorEnabled; }
    void SetEditorEnabled(bool on) { m_editorEnabled = on; }
    bool ArrowKeys = true;

    // The value for stepping: a text that does not read gives the lower limit (floats) or 0.
    long double Value() const;
    void SetValue(long double value);
    // The value the text holds exactly; nothing when it does not read.
    std::optional<long double> ReadValue() const;
    // Why the text cannot be taken as the box's value (it does not read, or lies outside the
    // limits); empty when it can.
    QString ValueProblem() const;
    // What a dialog's OK asks before it takes the value: false, after showing the problem and
    // putting the focus back on the box with the text as typed, when it cannot be taken.
    bool ConfirmValue();
    qint64 AsInteger() const;
    void SetAsInteger(qint64 value) { SetValue(static_cast<long double>(value)); }
    long double CheckValue(long double value) const { return m_limits.Check(value); }
    bool IsValidChar(QChar key) const;

    void UpClick();
    void DownClick();

    void stepBy(int steps) override;

signals:
    // The text changed by typing or by a step that changed the value.
    void Changed();

protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void step(long double delta);

    TkitoFlatEdit* m_edit = nullptr;
    SpinLimits m_limits;
    long double m_increment = 1;
    int m_decimal = 2;
    TValueType m_valueType = TValueType::vtInteger;
    bool m_editorEnabled = true;
    bool m_stepping = false;
};

} // namespace kito
