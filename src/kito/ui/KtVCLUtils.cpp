/*
 * Small helpers for widgets: delayed calls, page switching, colour and cursor lookup, a number
 * attached to an object, and a guarded reopening of data. Most are independent of each other; the
 * state word's setter and reader share one property name, and GetParentColor builds on
 * GetControlColor. Null pointers are accepted and lead to no action or a fallback value.
 */
#include "KtVCLUtils.h"

#include "CursorStack.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

namespace kito {

namespace {
const char* const StateWordProperty = "componentStateWord";
} // namespace

// Returns at once and runs the continuation later from the event loop. If context is destroyed
// before the time is up, the continuation is dropped, so it may use context freely. A negative
// delay counts as 0.
void Delay(int milliseconds, QObject* context, std::function<void()> continuation)
{
    if (!context || !continuation)
        return;
    QTimer::singleShot(std::max(0, milliseconds), context, std::move(continuation));
}

int GetActivePageIndex(const QTabWidget* pages)
{
    return pages ? pages->currentIndex() : -1;
}

// currentChanged goes out even when the page is already current, so its handlers run on every
// valid call. An index outside the pages is ignored: with 3 pages, 3 and -1 do nothing.
void SetActivePageIndex(QTabWidget* pages, int index)
{
    if (!pages || index < 0 || index >= pages->count())
        return;
    if (pages->currentIndex() != index)
        pages->setCurrentIndex(index); // emits currentChanged itself
    else
        emit pages->currentChanged(index);
}

// The search starts with the object itself, so a window answers itself; otherwise the nearest
// window among its parents is found. Parents that are no widgets are passed over.
QWidget* GetOwnerForm(const QObject* object)
{
    for (QObject* current = const_cast<QObject*>(object); current; current = current->parent()) {
        if (auto* widget = qobject_cast<QWidget*>(current); widget && widget->isWindow())
            return widget;
    }
    return nullptr;
}

// The background role decides which palette entry counts, so the answer follows the role the
// control really paints with.
QColor GetControlColor(const QWidget* control)
{
    if (!control)
        return QApplication::palette().color(QPalette::Button);
    return control->palette().color(control->backgroundRole());
}

// A control without a parent answers its own colour, and null ends at the application's button
// colour.
QColor GetParentColor(const QWidget* control)
{
    if (control && control->parentWidget())
        return GetControlColor(control->parentWidget());
    return GetControlColor(control);
}

// With the top bit set, the low byte picks a palette role: 0x80000005 gives Base, and 0x8000000F,
// which has no case, gives Button. Otherwise the bytes are read with red lowest: 0x000000FF is
// pure red and 0x00FF0000 pure blue. The bits between are ignored in the first form, and the top
// byte in the second.
QColor TColorToQColor(quint32 color)
{
    if (color & 0x80000000u) {
        const QPalette palette = QApplication::palette();
        switch (color & 0xFFu) {
        case 1: return palette.color(QPalette::Window);              // desktop background
        case 2: return palette.color(QPalette::Highlight);           // active caption
        case 3: return palette.color(QPalette::Mid);                 // inactive caption
        case 4: return palette.color(QPalette::Window);              // menu
        case 5: return palette.color(QPalette::Base);                // window background
        case 6: return palette.color(QPalette::Shadow);              // window frame
        case 7: return palette.color(QPalette::WindowText);          // menu text
        case 8: return palette.color(QPalette::Text);                // window text
        case 9: return palette.color(QPalette::HighlightedText);     // caption text
        case 12: return palette.color(QPalette::Mid);                // application work space
        case 13: return palette.color(QPalette::Highlight);
        case 14: return palette.color(QPalette::HighlightedText);
        case 16: return palette.color(QPalette::Dark);               // button shadow
        case 17: return palette.color(QPalette::Disabled, QPalette::Text);  // grey text
        case 18: return palette.color(QPalette::ButtonText);
        case 19: return palette.color(QPalette::Inactive, QPalette::WindowText);
        case 20: return palette.color(QPalette::Light);              // button highlight
        case 21: return palette.color(QPalette::Shadow);             // 3-D dark shadow
        case 22: return palette.color(QPalette::Midlight);           // 3-D light
        case 23: return palette.color(QPalette::ToolTipText);        // hint text
        case 24: return palette.color(QPalette::ToolTipBase);        // hint background
        case 26: return palette.color(QPalette::Link);               // hot light
        case 27:
        case 29: return palette.color(QPalette::Highlight);          // gradient caption, menu highlight
        case 28: return palette.color(QPalette::Mid);
        case 30: return palette.color(QPalette::Window);             // menu bar
        default: return palette.color(QPalette::Button);             // button face, borders, scroll bar
        }
    }
    return QColor(int(color & 0xFFu), int((color >> 8) & 0xFFu), int((color >> 16) & 0xFFu));
}

// The name is looked up among the program's resources. An empty name, a missing file and a picture
// that cannot be read all answer nullopt. No hot spot is given, so Qt takes the picture's centre.
std::optional<QCursor> LoadCursorByName(const QString& name)
{
    const QString path = QStringLiteral(":/cursors/%1.png").arg(name);
    if (name.isEmpty() || !QFile::exists(path))
        return std::nullopt;
    const QPixmap picture(path);
    if (picture.isNull())
        return std::nullopt;
    return QCursor(picture);
}

void SetComponentStateWord(QObject* component, quint16 value)
{
    if (component)
        component->setProperty(StateWordProperty, value);
}

// A component whose word was never set answers 0, because an invalid QVariant converts to 0.
quint16 ComponentStateWord(const QObject* component)
{
    return component ? quint16(component->property(StateWordProperty).toUInt()) : 0;
}

// Whatever closeAndOpen does, the controls and the cursor are put back before this returns or
// throws; its exception is passed on to the caller.
void ReopenDataSet(const QList<QWidget*>& controls, const std::function<void()>& closeAndOpen)
{
    // Only controls that were enabled are recorded, so one that was disabled before stays so
    // afterwards. The guarded pointers turn null if closeAndOpen deletes a control.
    QList<QPointer<QWidget>> disabled;
    for (QWidget* control : controls) {
        if (control && control->isEnabled()) {
            control->setEnabled(false);
            disabled << control;
        }
    }
    PushCursor(Qt::WaitCursor);
    // Runs exactly once on either path, which keeps PopCursor paired with the single PushCursor
    // above.
    const auto restore = [&disabled] {
        for (const QPointer<QWidget>& control : std::as_const(disabled)) {
            if (control)
                control->setEnabled(true);
        }
        PopCursor();
    };
    try {
        if (closeAndOpen)
            closeAndOpen();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

} // namespace kito
