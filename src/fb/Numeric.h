#pragma once
// An exact NUMERIC or DECIMAL value: a 64-bit integer and a decimal scale (value * 10^scale,
// scale <= 0), as the server stores it. Text conversions never pass through floating point.
#include <QString>
#include <optional>

namespace fb {

struct Numeric {
    qint64 value = 0;
    int scale = 0;

    // Parses "-12.3400", "+5", ".5", "1e3" is refused; returns nothing on bad text or overflow.
    static std::optional<Numeric> fromString(const QString& text);
    // The same number with another scale; nothing when it does not fit in 64 bits. Digits that
    // a smaller precision cannot keep are rounded half away from zero.
    std::optional<Numeric> rescaled(int newScale) const;
    QString toString() const;
    double toDouble() const;

    bool operator==(const Numeric&) const = default;
};

} // namespace fb
