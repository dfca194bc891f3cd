/*
 * A numeric box that stores no number of its own: the text of its line edit is the value. Value()
 * and ReadValue() parse that text on demand, and SetValue() applies the limits and formats the
 * number back into it. UpClick, DownClick and stepBy meet in step(), which reads, adds, writes and
 * then signals a change. Keys are filtered as they are typed, but whether the text reads as a
 * number is settled later, by focusOutEvent and ConfirmValue.
 */
#include "TkitoSpinEdit.h"

#include "kito/FormatFloat.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoFlatEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <limits>

namespace kito {

namespace {

QChar decimalSeparator()
{
    return QLocale().decimalPoint().at(0);
}

// The spin edit's text field: while unfocused it shows the value through the number pattern.
class SpinField : public TkitoFlatEdit {
public:
    explicit SpinField(TkitoSpinEdit* spin) : TkitoFlatEdit(spin), m_spin(spin) {}

    QString GetDisplayText() const override
    {
        QString display = text();
        // While focused the raw text shows, so the user edits what will be parsed; the pattern
        // changes the drawn string and leaves text() alone.
        if (!hasFocus() && !DisplayFormat().isEmpty()) {
            const double value = m_spin->ValueType() == TValueType::vtFloat ? double(m_spin->Value())
                                                                            : double(m_spin->AsInteger());
            display = FormatFloat(DisplayFormat(), value, decimalSeparator(),
                                  decimalSeparator() == QLatin1Char(',') ? QLatin1Char(' ') : QLatin1Char(','));
        }
        DoGetDisplayText(display);
        return display;
    }

private:
    TkitoSpinEdit* m_spin;
};

} // namespace

TkitoSpinEdit::TkitoSpinEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    m_edit = new SpinField(this);
    m_edit->SetHeightAuto(false);
    m_edit->setTextMargins(1, 1, 1, 1);
    setLineEdit(m_edit);
    setFrame(false);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_edit->setText(QStringLiteral("0"));
    // textEdited comes from user edits and not from setText, so SetValue() called by code sends no
    // Changed; step() sends its own.
    connect(m_edit, &QLineEdit::textEdited, this, [this] {
        if (!m_stepping)
            emit Changed();
    });
}

void TkitoSpinEdit::SetIncrement(long double increment)
{
    // The current kind decides, so set the value type first: a later switch to an integer kind
    // converts the increment, and switching back to vtFloat does not restore a lost fraction.
    m_increment = m_valueType == TValueType::vtFloat ? increment : IntegerIncrement(increment);
}

void TkitoSpinEdit::SetDecimal(int decimals)
{
    if (decimals == m_decimal)
        return;
    m_decimal = decimals;
    SetValue(Value());
}

void TkitoSpinEdit::SetValueType(TValueType type)
{
    if (type == m_valueType)
        return;
    // Read before m_valueType changes, because Value() parses the text by the current kind.
    const long double value = Value();
    m_valueType = type;
    SetValue(value);
    if (type != TValueType::vtFloat)
        m_increment = IntegerIncrement(m_increment);
}

long double TkitoSpinEdit::Value() const
{
    return SpinTextValue(m_edit->text(), m_valueType, m_limits.MinValue, decimalSeparator());
}

void TkitoSpinEdit::SetValue(long double value)
{
    m_edit->setText(SpinText(m_limits.Check(value), m_valueType, m_decimal, decimalSeparator()));
}

std::optional<long double> TkitoSpinEdit::ReadValue() const
{
    return ReadSpinText(m_edit->text(), m_valueType, decimalSeparator());
}

QString TkitoSpinEdit::ValueProblem() const
{
    return SpinTextProblem(m_edit->text(), m_valueType, m_limits, decimalSeparator());
}

bool TkitoSpinEdit::ConfirmValue()
{
    const QString problem = ValueProblem();
    if (problem.isEmpty())
        return true;
    ShowErrorMsg(problem);
    setFocus();
    m_edit->selectAll();
    return false;
}

qint64 TkitoSpinEdit::AsInteger() const
{
    const long double value = Value();
    // Casting a number outside the 64-bit range is undefined, so it is clamped first: 1e19 gives
    // the largest qint64. The >= also covers platforms where long double is no wider than double
    // and this literal rounds up to 2^63, which does not fit.
    if (value >= 9223372036854775807.0L)
        return std::numeric_limits<qint64>::max();
    if (value <= -9223372036854775808.0L)
        return std::numeric_limits<qint64>::min();
    return qint64(value);  // toward zero
}

bool TkitoSpinEdit::IsValidChar(QChar key) const
{
    // Control characters such as Enter pass; backspace (8) is refused when the editor is disabled,
    // as it would change the text.
    if (key.unicode() < 32)
        return m_editorEnabled || key.unicode() != 8;
    if (!m_editorEnabled)
        return false;
    if (key == QLatin1Char('+') || key == QLatin1Char('-') || (key >= QLatin1Char('0') && key <= QLatin1Char('9')))
        return true;
    return m_valueType == TValueType::vtFloat && key == decimalSeparator();
}

void TkitoSpinEdit::step(long double delta)
{
    if (isReadOnly()) {
        QApplication::beep();
        return;
    }
    const QString before = m_edit->text();
    // A text that does not read is the user's to mend: an arrow never replaces it.
    const std::optional<long double> value = ReadValue();
    if (!value) {
        QApplication::beep();
        return;
    }
    m_stepping = true;
    SetValue(*value + delta);
    m_stepping = false;
    // Compared as text, so a step that the limit undoes stays silent: at a maximum of 10, adding 1
    // is pulled back to 10 and no Changed goes out. The modified flag is set by hand because
    // setText clears it.
    if (before.compare(m_edit->text(), Qt::CaseInsensitive) != 0) {
        m_edit->setModified(true);
        emit Changed();
    }
}

void TkitoSpinEdit::UpClick()
{
    step(m_increment);
}

void TkitoSpinEdit::DownClick()
{
    step(-m_increment);
}

void TkitoSpinEdit::stepBy(int steps)
{
    if (focusPolicy() & Qt::TabFocus)
        setFocus();
    // Steps run one at a time, each with its own limit check: stepBy(3) from 8 with increment 1
    // and maximum 10 goes 9, 10, 10 and sends Changed twice.
    for (int i = 0; i < qAbs(steps); ++i)
        steps > 0 ? UpClick() : DownClick();
}

QAbstractSpinBox::StepEnabled TkitoSpinEdit::stepEnabled() const
{
    return StepUpEnabled | StepDownEnabled;
}

void TkitoSpinEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        if (ArrowKeys)
            event->key() == Qt::Key_Up ? UpClick() : DownClick();
        return;
    }
    // Swallowed here because the base class would step by ten on these keys.
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown)
        return;
    // Tested apart from the character filter below, which lets Ctrl combinations through.
    const bool cutOrPaste = event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut);
    if (cutOrPaste && (!m_editorEnabled || isReadOnly()))
        return;
    const QString text = event->text();
    QChar key = text.size() == 1 ? text.at(0) : QChar();
    if (event->key() == Qt::Key_Backspace)
        key = QChar(8);
    if (!key.isNull() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !IsValidChar(key)) {
        QApplication::beep();
        return;
    }
    if (event->key() == Qt::Key_Delete && !m_editorEnabled) {
        QApplication::beep();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void TkitoSpinEdit::focusOutEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusOutEvent(event);
    // A value outside the limits is pulled to the nearest one, in sight; a text that does not
    // read stays as typed for the dialog's OK to refuse.
    if (const std::optional<long double> value = ReadValue(); value && m_limits.Check(*value) != *value)
        SetValue(*value);
    update();
}

} // namespace kito
