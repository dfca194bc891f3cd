/*
 * Collects hint, drag, font and command line settings, and passes application events on to
 * optional handlers. The constructor hooks into the running QApplication and parses its arguments,
 * so the QApplication must exist first. Hint timing, colour and drag distance are only stored
 * until Loaded applies them, and later changes take effect at once. Application signals and
 * filtered events end in relay or QueryEndSession, which stop exceptions before they reach Qt's
 * event delivery.
 */
#include "TkitoApplication.h"

#include "MessageBoxes.h"
#include "TkitoHintWindow.h"
#include "kito/DataFolder.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QSessionManager>
#include <QTime>
#include <QToolTip>
#include <QWindow>

namespace kito {

namespace {

// "{" + six hex digits of today's day number + six of the time's digits read as a number + "}".
QString defaultApplicationId()
{
    // Day 45292 at 14:30:05 gives 00B0EC and, from 143005, 022E9D: the result is {00B0EC022E9D}.
    // The largest time, 235959, fits in six hex digits.
    const qint64 day = QDate(1899, 12, 30).daysTo(QDate::currentDate());
    const int time = QTime::currentTime().toString(QStringLiteral("hhmmss")).toInt();
    return QStringLiteral("{%1%2}")
        .arg(day & 0xFFFFFF, 6, 16, QLatin1Char('0'))
        .arg(time & 0xFFFFFF, 6, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace

TkitoApplication::TkitoApplication(QObject* parent) : QObject(parent), m_applicationId(defaultApplicationId())
{
    setObjectName(QStringLiteral("App"));
    m_hintColor = QToolTip::palette().color(QPalette::ToolTipBase);
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // A filter on the application object sees the events of every object in the program, which
        // is why eventFilter checks the receiver.
        application->installEventFilter(this);
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            // Each state other than active, such as hidden or suspended, counts as a deactivation.
            relay(state == Qt::ApplicationActive ? m_onActivate : m_onDeactivate);
        });
        connect(application, &QApplication::focusChanged, this, [this] { relay(m_onActiveControlChange); });
        connect(application, &QGuiApplication::focusWindowChanged, this, [this] { relay(m_onActiveFormChange); });
        connect(application, &QGuiApplication::commitDataRequest, this, &TkitoApplication::commitDataRequest);
        // This first split uses the default switch characters. After SetSwitchChars or
        // SetSwitchMatchCase the caller must parse again, since those only store their value.
        ParseCommandLine(application->arguments().mid(1));
    }
}

TkitoApplication::~TkitoApplication()
{
    // The hints this object installed go with it.
    if (m_loaded && m_scrollHints)
        UseStandardHints();
    for (const int id : std::as_const(m_fontIds))
        QFontDatabase::removeApplicationFont(id);
}

void TkitoApplication::SetSwitchChars(const QString& chars)
{
    m_switchChars = chars;
}

void TkitoApplication::SetSwitchMatchCase(bool match)
{
    m_switchMatchCase = match;
}

void TkitoApplication::ParseCommandLine(const QStringList& arguments)
{
    if (m_switchMatchCase)
        m_switchChars = m_switchChars.toUpper();
    // The namespace prefix selects the free function; without it the name would find this method.
    m_parsed = kito::ParseCommandLine(arguments, m_switchChars, m_switchMatchCase);
}

template <typename T>
void TkitoApplication::setHintSetting(T& member, const T& value)
{
    member = value;
    // Before Loaded the settings are only kept; afterwards they take effect at once.
    if (m_loaded)
        applyHintSettings();
}

void TkitoApplication::SetHintColor(const QColor& color)
{
    setHintSetting(m_hintColor, color);
}

void TkitoApplication::SetHintPause(int ms)
{
    setHintSetting(m_hintPause, ms);
}

void TkitoApplication::SetHintShortPause(int ms)
{
    setHintSetting(m_hintShortPause, ms);
}

void TkitoApplication::SetHintHidePause(int ms)
{
    setHintSetting(m_hintHidePause, ms);
}

void TkitoApplication::SetShowHint(bool show)
{
    setHintSetting(m_showHint, show);
}

void TkitoApplication::SetMouseDragThreshold(int pixels)
{
    m_mouseDragThreshold = pixels;
    if (m_loaded)
        QApplication::setStartDragDistance(pixels);
}

void TkitoApplication::SetApplicationId(const QString& id)
{
    if (!id.isEmpty())
        m_applicationId = id;
}

void TkitoApplication::SetFontsDir(const QString& folder)
{
    m_fontsDir = folder;
    if (!m_fontsDir.isEmpty() && !m_fontsDir.endsWith(QLatin1Char('/')))
        m_fontsDir += QLatin1Char('/');
}

QStringList TkitoApplication::LoadedFontFamilies() const
{
    QStringList families;
    for (const int id : m_fontIds)
        families << QFontDatabase::applicationFontFamilies(id);
    return families;
}

void TkitoApplication::Loaded()
{
    // Steps, direction and alignment go into the shared settings before the scrolling hints are
    // installed. The timings follow afterwards, because applyHintSettings passes them only to
    // hints that are already installed.
    THintSettings& hints = HintSettings();
    hints.steps = m_hintSteps;
    hints.horizontal = m_hintKind == TkitoHintScrollKind::skHorizontal;
    hints.textAlign = m_hintAlign;
    if (m_scrollHints)
        UseScrollingHints();
    m_loaded = true;
    applyHintSettings();
    QApplication::setStartDragDistance(m_mouseDragThreshold);
    loadFonts();
}

void TkitoApplication::applyHintSettings()
{
    QPalette palette = QToolTip::palette();
    // Only the background entry changes in the copy, so the other tooltip colours stay as they
    // were.
    palette.setColor(QPalette::ToolTipBase, m_hintColor);
    QToolTip::setPalette(palette);
    if (TkitoHints* hints = TkitoHints::Installed()) {
        hints->SetHintPause(m_hintPause);
        hints->SetHintShortPause(m_hintShortPause);
        hints->SetHintHidePause(m_hintHidePause);
        hints->SetShowHint(m_showHint);
    }
}

void TkitoApplication::loadFonts()
{
    for (const QString& name : std::as_const(m_fonts)) {
        // With the folder "fonts/" the name "a.ttf" is looked up as "fonts/a.ttf"; an absolute
        // folder bypasses the default folders.
        const QString relative = m_fontsDir + name;
        // Fonts come from the program's read-only folders (or a folder given in full), never from
        // whatever folder the program was started in.
        const QString path = QDir::isAbsolutePath(relative)
                                 ? (QFileInfo(relative).isFile() ? relative : QString())
                                 : findDefaultFile(relative);
        if (path.isEmpty())
            continue;
        const int id = QFontDatabase::addApplicationFont(path);
        // Qt answers -1 for a file it cannot load. Only valid ids are kept, for LoadedFontFamilies
        // and for the removal in the destructor.
        if (id >= 0)
            m_fontIds << id;
    }
}

bool TkitoApplication::QueryEndSession(bool logOff)
{
    bool allow = true;
    if (!m_onQueryEndSession)
        return allow;
    try {
        // If the handler throws, allow keeps the value it had by then, so an error alone does not
        // hold up the session.
        m_onQueryEndSession(logOff, allow);
    } catch (const std::exception& error) {
        ShowErrorMsg(QString::fromUtf8(error.what()));
    }
    return allow;
}

void TkitoApplication::commitDataRequest(QSessionManager& manager)
{
    // A session ending is a log-off here: the desktop does not tell a shut-down apart.
    if (!QueryEndSession(true))
        manager.cancel();
}

void TkitoApplication::SettingsChanged()
{
    relay(m_onSettingsChanged);
}

void TkitoApplication::relay(const Handler& handler)
{
    if (!handler)
        return;
    try {
        handler();
    } catch (const std::exception& error) {
        ShowErrorMsg(QString::fromUtf8(error.what()));
    }
}

bool TkitoApplication::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == QCoreApplication::instance()
        && (type == QEvent::ApplicationPaletteChange || type == QEvent::ApplicationFontChange
            || type == QEvent::ThemeChange)) {
        SettingsChanged();
    }
    // The event is only observed; returning true would keep it from the application.
    return false;
}

} // namespace kito
