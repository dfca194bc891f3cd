/*
 * Stores help topic numbers as a dynamic property on widgets and opens the page for a number. Two
 * replaceable functions, viewer and opener, are held in function statics, and an empty one means
 * the default behaviour. The viewer takes over a whole help request, while the opener replaces
 * only the last step, the handing of a URL to the desktop.
 */
#include "HelpContexts.h"

#include "shell/HelpFiles.h"
#include "kito/ui/MessageBoxes.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <utility>
#include <QWidget>

namespace shell {

namespace {

std::function<bool(int)>& viewer()
{
    static std::function<bool(int)> value;
    return value;
}

std::function<bool(const QUrl&)>& opener()
{
    static std::function<bool(const QUrl&)> value;
    return value;
}

} // namespace

int HelpContextOf(const QWidget* widget)
{
    // A widget that was never given the property yields an invalid variant, which converts to 0.
    return widget ? widget->property(HelpContextProperty).toInt() : 0;
}

void SetHelpContext(QWidget* widget, int context)
{
    if (widget)
        widget->setProperty(HelpContextProperty, context);
}

void ClearHelpContexts(QObject* component)
{
    if (!component)
        return;
    for (QObject* child : component->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget)
            continue;
        // Widgets without a topic are left untouched, so they get no needless property and no
        // change event.
        if (HelpContextOf(widget) != 0)
            SetHelpContext(widget, 0);
        ClearHelpContexts(widget);
    }
}

QString HelpContextFile(int context)
{
    return ManualTopicFile(context);
}

bool OpenDocument(const QUrl& url)
{
    if (!url.isValid())
        return false;
    return opener() ? opener()(url) : QDesktopServices::openUrl(url);
}

std::function<bool(const QUrl&)> setDocumentOpener(std::function<bool(const QUrl&)> replacement)
{
    // Handing back the previous opener lets the caller restore it afterwards.
    return std::exchange(opener(), std::move(replacement));
}

bool ShowHelpContext(int context)
{
    // With a viewer set, neither the file check nor the message boxes below are reached.
    if (viewer())
        return viewer()(context);
    // A Help button always answers: with the page, or with why there is none.
    const QString file = HelpContextFile(context);
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        kito::ShowInfoMsg(QStringLiteral("There is no help page for this window (topic %1).").arg(context));
        return false;
    }
    if (OpenDocument(QUrl::fromLocalFile(file)))
        return true;
    kito::ShowErrorMsg(QStringLiteral("The help page \"%1\" could not be opened.").arg(file));
    return false;
}

void setHelpContextViewer(std::function<bool(int context)> viewer_)
{
    viewer() = std::move(viewer_);
}

} // namespace shell
