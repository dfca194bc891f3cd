#pragma once
// Given to every test program of its own before its source: its QTEST_MAIN (or GUILESS or
// APPLESS) runs one part of its functions when asked, as the gathered programs do (TestParts.h).
#include <QtTest>

#include "TestParts.h"
#include "TryBounds.h"

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                        \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                        \
        __VA_ARGS__                                                                                \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return ::testsupport::execTestPart(&tc, argc, argv);                                      \
    }
