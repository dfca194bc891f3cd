#pragma once
// Feature subsystems after the SQL layer may use it, but not one another.
#include "sql/EditorText.h"
#include "tools/ServiceRunner.h"
