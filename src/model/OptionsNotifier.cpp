/*
 * Hands out one notifier, built on the first call and shared afterwards.
 */
#include "OptionsNotifier.h"

namespace model {

OptionsNotifier& optionsNotifier()
{
    static OptionsNotifier notifier;
    return notifier;
}

} // namespace model
