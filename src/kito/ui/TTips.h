#pragma once
// The tips of the day: a list of short texts shown one at a time in a small stay-on-top window
// (TTipDialog) with a start-up check box and Next, Close and Help buttons. Execute shows the
// window, or only brings it forward when it is open; closing it (by Close or by the window
// manager) fires closeDialog so that the caller can save ShowOnStartup and CurrentTip. UI thread only.
#include "TTipDialog.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

namespace kito {

enum class TGlyphStyle { gsLightBulb, gsClown, gsHelp, gsArrow, gsTorch, gsCustom };

class TTips : public QObject {
    Q_OBJECT
public:
    explicit TTips(QObject* parent = nullptr);
    ~TTips() override;

    const QStringList& Tips() const { return m_tips; }
    // Copies the tips and limits CurrentTip to the last index.
    void SetTips(const QStringList& tips);
    // -1 shows no tip.
    int CurrentTip() const { return m_currentTip; }
    // A value above the last index becomes 0 (the first tip); a negative one stays.
    void SetCurrentTip(int index);
    // The text of the current tip; empty when there is none.
    QString CurrentText() const;
    bool ShowOnStartup() const { return m_showOnStartup; }
    void SetShowOnStartup(bool show) { m_showOnStartup = show; }
    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int context) { m_helpContext = context; }
    TGlyphStyle GlyphStyle() const { return m_glyphStyle; }
    void SetGlyphStyle(TGlyphStyle style) { m_glyphStyle = style; }
    // Assigning a picture switches GlyphStyle to gsCustom.
    QPixmap Glyph() const { return m_glyph; }
    void SetGlyph(const QPixmap& glyph);
    // The 32 × 32 picture of the style.
    QPixmap StyleGlyph() const;

    // Shows the dialog (not modal), or brings the open one forward.
    void Execute();
    // The open dialog; null when closed.
    TTipDialog* Dialog() const { return m_dialog; }
    // Next Tip: the following tip (the first after the last), then nextTip().
    void NextTip();

signals:
    void nextTip();
    // The dialog is closing: ShowOnStartup and CurrentTip hold what the user left.
    void closeDialog();

private:
    void dialogClosing();

    QStringList m_tips;
    int m_currentTip = -1;
    bool m_showOnStartup = true;
    int m_helpContext = 0;
    TGlyphStyle m_glyphStyle = TGlyphStyle::gsLightBulb;
    QPixmap m_glyph;
    QPointer<TTipDialog> m_dialog;
};

// Reads ShowOnStartup and CurrentTip from the settings file, sets the help context and shows the
// tips when `always` or ShowOnStartup says so; nothing at all without tips. Answers whether shown.
bool ShowTips(TTips& tips, const QString& iniPath, bool always, int helpContext);
// Writes ShowOnStartup and CurrentTip back; false when the file could not be written.
bool SaveTipsSettings(const TTips& tips, const QString& iniPath);

} // namespace kito
