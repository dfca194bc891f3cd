/*
 * Wraps Qt's event dispatch so that an exception leaving a handler becomes a CaughtException
 * record, which is logged and then given to the installed reporter or to a queued dialog. An
 * atomic flag, shared by all threads that dispatch events, limits the dialogs to one at a time.
 */
#include "GuardedApplication.h"

#include "TDBErrorForm.h"

#include "fb/FbError.h"
#include "kito/NumericLocale.h"
#include "kito/ui/MessageBoxes.h"

#include <QMetaObject>
#include <QScopeGuard>
#include <QtDebug>

#include <exception>

namespace shell {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Must follow the base constructor, which on Unix adopts the user's locale and with it,
    // perhaps, a decimal comma.
    kito::KeepCNumericLocale();
}

GuardedApplication::~GuardedApplication() = default;

void GuardedApplication::setReporter(Reporter reporter)
{
    m_reporter = std::move(reporter);
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    const auto receiverClass = [receiver] {
        return receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QString();
    };
    // The first matching handler wins, so the database type is tested first and keeps its
    // databaseError flag.
    try {
        return QApplication::notify(receiver, event);
    } catch (const fb::FbError& error) {
        report({error.message(), true, receiverClass()});
    } catch (const kito::Error& error) {
        report({error.message(), false, receiverClass()});
    } catch (const std::exception& error) {
        report({QString::fromUtf8(error.what()), false, receiverClass()});
    } catch (...) {
        report({QStringLiteral("An unexpected error occurred."), false, receiverClass()});
    }
    return false;
}

void GuardedApplication::report(const CaughtException& failure)
{
    qCritical().noquote() << "An error reached the application from" << failure.receiverClass << ":"
                          << failure.message;
    try {
        if (m_reporter)
            m_reporter(failure);
        else
            showQueued(failure);
    } catch (...) {
        // Nothing may be thrown from here: it would leave notify() after its handlers.
        qCritical("The error could not be reported.");
    }
}

void GuardedApplication::showQueued(const CaughtException& failure)
{
    // While one report is on screen, further ones go to the log only.
    if (m_reportShowing.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this, failure] {
            // Clears the flag when the dialog closes, also by an exception; otherwise no later
            // error would be shown.
            const auto done = qScopeGuard([this] { m_reportShowing = false; });
            if (failure.databaseError)
                ShowDatabaseErrorDialog(QString(), failure.message);
            else
                kito::ShowErrorMsg(failure.message);
        },
        Qt::QueuedConnection);
}

} // namespace shell
