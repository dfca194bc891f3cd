/*
 * Runs a calculator key by key on a value stack whose slot 0, X, is the number shown, with a
 * second stack for operations waiting for their right operand. SendKey settles pending work before
 * + - * / and passes the key to ProcessKey, which saves an undo snapshot, then enters a digit,
 * stacks an operation or runs one, and calls Changed. Each Number has a floating and a whole side;
 * m_wholeNumbers, set along with a value, decides which one is used. A refused operation sets an
 * error, which the next key clears.
 */
#include "TkitoCalculating.h"

#include "kito/FormatFloat.h"

#include <QLocale>
#include <cmath>

namespace kito {

namespace {

const QChar Blank = QLatin1Char(' ');
const QChar LineFeed = QChar(10);

QString stripZeros(QString text, QChar separator)
{
    // Without a separator the zeros are part of the number, and 100 would shrink to 1.
    if (!text.contains(separator))
        return text;
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(separator))
        text.chop(1);
    return text;
}

} // namespace

QString CalculatorDisplayText(double value, QChar separator)
{
    // Zero, negative zero included, would otherwise fall under the 1e-13 limit and show as 0E+0.
    if (value == 0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    QString text;
    if (magnitude >= 1e13 || magnitude < 1e-13) {
        const QString exponent = QString::number(value, 'E', 12);  // "1.000000000000E+20"
        const qsizetype e = exponent.indexOf(QLatin1Char('E'));
        QString mantissa = exponent.left(e);
        mantissa.replace(QLatin1Char('.'), separator);
        // For 1e20 this is "+20": the sign is split off so that leading zeros can go, and at least
        // one digit is kept.
        QString power = exponent.mid(e + 1);
        const QChar sign = power.at(0);
        power = power.mid(1);
        while (power.size() > 1 && power.startsWith(QLatin1Char('0')))
            power.remove(0, 1);
        return stripZeros(mantissa, separator) + QLatin1Char('E') + sign + power;
    }
    const int integerDigits = int(std::floor(std::log10(magnitude))) + 1;  // 0 or less below 1
    // Keeps 13 significant digits: 123.456 has 3 integer digits and gets 10 decimals, 0.05 counts
    // as -1 and gets 14, so small values lose nothing to leading zeros.
    text = QString::number(value, 'f', qMax(0, 13 - integerDigits));
    text.replace(QLatin1Char('.'), separator);
    text = stripZeros(text, separator);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

TkitoCalculating::TkitoCalculating(QChar decimalSeparator) : m_decimalSeparator(decimalSeparator)
{
    m_operations.fill(QChar());
}

void TkitoCalculating::Changed()
{
    if (OnChange)
        OnChange();
}

void TkitoCalculating::PushValue()
{
    // Copying from the far end keeps each entry until it has moved. Slot 0 stays as it was, so X
    // is doubled: the copy in slot 1 becomes the left operand, and "5 + =" gives 10. In a full
    // stack the oldest entry is lost.
    for (int i = StackSize - 1; i > 0; --i)
        m_values[i] = m_values[i - 1];
    ++m_valueDepth;
}

void TkitoCalculating::PopValue()
{
    for (int i = 0; i < StackSize - 1; ++i)
        m_values[i] = m_values[i + 1];
    --m_valueDepth;
}

void TkitoCalculating::PushOperation()
{
    // Only makes room: slot 0 still holds the previous key until the caller writes the new one.
    for (int i = StackSize - 1; i > 0; --i)
        m_operations[i] = m_operations[i - 1];
    m_operationDepth = qMin(m_operationDepth + 1, StackSize);
}

void TkitoCalculating::PopOperation()
{
    for (int i = 0; i < StackSize - 1; ++i)
        m_operations[i] = m_operations[i + 1];
    m_operations[StackSize - 1] = QChar();
    m_operationDepth = qMax(0, m_operationDepth - 1);
}

void TkitoCalculating::SaveState()
{
    for (int i = UndoSize - 1; i > 0; --i)
        m_undo[i] = m_undo[i - 1];
    // The stacks and the memory are not part of a snapshot, so undo does not bring back an
    // operation that has run.
    m_undo[0] = {m_values[0], m_fractionCounter, m_entering};
}

void TkitoCalculating::RestoreState()
{
    m_values[0] = m_undo[0].x;
    m_fractionCounter = m_undo[0].fractionCounter;
    m_entering = m_undo[0].entering;
    for (int i = 0; i < UndoSize - 1; ++i)
        m_undo[i] = m_undo[i + 1];
}

void TkitoCalculating::Refuse(const QString& text)
{
    m_error = true;
    m_errorText = text;
}

void TkitoCalculating::SetWhole(Number& target, const WholeResult& result)
{
    if (!result.error.isEmpty())
        return Refuse(result.error);
    target.whole = result.value;
}

// The two operands on top of the stack become the result.
void TkitoCalculating::Combine(const WholeResult& result)
{
    if (!result.error.isEmpty())
        return Refuse(result.error);
    PopValue();
    PopValue();
    m_values[0].whole = result.value;
}

void TkitoCalculating::Binary(QChar key)
{
    if (m_wholeNumbers)
        return Combine(WholeBinary(key, m_values[1].whole, m_values[0].whole));
    const double a = m_values[1].floating;
    const double b = m_values[0].floating;
    double result = 0;
    switch (key.unicode()) {
    case '+': result = a + b; break;
    case '-': result = a - b; break;
    case '*': result = a * b; break;
    default:
        // Refusing comes before the pops, so both operands survive: after "8 / 0 =" the keys "2 ="
        // give 4.
        if (std::fabs(b) < 1e-30)
            return Refuse(QStringLiteral("Zero divide"));
        result = a / b;
        break;
    }
    if (!std::isfinite(result))
        return Refuse(QStringLiteral("Floating point overflow"));
    PopValue();
    PopValue();
    m_values[0].floating = result;
}

// The percentage is taken of the operand before "%": "50 % 10 =" gives 5. The pending "%" is
// removed before the other pending operations are evaluated, so evaluation always ends.
void TkitoCalculating::Percent()
{
    Calculate();
    if (m_wholeNumbers)
        return Combine(WholePercent(m_values[1].whole, m_values[0].whole));
    const double result = m_values[1].floating * m_values[0].floating / 100;
    if (!std::isfinite(result))
        return Refuse(QStringLiteral("Floating point overflow"));
    PopValue();
    PopValue();
    m_values[0].floating = result;
}

// The operation leaves the stack before it runs (a percentage evaluates the others); a
// refused one goes back, so that a new operand can be given to it.
void TkitoCalculating::ExecuteTopOperation()
{
    const QChar key = m_operations[0];
    PopOperation();
    RunOperation(key);
    if (m_error) {
        PushOperation();
        m_operations[0] = key;
    }
}

void TkitoCalculating::Calculate()
{
    // Each round removes one operation or sets the error, so the loop ends.
    while (m_operationDepth >= 1 && !m_error)
        ExecuteTopOperation();
}

void TkitoCalculating::CloseBracket()
{
    if (m_operationDepth >= 1)
        ExecuteTopOperation();
}

// The operations that compute a value from X (or add X to the memory), on whole numbers.
bool TkitoCalculating::RunWholeOperation(QChar key)
{
    Number& x = m_values[0];
    switch (key.unicode()) {
    case 'R': SetWhole(x, WholeSquareRoot(x.whole)); break;
    case '~': SetWhole(x, WholeNegate(x.whole)); break;
    case 'X':
        Calculate();
        if (!m_error)
            SetWhole(x, WholeReciprocal(x.whole));
        break;
    case 'p': SetWhole(m_memory, WholeBinary(QLatin1Char('+'), m_memory.whole, x.whole)); break;
    default: return false;
    }
    return true;
}

// Runs the routine of an operation key; false when the key names none.
bool TkitoCalculating::RunOperation(QChar key)
{
    // The whole-number routines take R, ~, X and p; the keys they leave come to the switch below,
    // where Binary and Percent check the mode themselves.
    if (m_wholeNumbers && RunWholeOperation(key))
        return true;
    Number& number = m_values[0];
    double& x = number.floating;
    switch (key.unicode()) {
    case '+':
    case '-':
    case '*':
    case '/': Binary(key); break;
    case '%': Percent(); break;
    case ' ':
        number = Number{};
        m_valueDepth = 1;
        m_fractionCounter = 0;
        break;
    case '=': Calculate(); break;
    case 'R':
        if (x < 0)
            Refuse(QStringLiteral("Invalid floating point operation"));
        else
            x = std::sqrt(x);
        break;
    case '~': x = -x; break;
    case 10:
        // ProcessKey has already saved a snapshot for this key: the first call discards it, the
        // second takes the one saved before the previous key.
        RestoreState();
        RestoreState();
        break;
    // The copy pushed here is the slot that the bracket's result overwrites. Given room for four
    // values, 2*(3+4) sent through ProcessKey turns 4, 3, 2, 2 into 7, 2, and "=" then gives 14.
    case '(': PushValue(); break;
    case ')': CloseBracket(); break;
    case 'X':
        // The reciprocal is taken of the settled result: "1 + 3 X" gives 0.25. x refers to slot 0
        // and so reads the new top after the pops.
        Calculate();
        if (m_error)
            break;
        if (std::fabs(x) < 1e-30)
            Refuse(QStringLiteral("Zero divide"));
        else
            x = 1 / x;
        break;
    case 'c': m_memory = Number{}; break;
    case 'r': number = m_memory; break;
    case 's': m_memory = number; break;
    case 'p':
        // The sum is tested before it is stored, so a refusal leaves the memory unchanged.
        if (!std::isfinite(m_memory.floating + x))
            Refuse(QStringLiteral("Floating point overflow"));
        else
            m_memory.floating += x;
        break;
    default: return false;
    }
    return true;
}

void TkitoCalculating::EnterDigit(int digit)
{
    Number& number = m_values[0];
    if (!m_entering) {
        number = Number{};
        m_fractionCounter = 0;
    }
    m_entering = true;
    if (m_wholeNumbers)
        return SetWhole(number, WholeAppendDigit(number.whole, digit));
    double& x = number.floating;
    // The counter is 0 in the integer part, else the place of the next decimal. For 1.25 the "2"
    // adds 2 x 0.1 at counter 1 and the "5" adds 5 x 0.01 at counter 2.
    const double entered = m_fractionCounter == 0 ? x * 10 + digit
                                                  : x + (x < 0 ? -digit : digit) * std::pow(10.0, -m_fractionCounter);
    if (!std::isfinite(entered))
        return Refuse(QStringLiteral("Floating point overflow"));
    x = entered;
    if (m_fractionCounter > 0)
        ++m_fractionCounter;
}

void TkitoCalculating::ProcessKey(QChar key)
{
    m_error = false;
    m_errorText.clear();
    SaveState();
    if (key >= QLatin1Char('0') && key <= QLatin1Char('9')) {
        EnterDigit(key.unicode() - '0');
        Changed();
        return;
    }
    if (key == QLatin1Char(',') || key == QLatin1Char('.') || key == m_decimalSeparator) {
        // Returning here leaves m_entering alone, so digits after the refused key still extend the
        // number.
        if (m_wholeNumbers) {
            Refuse(QStringLiteral("Whole numbers only"));
            Changed();
            return;
        }
        if (!m_entering)
            m_values[0] = Number{};
        m_fractionCounter = 1;
        m_entering = true;
        Changed();
        return;
    }
    static const QString deferred = QStringLiteral("+-*/%");
    static const QString immediate = QStringLiteral(" =R~\n()Xcrsp");
    if (deferred.contains(key)) {
        PushOperation();
        m_operations[0] = key;
        PushValue();
    } else if (immediate.contains(key)) {
        RunOperation(key);
    }
    // A key that is neither digit nor separator ends the entry, even one that names no operation,
    // and the next digit starts a new number.
    m_entering = false;
    Changed();
}

void TkitoCalculating::SendKey(QChar key)
{
    // Sending "=" first makes evaluation run left to right without precedence: "2 + 3 * 4 =" gives
    // 20.
    if (QStringLiteral("+-*/").contains(key)) {
        ProcessKey(QLatin1Char('='));
        if (m_error)
            return;  // the pending operation was refused: it waits for another operand
    }
    ProcessKey(key);
}

void TkitoCalculating::SetValue(double value)
{
    m_wholeNumbers = false;
    SaveState();
    m_values[0] = Number{value, 0};
    Changed();
}

void TkitoCalculating::SetWholeValue(WholeNumber value)
{
    m_wholeNumbers = true;
    SaveState();
    m_values[0] = Number{0, value};
    Changed();
}

QString TkitoCalculating::GetDisplayText() const
{
    if (m_error)
        return m_errorText;
    if (m_wholeNumbers)
        return WholeText(m_values[0].whole);  // every digit: a whole number is never shortened
    const double x = m_values[0].floating;
    if (AutoPrecision)
        return CalculatorDisplayText(x, m_decimalSeparator);
    // The thousands separator turns blank when the decimal one is a comma, so the two never
    // coincide.
    if (!DisplayFormat.isEmpty())
        return FormatFloat(DisplayFormat, x, m_decimalSeparator, m_decimalSeparator == QLatin1Char(',') ? QLatin1Char(' ') : QLatin1Char(','));
    QString text;
    switch (Format) {
    // 'E' counts the decimals after the first digit and 'g' the significant digits, hence one less
    // here.
    case TFloatFormat::ffExponent: text = QString::number(x, 'E', qMax(0, Precision - 1)); break;
    case TFloatFormat::ffGeneral: text = QString::number(x, 'g', Precision); break;
    default: text = QString::number(x, 'f', qBound(0, Digits, 18)); break;
    }
    return text.replace(QLatin1Char('.'), m_decimalSeparator);
}

} // namespace kito
