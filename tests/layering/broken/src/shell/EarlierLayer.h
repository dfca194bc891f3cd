#pragma once
// A shell header that reaches up to a feature subsystem: the layering check must reject it.
#include "model/TLex.h"
#include "sql/EditorText.h"
