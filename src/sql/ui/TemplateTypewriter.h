#pragma once
// Types a template expansion into an editor one character at a time, at the typewriting delay,
// driven by a timer so the program stays responsive; while it runs, every edit frame ignores
// key presses. "\b" deletes the previous character, CR or LF breaks the line, "[" and "]" move a
// word left and right, "`" goes to the line end. At the end the added lines get the indent and
// the caret mark "|" is found from the start and removed; without a mark a blank is typed. At
// most one runs at a time; it deletes itself when done or when its editor goes. UI thread only.
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace sql {

class TSQLMemo;

class TemplateTypewriter : public QObject {
    Q_OBJECT
public:
    // Starts typing `text` at the caret (where the template word was).
    static void start(TSQLMemo& editor, const QString& text, const QString& indent, int delayMs);
    static bool active();

private:
    TemplateTypewriter(TSQLMemo& editor, const QString& text, const QString& indent, int delayMs);
    ~TemplateTypewriter() override;
    void typeNext();
    void finish();

    QPointer<TSQLMemo> m_editor;
    QString m_text;
    QString m_indent;
    qsizetype m_next = 0;
    long m_startPosition = 0;
    int m_startLine = 0;
    QTimer m_timer;
};

} // namespace sql
