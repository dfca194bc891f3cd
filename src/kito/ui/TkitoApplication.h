#pragma once
// The application-wide settings of the main window in one object: hint style and timing, mouse
// drag distance, private font files, the command line split into switches, and the application's
// events relayed to handlers (activation, focus changes, the session's end, settings changes).
// Handlers that throw are reported in an error box and go no further. The single-instance guard is
// the program entry's; this object never stops the program from starting. UI thread only.
#include "kito/CommandLineSwitches.h"
#include "kito/HintGeometry.h"

#include <QColor>
#include <QObject>
#include <QStringList>
#include <functional>

class QSessionManager;
class QWidget;

namespace kito {

enum class TkitoHintScrollKind { skHorizontal, skVertical };

class TkitoApplication : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void()>;
    // Allow starts true; clearing it keeps the session from ending.
    using QueryEndSessionHandler = std::function<void(bool logOff, bool& allow)>;

    explicit TkitoApplication(QObject* parent = nullptr);
    ~TkitoApplication() override;

    QString SwitchChars() const { return m_switchChars; }
    void SetSwitchChars(const QString& chars);
    bool SwitchMatchCase() const { return m_switchMatchCase; }
    void SetSwitchMatchCase(bool match);
    // Splits the arguments (without the program name) into Params, Switches and SwitchValues.
    void ParseCommandLine(const QStringList& arguments);
    const QStringList& Params() const { return m_parsed.params; }
    const QStringList& Switches() const { return m_parsed.switches; }
    const QStringList& SwitchValues() const { return m_parsed.switchValues; }

    bool ScrollHints() const { return m_scrollHints; }
    void SetScrollHints(bool scroll) { m_scrollHints = scroll; }
    int HintSteps() const { return m_hintSteps; }
    void SetHintSteps(int steps) { m_hintSteps = steps; }
    TkitoHintScrollKind HintKind() const { return m_hintKind; }
    void SetHintKind(TkitoHintScrollKind kind) { m_hintKind = kind; }
    THintTextAlign HintAlign() const { return m_hintAlign; }
    void SetHintAlign(THintTextAlign align) { m_hintAlign = align; }
    QColor HintColor() const { return m_hintColor; }
    void SetHintColor(const QColor& color);
    int HintPause() const { return m_hintPause; }
    void SetHintPause(int ms);
    int HintShortPause() const { return m_hintShortPause; }
    void SetHintShortPause(int ms);
    int HintHidePause() const { return m_hintHidePause; }
    void SetHintHidePause(int ms);
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool show);
    int MouseDragThreshold() const { return m_mouseDragThreshold; }
    void SetMouseDragThreshold(int pixels);
    // Kept for the settings' sake: the program entry's guard is the only single-instance check.
    bool SearchPrev() const { return m_searchPrev; }
    void SetSearchPrev(bool search) { m_searchPrev = search; }
    // An empty identifier is ignored.
    QString ApplicationId() const { return m_applicationId; }
    void SetApplicationId(const QString& id);

    // Font files looked up in the read-only default folders (FontsDir joined to each name); a
    // missing file is skipped. They are available from Loaded until this object goes.
    QStringList Fonts() const { return m_fonts; }
    void SetFonts(const QStringList& fonts) { m_fonts = fonts; }
    QString FontsDir() const { return m_fontsDir; }
    // A folder without a trailing separator gets one.
    void SetFontsDir(const QString& folder);
    // The font families added by Loaded.
    QStringList LoadedFontFamilies() const;

    // Applies the settings: hint style and timing, drag distance, fonts. Call once the settings are set.
    void Loaded();

    void SetOnSettingsChanged(Handler handler) { m_onSettingsChanged = std::move(handler); }
    void SetOnQueryEndSession(QueryEndSessionHandler handler) { m_onQueryEndSession = std::move(handler); }
    void SetOnActivate(Handler handler) { m_onActivate = std::move(handler); }
    void SetOnDeactivate(Handler handler) { m_onDeactivate = std::move(handler); }
    void SetOnActiveControlChange(Handler handler) { m_onActiveControlChange = std::move(handler); }
    void SetOnActiveFormChange(Handler handler) { m_onActiveFormChange = std::move(handler); }

    // What the session's end asks; answers whether it may end (true without a handler).
    bool QueryEndSession(bool logOff);
    // Fires OnSettingsChanged (palette, font or theme of the desktop changed).
    void SettingsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relay(const Handler& handler);
    template <typename T>
    void setHintSetting(T& member, const T& value);
    void applyHintSettings();
    void loadFonts();
    void commitDataRequest(QSessionManager& manager);

    QString m_switchChars = QStringLiteral("-/");
    bool m_switchMatchCase = false;
    TCommandLineSwitches m_parsed;
    bool m_scrollHints = true;
    int m_hintSteps = 100;
    TkitoHintScrollKind m_hintKind = TkitoHintScrollKind::skHorizontal;
    THintTextAlign m_hintAlign = THintTextAlign::Left;
    QColor m_hintColor;
    int m_hintPause = 500;
    int m_hintShortPause = 50;
    int m_hintHidePause = 2500;
    bool m_showHint = true;
    int m_mouseDragThreshold = 5;
    bool m_searchPrev = true;
    QString m_applicationId;
    QStringList m_fonts;
    QString m_fontsDir;
    QList<int> m_fontIds;
    bool m_loaded = false;
    Handler m_onSettingsChanged;
    QueryEndSessionHandler m_onQueryEndSession;
    Handler m_onActivate;
    Handler m_onDeactivate;
    Handler m_onActiveControlChange;
    Handler m_onActiveFormChange;
};

} // namespace kito
