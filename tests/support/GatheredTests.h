#pragma once
// Several tests in one program. The program's generated source defines ORV_TEST_NAME before it
// includes each test; the test's QTEST_MAIN (or GUILESS or APPLESS) then becomes an entry
// registered under that name instead of the program's main, and the program runs the entry its
// first argument names (GatheredMain.cpp), in a process of its own, as a test program of its own
// would have run.
#include <QtTest>

#include "TestParts.h"
#include "TryBounds.h"

namespace testsupport {

using GatheredEntry = int (*)(int argc, char* argv[]);

// Registers a test's entry under its name; answers true (its value initialises a static).
bool RegisterGatheredTest(const char* name, GatheredEntry entry);

}  // namespace testsupport

#define ORV_GATHERED_JOIN2(a, b) a##b
#define ORV_GATHERED_JOIN(a, b) ORV_GATHERED_JOIN2(a, b)
#define ORV_GATHERED_TEXT2(a) #a
#define ORV_GATHERED_TEXT(a) ORV_GATHERED_TEXT2(a)

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                        \
    static int ORV_GATHERED_JOIN(gatheredEntry_, ORV_TEST_NAME)(int argc, char* argv[])           \
    {                                                                                              \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                        \
        __VA_ARGS__                                                                                \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return ::testsupport::execTestPart(&tc, argc, argv);                                       \
    }                                                                                              \
    static const bool ORV_GATHERED_JOIN(gatheredRegistered_, ORV_TEST_NAME) =                     \
        ::testsupport::RegisterGatheredTest(ORV_GATHERED_TEXT(ORV_TEST_NAME),                     \
                                            ORV_GATHERED_JOIN(gatheredEntry_, ORV_TEST_NAME));
