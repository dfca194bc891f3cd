#pragma once
// An exact NUMERIC or DECIMAL value: a 64-bit integer and a decimal scale (value * 10^scale,
// scale <= 0), as the server stores it. Text conversions never pass through floating point.
// A dataset cell holds it as a QVariant; such a variant converts to its text and to the
// nearest double, as a cell of decimal text did.
#include <QString>
#include <QVariant>
#include <optional>

namespace kito {

struct Numeric {
    qint64 value = 0;
    int scale = 0;

    // Parses "-12.3400", "+5", ".5", "1e3" is refused; returns nothing on bad text or overflow.
    static std::optional<Numeric> fromString(const QString& text);
    // The exact number a cell holds as it is; a cell that a caller filled with decimal text (an
    // in-memory dataset) is read as its text. Nothing for NULL or a cell that is no number.
    static std::optional<Numeric> fromVariant(const QVariant& value);
    // The same number with another scale; nothing when it does not fit in 64 bits. Digits that
    // a smaller precision cannot keep are rounded half away from zero.
    std::optional<Numeric> rescaled(int newScale) const;
    QString toString() const;
    double toDouble() const;
    // The double nearest to the exact value, as a correctly rounding parser gives for its text.
    double nearestDouble() const;

    bool operator==(const Numeric&) const = default;
};

// The shortest text that reads back as the double, a negative zero with its sign ("-0"), where
// QString::number drops it.
QString ShortestDoubleText(double value);
// The same for a single-precision value: its own shortest digits, not those of the double it
// widens to (16777216, not 1.677722e+07; 0.1, not 0.10000000149011612).
QString ShortestFloatText(float value);

} // namespace kito
