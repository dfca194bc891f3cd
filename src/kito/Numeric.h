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

} // namespace kito
