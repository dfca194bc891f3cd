#pragma once
// The typing aids of one edit frame: the code-insight list (Ctrl+Space, Ctrl+Alt+letter, the
// typing timer), the parameter-hint requests, and keyboard templates expanding on Space. Key
// presses of the frame's editor pass here first; requests are posted to this object as events
// so that they run after the typed character is in the text. One per frame, owned by it; UI
// thread only.
#include "model/ObjectKind.h"
#include "sql/InsightRequest.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QKeyEvent;

namespace model {
class TjxDatabase;
}

namespace sql {

class TEditFrame;

class TypingAids : public QObject {
    Q_OBJECT
public:
    explicit TypingAids(TEditFrame& frame);

    static TypingAids* of(const TEditFrame& frame);

    void postInsightRequest(InsightRequest request);
    void postParamHint(bool forced);
    // Runs a request now (what the posted event does).
    void executeInsightRequest(InsightRequest request);
    // Inserts the selected names of the list in place of the typed prefix and hides the list.
    void acceptInsight();
    // Expands the template whose name ends at the caret; false when nothing expanded.
    bool expandTemplate();

    // The state of the last request, shared by all frames (there is one list).
    static QString insightPrefix();
    static QString insightQualifier();
    static InsightRequest insightRequest();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool keyPress(QKeyEvent* key);
    model::TjxDatabase* database() const;
    QString lineBeforeCaret() const;
    void fillObjects(model::TjxDatabase& database, model::ObjectKind kind);
    void fillColumns(model::TjxDatabase& database, bool parameters, bool qualified);
    void fillKeywords();
    void fillEverything(model::TjxDatabase& database);
    // Takes the clipboard's text as the qualifier of columns; true when it names a table, view
    // or procedure.
    bool qualifyByClipboard(model::TjxDatabase& database);
    void showList();
    void startSmartTimer(const QKeyEvent& key);

    TEditFrame& m_frame;
};

// Registers the commands (template insertion, code insight on the typing timer) and the
// loading of the keyboard templates at start-up.
void registerTypingAids();

} // namespace sql
