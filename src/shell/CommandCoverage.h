#pragma once
// Compares the commands the program offers (menu and toolbar items, keys, code that runs a
// command by name) with the commands that have a registered handler: an offered command
// without a handler stays disabled for good, and a handler offered nowhere can never run.
// Plain values; the main window's start-up check and the tests build it.
#include <QStringList>

namespace shell {

class CommandCoverage {
public:
    CommandCoverage(const QStringList& offered, const QStringList& handled);

    // Offered, with no handler registered; sorted.
    const QStringList& withoutHandler() const { return m_withoutHandler; }
    // Registered, offered nowhere; sorted.
    const QStringList& withoutPlace() const { return m_withoutPlace; }
    bool isComplete() const { return m_withoutHandler.isEmpty() && m_withoutPlace.isEmpty(); }
    // One sentence for each problem, for the program's log.
    QStringList problems() const;

private:
    QStringList m_withoutHandler;
    QStringList m_withoutPlace;
};

} // namespace shell
