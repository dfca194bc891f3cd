/*
 * Collects distinct messages and reports them joined by newlines once the single-shot timer runs
 * out.
 */
#include "PasswordProblems.h"

namespace model {

namespace {
// Answers of one keyring arrive within milliseconds of each other.
constexpr int QuietMilliseconds = 250;
} // namespace

PasswordProblems::PasswordProblems()
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(QuietMilliseconds);
    connect(&m_quiet, &QTimer::timeout, this, [this] { report(); });
}

void PasswordProblems::add(const QString& message)
{
    if (!m_messages.contains(message))
        m_messages.append(message);
    // Starting a running timer restarts it, so each call puts the report off again.
    m_quiet.start();
}

void PasswordProblems::report()
{
    // The list is emptied before the handler runs, so a message added meanwhile waits for the next
    // report.
    const QString text = std::exchange(m_messages, {}).join(QLatin1Char('\n'));
    if (text.isEmpty())
        return;
    if (m_handler)
        m_handler(text);
    else
        qWarning("%s", qPrintable(text));
}

} // namespace model
