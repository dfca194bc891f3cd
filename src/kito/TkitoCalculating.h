#pragma once
// The calculator engine: key characters become arithmetic on a stack of values with pending
// operations, and the engine formats its display. A refused operation (division by zero,
// square root of a negative value, overflow) leaves X as it was and shows its error text in
// the display until the next key. In whole-number mode (an integer box's) every value is an exact
// 128-bit whole number, and an operation whose result is a fraction is refused like an
// overflow. Plain data; no widget.
#include "kito/WholeArithmetic.h"

#include <QChar>
#include <QString>
#include <array>
#include <functional>

namespace kito {

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

class TkitoCalculating {
public:
    static constexpr int StackSize = 20;
    static constexpr int UndoSize = 100;

    explicit TkitoCalculating(QChar decimalSeparator = QLatin1Char('.'));

    // One key: a digit, a separator ("," "." or the locale's), or an operation key:
    // "+" "-" "*" "/" "%" (deferred), blank (clear entry), "=" "R" (square root) "~" (negate),
    // line feed (undo the last key), "(" ")" "X" (reciprocal), "c" "r" "s" "p" (memory).
    void ProcessKey(QChar key);
    // A key as the dialog sends it: "+", "-", "*" and "/" first evaluate what is pending, so
    // at most one arithmetic operation waits.
    void SendKey(QChar key);
    // Switches to floating values, starting from value.
    void SetValue(double value);
    double Value() const { return WholeNumbers() ? double(m_values[0].whole) : m_values[0].floating; }
    // Switches to exact whole numbers, starting from value.
    void SetWholeValue(WholeNumber value);
    bool WholeNumbers() const { return m_wholeNumbers; }
    WholeNumber WholeValue() const { return m_values[0].whole; }
    QString GetDisplayText() const;
    // The separator the display writes; its button carries it.
    QChar DecimalSeparator() const { return m_decimalSeparator; }

    bool Error() const { return m_error; }
    const QString& ErrorText() const { return m_errorText; }
    double Memory() const { return WholeNumbers() ? double(m_memory.whole) : m_memory.floating; }
    int OperationDepth() const { return m_operationDepth; }

    bool AutoCalc = true;
    bool AutoPrecision = true;
    TFloatFormat Format = TFloatFormat::ffFixed;
    int Precision = 6;
    int Digits = 10;
    QString DisplayFormat;
    std::function<void()> OnChange;

private:
    // One value: the whole field in whole-number mode, the floating one otherwise.
    struct Number {
        double floating = 0;
        WholeNumber whole = 0;
    };
    struct UndoEntry {
        Number x;
        int fractionCounter = 0;
        bool entering = false;
    };

    void Changed();
    void PushValue();
    void PopValue();
    void SaveState();
    void RestoreState();
    void PushOperation();
    void PopOperation();
    void ExecuteTopOperation();
    bool RunOperation(QChar key);
    void Binary(QChar key);
    bool RunWholeOperation(QChar key);
    void SetWhole(Number& target, const WholeResult& result);
    void Combine(const WholeResult& result);
    void EnterDigit(int digit);
    void Refuse(const QString& text);
    void Percent();
    void Calculate();
    void CloseBracket();

    std::array<Number, StackSize> m_values{};
    std::array<QChar, StackSize> m_operations{};
    std::array<UndoEntry, UndoSize> m_undo{};
    int m_valueDepth = 0;
    int m_operationDepth = 0;
    Number m_memory;
    bool m_wholeNumbers = false;
    bool m_error = false;
    QString m_errorText;
    int m_fractionCounter = 0;
    bool m_entering = false;
    QChar m_decimalSeparator;
};

// The display of a value with automatic precision: 13 significant digits, trailing zeros
// after the decimal separator removed (and the separator when nothing follows it), large and
// small values in exponent form ("1E+20").
QString CalculatorDisplayText(double value, QChar decimalSeparator);

} // namespace kito
