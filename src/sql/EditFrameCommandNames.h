#pragma once
// The names of the SQL edit frame's commands whose handlers are registered in the command
// registry. The frame's action carries the part after the "EditFrame." prefix as its object
// name; the frame's action and the registration of the handler both use these constants.
#include <QLatin1String>

namespace sql::editframe {

inline constexpr QLatin1String Prefix{"EditFrame."};
inline constexpr QLatin1String Find{"EditFrame.aFind"};
inline constexpr QLatin1String Replace{"EditFrame.aReplace"};
inline constexpr QLatin1String SearchAgain{"EditFrame.aSearchAgain"};
inline constexpr QLatin1String IncrementalSearch{"EditFrame.aIncrementalSearch"};
inline constexpr QLatin1String GoToLine{"EditFrame.aGoToLineNum"};
inline constexpr QLatin1String InsertTemplate{"EditFrame.aInsertTemplate"};
inline constexpr QLatin1String AddToDo{"EditFrame.AddToDoA"};
inline constexpr QLatin1String Properties{"EditFrame.Properties1"};

// Every command above, in the frame's order.
inline constexpr QLatin1String All[] = {Find,         Replace,        SearchAgain, IncrementalSearch,
                                        GoToLine,     InsertTemplate, AddToDo,     Properties};

} // namespace sql::editframe
