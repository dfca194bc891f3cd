#pragma once
// What the conversion model asks of the window that drives it: the collision question, the
// rename warning, the progress gauge and the run log. The wizard implements it; tests fake it.
#include <QString>

namespace converter {

// Answers of the collision question.
enum class CollisionAnswer { Delete = 1, Cancel = 2, Ignore = 5 };

class ConversionHost {
public:
    virtual ~ConversionHost() = default;

    // "The table X is already exist. Possible ways:" and the explanation lines.
    virtual CollisionAnswer askCollision(const QString& message) = 0;
    // A warning box with the caption "Warning!" and an OK button.
    virtual void warning(const QString& text) = 0;
    virtual void setGaugeMaximum(int maximum) = 0;
    virtual void stepGauge() = 0;
    virtual void addLog(const QString& text, int level) = 0;
};

} // namespace converter
