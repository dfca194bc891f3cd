#pragma once
// The run log on the wizard's last page: each line in its level's colour, style and size (level 0
// phase titles to level 5 errors), wrapped at the log's width into rows of one height, the view
// scrolled to the last lines; the success banner painted over it. Every line goes to the log file
// in the data folder as it comes; the window takes lines in batches and keeps the last
// RunLogModel::MaxLines of them, saying how many earlier lines it holds back, so that a run that
// logs a million lines keeps its speed and takes STOP. Selected lines are copied whole with the
// Copy shortcut or the context menu. UI thread only.
#include "RunLogModel.h"

#include <QColor>
#include <QFile>
#include <QListView>
#include <QTimer>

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

class TRunLog : public QListView {
    Q_OBJECT
public:
    explicit TRunLog(QWidget* parent = nullptr);
    ~TRunLog() override;

    // Appends a line unless recording is off: at once to the log file, to the window with the
    // next batch.
    void AddLog(const QString& text, int level);
    // Empties the window; the next line starts the log file anew.
    void ClearLog();
    bool logOn() const { return m_logOn; }
    void setLogOn(bool on) { m_logOn = on; }
    // Shows the lines that wait for the next batch now.
    void flush();

    // The text of the last line, or an empty text.
    QString lastLine() const;
    // The lines the window keeps, the waiting ones included, oldest first.
    QStringList lines() const;
    // Lines the window no longer keeps; the log file has them.
    qint64 heldBack() const;
    // The held-back row's text, empty while nothing is held back.
    QString heldBackText() const;
    // Where the whole log of the last run is written.
    static QString logFilePath();
    // The selected lines' texts to the clipboard, one a line, in log order.
    void CopySelection();

    void setBannerShown(bool shown);
    bool bannerShown() const { return m_banner; }

    static QString BannerText() { return QStringLiteral("Conversion successfully completed!"); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QStringList layOut(const QString& text, int level) const;
    void writeToFile(const QString& text);

    RunLogModel* m_model = nullptr;
    QList<RunLogModel::Line> m_waiting;
    // Waiting lines dropped before they reached the window (more than it keeps came at once).
    qint64 m_waitingHeld = 0;
    QTimer m_batch;
    QFile m_file;
    // Why the log file cannot be written, once that was found; empty otherwise.
    QString m_fileProblem;
    int m_laidOutWidth = 0;
    bool m_logOn = true;
    bool m_banner = false;
};

} // namespace converter
