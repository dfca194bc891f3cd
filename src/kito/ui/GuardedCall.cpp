/*
 * Turns exceptions into a message and a false answer; what() is read as UTF-8, and anything not
 * derived from std::exception shows a fixed text.
 */
#include "GuardedCall.h"

#include "MessageBoxes.h"

#include <QString>
#include <exception>

namespace kito {

bool RunGuarded(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        ShowErrorMsg(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowErrorMsg(QStringLiteral("Unknown error"));
    }
    return false;
}

} // namespace kito
