// Shared by the test plug-ins: each appends what it saw, one line at a time, to the file named
// by ORVTEST_PLUGIN_REPORT, for the tests to read back.
#pragma once
#include "OrvandalePlugin.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

inline void reportLine(const char* format, ...)
{
    const char* path = std::getenv("ORVTEST_PLUGIN_REPORT");
    if (!path)
        return;
    FILE* file = std::fopen(path, "a");
    if (!file)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(file, format, arguments);
    va_end(arguments);
    std::fputc('\n', file);
    std::fclose(file);
}
