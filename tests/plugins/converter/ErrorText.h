#pragma once
// The message of the converter error an action throws, or "(no error)".
#include "core/ConverterError.h"

#include <functional>

namespace convertertest {

inline QString ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const converter::ConverterError& error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

} // namespace convertertest
