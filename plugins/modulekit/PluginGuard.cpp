#include "PluginGuard.h"

#include "PluginBoxes.h"

#include <QString>
#include <QtGlobal>
#include <exception>

namespace pluginmodule {

namespace {

void showError(QWidget* owner, const QString& text) noexcept
{
    try {
        // Nobody reads a box while the program ends: the log is all there is then.
        if (ProgramEnding())
            qWarning("%s", qUtf8Printable(text));
        else
            ShowBox(owner, QMessageBox::Critical, QStringLiteral("Error"), text);
    } catch (const std::exception& error) {
        // Not even the box could be shown: the log is all that is left.
        qCritical("%s (while reporting: %s)", error.what(), qUtf8Printable(text));
    } catch (...) {
        qCritical("%s", qUtf8Printable(text));
    }
}

} // namespace

bool RunGuarded(QWidget* owner, const std::function<void()>& step) noexcept
{
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        showError(owner, QString::fromUtf8(error.what()));
    } catch (...) {
        showError(owner, QStringLiteral("Unknown error"));
    }
    return false;
}

} // namespace pluginmodule
