#pragma once
// The object editors' Print command: the tools layer registers the "Printing options" dialog
// at start-up; while the hook is empty the editors keep Print disabled with a tooltip.
// UI thread only.
#include "model/PrintKind.h"

#include <QString>

#include <functional>

namespace model {
class TjxDatabase;
}

namespace shell {

using PrintOptionsHook = std::function<void(const QString& objectName, model::PrintKind printKind, model::TjxDatabase* database)>;

inline PrintOptionsHook& printOptionsHook()
{
    static PrintOptionsHook hook;
    return hook;
}

} // namespace shell
