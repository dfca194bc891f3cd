#pragma once
// The stepping logic of the stored-procedure debugger, without a window and without a
// connection: the parse of the procedure, the variables with their values, the statement to
// run next, breakpoints and pass counts. A step either completes on the client (EXIT, SUSPEND,
// loop control, ...) or hands out one server request (DebugStep.h); its result completes the
// step. Variables reach the server as bound parameters cast to their declared types.
// Statements the client cannot reproduce end the session with a message that names them.
#include "DebugStep.h"
#include "DebugVariables.h"
#include "model/PsqlParser.h"

#include <QStringList>
#include <optional>
#include <map>
#include <set>
#include <vector>

namespace sql {

class DebugSession {
public:
    enum class State { NotReady, Ready, Executing, Finished };
    struct Message {
        QString type; // "Error", "Exception", "Event", "Stop"
        QString text;
        int sqlCode = 0;
    };

    // Parses the text and starts at the body's first statement with every value Null.
    // False with error() set when the text does not parse.
    bool start(const QString& text, int dialect);
    QString error() const { return m_error; }
    int errorOffset() const { return m_errorOffset; }

    const QString& text() const { return m_text; }
    const model::PsqlParseResult& parse() const { return m_parse; }
    std::vector<TVarInfo>& variables() { return m_variables; }
    const std::vector<TVarInfo>& variables() const { return m_variables; }
    int variableIndex(const QString& name) const;

    State state() const { return m_state; }
    int current() const { return m_current; }
    // 1-based line of a statement's first character.
    int lineOf(int statement) const;
    int passes(int statement) const { return m_passes.at(size_t(statement)); }
    bool breakpoint(int statement) const { return m_breakpoints.count(statement) > 0; }
    void setBreakpoint(int statement, bool on);
    // The statements that start on a line.
    std::vector<int> statementsOnLine(int line) const;

    // Starts a step: nothing to ask of the server (the step is complete, or there is nothing
    // to do in this state), or the request whose result goes to completeStep.
    std::optional<DebugStepRequest> beginStep();
    void completeStep(const DebugStepResult& result);

    // What the steps produced since the last call: messages, SUSPEND rows (one text per
    // output parameter), and the log of the last statement sent.
    std::vector<Message> takeMessages() { return std::exchange(m_messages, {}); }
    std::vector<QStringList> takeResultRows() { return std::exchange(m_resultRows, {}); }
    QString lastStatement() const { return m_lastStatement; }
    QStringList outputNames() const;

    // Ends the session; the caller rolls back the server side (DebugStepRequest::Rollback).
    void stop();
    static DebugStepRequest rollbackRequest();
    // The message row of a raised exception: its name and the text it goes up with.
    static QString ExceptionText(const QString& name, const QString& message);

private:
    const model::PsqlStatement& statement(int index) const { return m_parse.statements[size_t(index)]; }
    QString withParameters(const model::PsqlStatement& statement, const QString& sql,
                           std::vector<fb::ParameterValue>& parameters) const;
    DebugStepRequest requestFor(int index);
    bool completeLocally(int index);
    int follow(int index, bool& loopBack) const;
    void moveTo(int next, bool loopBack = false);
    void moveAfter(int index);
    void finish();
    void storeRow(const model::PsqlStatement& statement, const std::vector<fb::ParameterValue>& row);
    void stopAt(int index, const QString& construct);
    QString logText(const DebugStepRequest& request, const DebugStepResult& result) const;

    QString m_text;
    model::PsqlParseResult m_parse;
    std::vector<TVarInfo> m_variables;
    QString m_error;
    int m_errorOffset = 0;
    State m_state = State::NotReady;
    int m_current = -1;
    bool m_loopBack = false;
    std::vector<int> m_passes;
    std::set<int> m_breakpoints;
    std::set<int> m_openCursors;
    std::map<int, QString> m_cursorPlans; // the plan of each loop's cursor, read when it opened
    std::optional<DebugStepRequest> m_pending;
    std::vector<Message> m_messages;
    std::vector<QStringList> m_resultRows;
    QString m_lastStatement;
};

QString DebugCursorName(int statement);

} // namespace sql
