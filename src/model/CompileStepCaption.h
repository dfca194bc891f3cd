#pragma once
// What the compile dialog shows for a step: its progress caption (ending in "...") and the
// number of its picture in the dialog's image list. Pure functions of the step.
#include "TCompileStatement.h"

namespace model {

QString CompileStepCaption(const TCompileStatement& step);
int CompileStepImage(const TCompileStatement& step);

} // namespace model
