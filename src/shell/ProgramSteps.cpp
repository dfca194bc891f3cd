/*
 * Keeps the steps of all stages in one vector in order of registration and picks out a stage's
 * steps by filtering it. names() and run() use the same filter and both turn the order round for
 * Finalize, so the listed order is the order of running. One context passes through all steps of a
 * run, so a step sees what earlier ones changed in it.
 */
#include "ProgramSteps.h"

#include <algorithm>

namespace shell {

void ProgramSteps::add(ProgramStage stage, const QString& name, ProgramStep step)
{
    if (!step)
        return;
    const auto found = std::find_if(m_steps.begin(), m_steps.end(),
                                    [&](const Named& named) { return named.stage == stage && named.name == name; });
    if (found != m_steps.end())
        found->step = std::move(step);
    else
        m_steps.push_back(Named{stage, name, std::move(step)});
}

void ProgramSteps::add(ProgramStage stage, const QString& name, std::function<void()> step)
{
    // Tested before wrapping: the lambda around an empty function would itself count as non-empty,
    // and running it would throw.
    if (step)
        add(stage, name, ProgramStep([step = std::move(step)](ProgramStepContext&) { step(); }));
}

void ProgramSteps::remove(ProgramStage stage, const QString& name)
{
    std::erase_if(m_steps, [&](const Named& named) { return named.stage == stage && named.name == name; });
}

void ProgramSteps::clear()
{
    m_steps.clear();
}

QStringList ProgramSteps::names(ProgramStage stage) const
{
    QStringList result;
    for (const Named& named : m_steps) {
        if (named.stage == stage)
            result << named.name;
    }
    if (stage == ProgramStage::Finalize)
        std::reverse(result.begin(), result.end());
    return result;
}

bool ProgramSteps::run(ProgramStage stage, ProgramStepContext& context) const
{
    // A copy: a step may register or remove steps while the stage runs.
    std::vector<ProgramStep> steps;
    for (const Named& named : m_steps) {
        if (named.stage == stage)
            steps.push_back(named.step);
    }
    if (stage == ProgramStage::Finalize)
        std::reverse(steps.begin(), steps.end());
    for (const ProgramStep& step : steps) {
        step(context);
        // Looked at only after a step, so the first step runs even if the caller passes `proceed`
        // as false.
        if (!context.proceed)
            break;
    }
    return context.proceed;
}

bool ProgramSteps::run(ProgramStage stage) const
{
    ProgramStepContext context;
    return run(stage, context);
}

ProgramSteps& programSteps()
{
    static ProgramSteps steps;
    return steps;
}

} // namespace shell
