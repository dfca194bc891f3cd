#pragma once
// The run log on the wizard's last page: one line per entry in its level's colour, style and
// size (level 0 phase titles to level 5 errors), each line twice its font size high (18 without
// an entry) or, when longer than the log is wide, wrapped and as high as its text; scrolled to
// show the last lines; and the success banner painted over the list. Selected lines are copied
// with the Copy shortcut or the context menu.
#include <QColor>
#include <QListWidget>

namespace converter {

struct RunLogStyle {
    QColor colour;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int pointSize = 8;
};

// The style of a level; levels outside 0 to 5 take level 4's.
RunLogStyle RunLogLevelStyle(int level);

class TRunLog : public QListWidget {
    Q_OBJECT
public:
    explicit TRunLog(QWidget* parent = nullptr);

    // Appends a line unless recording is off.
    void AddLog(const QString& text, int level);
    void ClearLog();
    bool logOn() const { return m_logOn; }
    void setLogOn(bool on) { m_logOn = on; }
    // The text of the last line, or an empty text.
    QString lastLine() const;
    // The selected lines' texts to the clipboard, one a line, in log order.
    void CopySelection();

    void setBannerShown(bool shown);
    bool bannerShown() const { return m_banner; }

    static QString BannerText() { return QStringLiteral("Conversion successfully completed!"); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_logOn = true;
    bool m_banner = false;
};

} // namespace converter
