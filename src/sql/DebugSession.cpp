#include "DebugSession.h"

#include "model/Quoting.h"

namespace sql {

using namespace model;

QString DebugCursorName(int statement)
{
    return QStringLiteral("debugger-loop-%1").arg(statement);
}

bool DebugSession::start(const QString& text, int dialect)
{
    const QString source = text; // the text may be this session's own
    *this = DebugSession();
    m_text = source;
    m_parse = ParsePsql(m_text, dialect);
    if (!m_parse.ok()) {
        m_error = m_parse.error;
        m_errorOffset = m_parse.errorOffset;
        return false;
    }
    for (const PsqlVariable& variable : m_parse.variables)
        m_variables.push_back(TVarInfo::fromParser(variable));
    m_passes.assign(m_parse.statements.size(), 0);
    m_current = m_parse.first;
    m_state = m_current >= 0 ? State::Ready : State::Finished;
    return true;
}

int DebugSession::variableIndex(const QString& name) const
{
    for (size_t i = 0; i < m_variables.size(); ++i) {
        if (m_variables[i].Name == name)
            return int(i);
    }
    return -1;
}

int DebugSession::lineOf(int index) const
{
    return TextOffsetToPos(statement(index).start, m_text).line;
}

void DebugSession::setBreakpoint(int index, bool on)
{
    if (on)
        m_breakpoints.insert(index);
    else
        m_breakpoints.erase(index);
}

std::vector<int> DebugSession::statementsOnLine(int line) const
{
    std::vector<int> found;
    for (size_t i = 0; i < m_parse.statements.size(); ++i) {
        if (lineOf(int(i)) == line)
            found.push_back(int(i));
    }
    return found;
}

QStringList DebugSession::outputNames() const
{
    QStringList names;
    for (const TVarInfo& variable : m_variables) {
        if (variable.Scope == int(PsqlScope::Output) && !variable.DeclaredType.isEmpty())
            names << variable.Name;
    }
    return names;
}

void DebugSession::stop()
{
    finish();
}

QString DebugSession::ExceptionText(const QString& name, const QString& message)
{
    if (message.isEmpty())
        return QStringLiteral("Exception ") + name;
    // The server keeps the first 1023 bytes of a longer message.
    constexpr qsizetype Limit = 1023;
    QString kept = message;
    if (kept.toUtf8().size() > Limit) {
        qsizetype bytes = 0;
        qsizetype end = 0;
        while (end < kept.size()) {
            const qsizetype width = kept.at(end).isHighSurrogate() && end + 1 < kept.size() ? 2 : 1;
            const qsizetype size = kept.mid(end, width).toUtf8().size();
            if (bytes + size > Limit)
                break;
            bytes += size;
            end += width;
        }
        kept.truncate(end);
    }
    return QStringLiteral("Exception ") + name + QStringLiteral(": ") + kept;
}

namespace {

// A message of a raised exception as fetched: UTF-8 bytes (or text, should the driver decode them).
QString RaisedText(const fb::ParameterValue& value)
{
    if (const auto* bytes = std::get_if<QByteArray>(&value.storage()))
        return QString::fromUtf8(*bytes);
    if (const auto* text = std::get_if<QString>(&value.storage()))
        return *text;
    return {};
}

// A USING value as the server puts it into the message; Null as its mark.
QString RaisedValue(const fb::ParameterValue& value)
{
    return value.isNull() ? QStringLiteral("*** null ***") : RaisedText(value);
}

// The exception's own message with its @1 ... @9 filled from the USING values, as the server
// fills it: "@@" stands for "@", a number without a value and any other "@" stay as they are,
// and a value's own "@" is not read again.
QString FilledMessage(const QString& message, const QStringList& values)
{
    QString filled;
    qsizetype at = 0;
    while (at < message.size()) {
        const QChar c = message.at(at);
        const QChar next = at + 1 < message.size() ? message.at(at + 1) : QChar();
        if (c == QLatin1Char('@') && next == QLatin1Char('@')) {
            filled += QLatin1Char('@');
            at += 2;
        } else if (c == QLatin1Char('@') && next >= QLatin1Char('1') && next <= QLatin1Char('9')
                   && next.unicode() - '0' <= values.size()) {
            filled += values.at(next.unicode() - '1');
            at += 2;
        } else {
            filled += c;
            ++at;
        }
    }
    return filled;
}

// A value of a USING list as the server turns it into text, no longer than a message can be
// (as UTF-8 bytes, as the message expression below).
QString RaisedValueSql(const QString& value)
{
    return QStringLiteral("CAST(CAST(SUBSTRING(CAST(%1 AS BLOB SUB_TYPE TEXT CHARACTER SET UTF8) "
                          "FROM 1 FOR 1023) AS VARCHAR(1023) CHARACTER SET UTF8) "
                          "AS VARCHAR(4092) CHARACTER SET OCTETS)")
        .arg(value);
}
} // namespace

DebugStepRequest DebugSession::rollbackRequest()
{
    DebugStepRequest request;
    request.action = DebugStepRequest::Action::Rollback;
    return request;
}

std::optional<DebugStepRequest> DebugSession::beginStep()
{
    if (m_state != State::Ready)
        return std::nullopt;
    if (m_current < 0) {
        finish();
        return std::nullopt;
    }
    ++m_passes[size_t(m_current)];
    if (completeLocally(m_current))
        return std::nullopt;
    m_pending = requestFor(m_current);
    m_state = State::Executing;
    return m_pending;
}

QString DebugSession::withParameters(const PsqlStatement& st, const QString& sql,
                                     std::vector<fb::ParameterValue>& parameters) const
{
    // The placeholders are replaced from the end so that earlier offsets stay valid.
    QString text = sql;
    for (qsizetype i = st.placeholders.size() - 1; i >= 0; --i) {
        const TVarInfo& variable = m_variables[size_t(st.inputs[i])];
        const QString type = CastType(variable);
        const QString placeholder =
            type.isEmpty() ? QStringLiteral("?") : QStringLiteral("(CAST(? AS %1))").arg(type);
        text.replace(st.placeholders[i], 1, placeholder);
    }
    parameters.clear();
    for (int input : st.inputs)
        parameters.push_back(m_variables[size_t(input)].Value);
    return text;
}

DebugStepRequest DebugSession::requestFor(int index)
{
    const PsqlStatement& st = statement(index);
    DebugStepRequest request;
    const QString sql = withParameters(st, st.sql, request.parameters);
    for (int output : st.outputs) {
        const TVarInfo& variable = m_variables[size_t(output)];
        request.exactOutputTypes.push_back(IsExactNumber(variable) ? CastType(variable) : QString());
    }
    switch (st.kind) {
    case PsqlAssignment: {
        const QString type = CastType(m_variables[size_t(st.outputs.value(0))]);
        request.sql = type.isEmpty() ? QStringLiteral("SELECT (%1) FROM RDB$DATABASE").arg(sql)
                                     : QStringLiteral("SELECT CAST((%1) AS %2) FROM RDB$DATABASE").arg(sql, type);
        request.fetchRow = true;
        break;
    }
    case PsqlException:
        if (st.raisedValues > 0) {
            // The USING values, each as text, beside the exception's own message they fill in.
            // The list is selected whole in a derived table, so that each value gets a name.
            QStringList names;
            QStringList values;
            for (int i = 1; i <= st.raisedValues; ++i) {
                names << QStringLiteral("V%1").arg(i);
                values << RaisedValueSql(QStringLiteral("V.V%1").arg(i));
            }
            request.sql = QStringLiteral("SELECT ") + values.join(QStringLiteral(", "))
                          + QStringLiteral(", CAST(E.RDB$MESSAGE AS VARCHAR(4092) CHARACTER SET OCTETS) "
                                           "FROM (SELECT ")
                          + sql + QStringLiteral(" FROM RDB$DATABASE) V (") + names.join(QStringLiteral(", "))
                          + QStringLiteral(") LEFT JOIN RDB$EXCEPTIONS E ON E.RDB$EXCEPTION_NAME = ")
                          + QuoteString(st.raised);
            request.fetchRow = true;
            break;
        }
        // The message as the server turns it into text (no more than it keeps), and the
        // exception's own message, which the server raises in its place when the expression is Null.
        // The server raises the message in Unicode whatever the connection's character set: both
        // come back as their UTF-8 bytes, so that neither a character the connection's set has no
        // place for nor a character cut in two by a byte-counted set fails or garbles the text.
        request.sql = QStringLiteral("SELECT CAST(CAST(SUBSTRING(CAST((%1) AS BLOB SUB_TYPE TEXT CHARACTER SET UTF8) "
                                     "FROM 1 FOR 1023) AS VARCHAR(1023) CHARACTER SET UTF8) "
                                     "AS VARCHAR(4092) CHARACTER SET OCTETS), "
                                     "CAST(E.RDB$MESSAGE AS VARCHAR(4092) CHARACTER SET OCTETS) "
                                     "FROM RDB$DATABASE "
                                     "LEFT JOIN RDB$EXCEPTIONS E ON E.RDB$EXCEPTION_NAME = %2")
                          .arg(sql, QuoteString(st.raised));
        request.fetchRow = true;
        break;
    case PsqlIf:
    case PsqlWhile:
        request.sql = QStringLiteral("SELECT COUNT(*) FROM RDB$DATABASE WHERE (%1)").arg(sql);
        request.fetchRow = true;
        break;
    case PsqlForSelect:
        request.sql = sql;
        request.cursorName = DebugCursorName(index);
        request.action = m_loopBack && m_openCursors.count(index) ? DebugStepRequest::Action::FetchCursor
                                                                  : DebugStepRequest::Action::OpenCursor;
        break;
    default: // the DML statements, singleton selects and procedure calls
        request.sql = sql;
        request.fetchRow = !st.outputs.isEmpty();
        request.singleton = st.kind == PsqlSelectInto;
        break;
    }
    return request;
}

bool DebugSession::completeLocally(int index)
{
    const PsqlStatement& st = statement(index);
    if (!st.unsupported.isEmpty() || st.kind == PsqlOther) {
        stopAt(index, st.unsupported.isEmpty() ? QStringLiteral("This statement") : st.unsupported);
        return true;
    }
    switch (st.kind) {
    case PsqlHandledBlock:
        stopAt(index, QStringLiteral("A block with WHEN handlers"));
        return true;
    case PsqlException:
        // A message of its own is evaluated on the server (requestFor).
        if (!st.sql.isEmpty())
            return false;
        m_lastStatement = st.raised;
        m_messages.push_back({QStringLiteral("Exception"), QStringLiteral("Exception ") + st.raised, 0});
        finish();
        return true;
    case PsqlExit:
    case PsqlReturn:
        finish();
        return true;
    case PsqlPostEvent:
        m_messages.push_back({QStringLiteral("Event"), QStringLiteral("Event posted: ") + st.sql, 0});
        moveAfter(index);
        return true;
    case PsqlSuspend: {
        QStringList row;
        for (const TVarInfo& variable : m_variables) {
            if (variable.Scope == int(PsqlScope::Output) && !variable.DeclaredType.isEmpty())
                row << ValueText(variable);
        }
        m_resultRows.push_back(row);
        moveAfter(index);
        return true;
    }
    case PsqlLeave:
        m_openCursors.erase(st.target);
        moveAfter(st.target);
        return true;
    case PsqlContinue:
        moveTo(st.target, true);
        return true;
    default:
        return false;
    }
}

void DebugSession::completeStep(const DebugStepResult& result)
{
    if (m_state != State::Executing || !m_pending)
        return;
    const DebugStepRequest request = *std::exchange(m_pending, std::nullopt);
    m_lastStatement = logText(request, result);
    const int index = m_current;
    const PsqlStatement& st = statement(index);
    if (!result.ok) {
        // The statement stays current: the user may change values and step again.
        m_messages.push_back({QStringLiteral("Error"), result.error, result.sqlCode});
        m_state = State::Ready;
        return;
    }
    const bool found = result.rowFetched;
    switch (st.kind) {
    case PsqlException: {
        // The exception goes up with the text its message evaluated to, as the server raises it.
        // An empty text raises the stored message as a Null one does.
        QString message;
        const qsizetype values = st.raisedValues;
        if (values > 0 && found && qsizetype(result.row.size()) == values + 1) {
            QStringList texts;
            for (qsizetype i = 0; i < values; ++i)
                texts << RaisedValue(result.row[size_t(i)]);
            message = FilledMessage(RaisedText(result.row[size_t(values)]), texts);
        } else if (values == 0 && found && result.row.size() == 2) {
            message = RaisedText(result.row[0]);
            if (message.isEmpty())
                message = RaisedText(result.row[1]);
        }
        m_messages.push_back({QStringLiteral("Exception"), ExceptionText(st.raised, message), 0});
        finish();
        return;
    }
    case PsqlIf:
    case PsqlWhile: {
        const bool holds = found && !result.row.empty() && !result.row[0].isNull()
                           && std::get_if<qint64>(&result.row[0].storage())
                           && std::get<qint64>(result.row[0].storage()) > 0;
        if (st.kind == PsqlWhile && holds)
            moveTo(st.firstBranch >= 0 ? st.firstBranch : index, st.firstBranch < 0);
        else if (st.kind == PsqlWhile)
            moveAfter(index);
        else if (holds && st.firstBranch >= 0)
            moveTo(st.firstBranch);
        else if (!holds && st.secondBranch >= 0)
            moveTo(st.secondBranch);
        else
            moveAfter(index);
        return;
    }
    case PsqlForSelect:
        if (request.action == DebugStepRequest::Action::OpenCursor)
            m_cursorPlans[index] = result.plan;
        if (found) {
            m_openCursors.insert(index);
            storeRow(st, result.row);
            moveTo(st.firstBranch >= 0 ? st.firstBranch : index, st.firstBranch < 0);
        } else {
            m_openCursors.erase(index);
            moveAfter(index);
        }
        return;
    default:
        // A singleton that found no row leaves its targets as they were, as on the server.
        if (found)
            storeRow(st, result.row);
        moveAfter(index);
        return;
    }
}

void DebugSession::storeRow(const PsqlStatement& st, const std::vector<fb::ParameterValue>& row)
{
    for (qsizetype i = 0; i < st.outputs.size() && size_t(i) < row.size(); ++i) {
        TVarInfo& variable = m_variables[size_t(st.outputs[i])];
        const auto converted = ValueForVariable(variable, row[size_t(i)]);
        variable.Value = converted ? *converted : row[size_t(i)];
    }
}

int DebugSession::follow(int index, bool& loopBack) const
{
    loopBack = false;
    for (int i = index; i >= 0;) {
        const PsqlStatement& st = statement(i);
        if (st.next >= 0)
            return st.next;
        const int parent = st.parent;
        if (parent < 0)
            return -1;
        const int kind = statement(parent).kind;
        if (kind == PsqlForSelect || kind == PsqlWhile) {
            loopBack = true;
            return parent;
        }
        i = parent;
    }
    return -1;
}

void DebugSession::moveAfter(int index)
{
    bool loopBack = false;
    const int next = follow(index, loopBack);
    moveTo(next, loopBack);
}

void DebugSession::moveTo(int next, bool loopBack)
{
    m_current = next;
    m_loopBack = loopBack;
    if (next < 0)
        finish();
    else
        m_state = State::Ready;
}

void DebugSession::finish()
{
    m_state = State::Finished;
    m_pending.reset();
    m_openCursors.clear();
}

void DebugSession::stopAt(int index, const QString& construct)
{
    m_messages.push_back({QStringLiteral("Stop"),
                          QStringLiteral("%1 at line %2 cannot be run step by step; the debug session ends here.")
                              .arg(construct)
                              .arg(lineOf(index)),
                          0});
    m_state = State::Finished;
    m_openCursors.clear();
}

QString DebugSession::logText(const DebugStepRequest& request, const DebugStepResult& result) const
{
    const QString dashes(53, u'-');
    QString log = QStringLiteral("Statement:\r\n") + dashes + QStringLiteral("\r\n");
    for (const QString& line : request.sql.split(QLatin1Char('\n')))
        log += line.trimmed() + QStringLiteral("\r\n");
    const PsqlStatement& st = statement(m_current);
    if (!st.inputs.isEmpty()) {
        log += QStringLiteral("\r\nParameters:\r\n") + dashes + QStringLiteral("\r\n");
        for (int input : st.inputs) {
            const TVarInfo& variable = m_variables[size_t(input)];
            log += variable.Name + QStringLiteral(" = ") + ValueLiteral(variable) + QStringLiteral("\r\n");
        }
    }
    if (!result.ok)
        return log;
    const bool fetched = request.action == DebugStepRequest::Action::FetchCursor;
    const auto cursorPlan = m_cursorPlans.find(m_current);
    const QString plan = fetched && cursorPlan != m_cursorPlans.end() ? cursorPlan->second : result.plan;
    log += QStringLiteral("\r\nPlan:\r\n") + dashes + QStringLiteral("\r\n") + plan
           + QStringLiteral("\r\n\r\nOther information:\r\n") + dashes + QStringLiteral("\r\nExecution time: ")
           + QString::number(result.milliseconds) + QStringLiteral(" ms");
    return log;
}

} // namespace sql
