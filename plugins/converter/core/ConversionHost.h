#pragma once
// What the conversion model asks of the window that drives it: the collision question, the
// rename warning, the progress gauge and the run log. The wizard implements it; tests fake it.
#include <QString>

namespace converter {

// Answers of the collision question.
enum class CollisionAnswer { Delete = 1, Cancel = 2, Ignore = 5 };
// Answers when a foreign key cannot be created.
enum class FailureAnswer { Abort = 3, Retry = 4, Ignore = 5 };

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
    // "Could not create foreign key ..." with Abort, Retry and Ignore.
    virtual FailureAnswer askFailure(const QString& message)
    {
        Q_UNUSED(message);
        return FailureAnswer::Abort;
    }
    // Whether the user pressed STOP; the phases read it after each item.
    virtual bool stopRequested() { return false; }
    // Called after each item of a phase and inside a table every RowsBetweenEvents records, or
    // sooner once MillisecondsBetweenEvents have passed (records of large memos), so a window that
    // runs the phases on its own thread can repaint and take STOP.
    virtual void letEventsThrough() {}
    static constexpr int RowsBetweenEvents = 500;
    static constexpr int MillisecondsBetweenEvents = 200;
};

} // namespace converter
