#pragma once
// The code insight of the SQL editors as the shell reaches it: the list window of object and
// column names and the parameter-hint window. The SQL editor layer registers it when it builds
// code insight; while there is none, there is no list or hint to hide. UI thread only.
#include "shell/ServiceSlot.h"

class QWidget;

namespace shell {

class CodeInsightService {
public:
    virtual ~CodeInsightService() = default;
    // The list window; null while it does not exist.
    virtual QWidget* insightListWindow() = 0;
    // The list's reset after it was hidden.
    virtual void resetInsightList() = 0;
    virtual void hideParameterHint() = 0;
    // A child window moved: the visible list moves with it by the same distance.
    virtual void moveInsightList(int dx, int dy) = 0;
    // The shown parameter hint goes back under its place in its editor.
    virtual void updateParameterHintPosition() = 0;
};

inline CodeInsightService* codeInsightService()
{
    return ServiceSlot<CodeInsightService>::current;
}
inline void setCodeInsightService(CodeInsightService* service)
{
    ServiceSlot<CodeInsightService>::current = service;
}

} // namespace shell
