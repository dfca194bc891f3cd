/*
 * Creates the shared notifier on the first call and registers the database pointer type.
 */
#include "CompileNotifier.h"

namespace model {

CompileNotifier& compileNotifier()
{
    static CompileNotifier notifier;
    static const int registered = qRegisterMetaType<model::TjxDatabase*>();
    Q_UNUSED(registered);
    return notifier;
}

} // namespace model
