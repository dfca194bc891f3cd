/*
 * Owns the two shared windows through guarded pointers and exposes them to the shell. The service
 * methods act only on a window that already exists, while createInsightList and paramHint make
 * theirs on demand. Registration ties creation and deletion to program stages.
 */
#include "CodeInsightWindows.h"

#include "TInsightListF.h"
#include "TjxTipWindow.h"

#include "shell/ProgramSteps.h"
#include "shell/ui/CodeInsightService.h"

#include <QPointer>

namespace sql {

namespace {

// A QPointer turns null when its window is deleted, so later service calls do nothing instead of
// using a dead window.
QPointer<TInsightListF> insightList;
QPointer<TjxTipWindow> hintWindow;

// The code insight as the shell's windows reach it.
class CodeInsightShellService final : public shell::CodeInsightService {
public:
    QWidget* insightListWindow() override { return insightList; }
    void resetInsightList() override
    {
        if (insightList)
            insightList->ClearItems();
    }
    void hideParameterHint() override
    {
        if (hintWindow)
            hintWindow->HideParamHint();
    }
    void moveInsightList(int dx, int dy) override
    {
        if (insightList)
            insightList->MoveInsightList(dx, dy);
    }
    void updateParameterHintPosition() override
    {
        if (hintWindow)
            hintWindow->UpdateParamHintPos();
    }
};

} // namespace

TInsightListF& CodeInsightWindows::createInsightList()
{
    if (!insightList)
        insightList = new TInsightListF(); // top-level; destroy() deletes it
    return *insightList;
}

TjxTipWindow& CodeInsightWindows::paramHint()
{
    if (!hintWindow)
        hintWindow = new TjxTipWindow(); // top-level; destroy() deletes it
    return *hintWindow;
}

// Deleting a null pointer is harmless, so this works when a window was never made and when it is
// called twice.
void CodeInsightWindows::destroy()
{
    delete insightList.data();
    delete hintWindow.data();
}

TInsightListF* InsightListF()
{
    return insightList;
}

void registerCodeInsight()
{
    // Static because the shell is given its address, which must outlive this function.
    static CodeInsightShellService service;
    shell::setCodeInsightService(&service);
    shell::programSteps().add(shell::ProgramStage::MainWindowCreated, QStringLiteral("createCodeInsightWindow"),
                              std::function<void()>([] { CodeInsightWindows::createInsightList(); }));
    shell::programSteps().add(shell::ProgramStage::Finalize, QStringLiteral("destroyCodeInsightWindows"),
                              std::function<void()>([] { CodeInsightWindows::destroy(); }));
}

} // namespace sql
