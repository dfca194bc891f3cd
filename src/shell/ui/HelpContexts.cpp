#include "HelpContexts.h"

#include "kito/DataFolder.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

namespace shell {

namespace {

std::function<bool(int)>& viewer()
{
    static std::function<bool(int)> value;
    return value;
}

} // namespace

int HelpContextOf(const QWidget* widget)
{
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
        if (HelpContextOf(widget) != 0)
            SetHelpContext(widget, 0);
        ClearHelpContexts(widget);
    }
}

QString HelpContextFile(int context)
{
    return kito::findDefaultFile(QStringLiteral("help/%1.html").arg(context));
}

bool ShowHelpContext(int context)
{
    if (viewer())
        return viewer()(context);
    const QString file = HelpContextFile(context);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void setHelpContextViewer(std::function<bool(int context)> viewer_)
{
    viewer() = std::move(viewer_);
}

} // namespace shell
