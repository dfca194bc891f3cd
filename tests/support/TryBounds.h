#pragma once
// QTRY_VERIFY and QTRY_COMPARE without a bound of their own wait for what the code under test
// does next: Qt's five seconds are too short on a loaded machine (a picture drawn on a machine
// with load 20 on 8 cores took 5.05 s), so they wait as long as the tests' other waits for an
// event. A bound only ends a wait for what never comes.
#include <QtTest>

#include "TimeBounds.h"

#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((expr), ::testsupport::scaledBound(60000))
#undef QTRY_VERIFY2
#define QTRY_VERIFY2(expr, messageExpression)                                                      \
    QTRY_VERIFY2_WITH_TIMEOUT((expr), (messageExpression), ::testsupport::scaledBound(60000))
#undef QTRY_COMPARE
#define QTRY_COMPARE(expr, expected)                                                               \
    QTRY_COMPARE_WITH_TIMEOUT((expr), expected, ::testsupport::scaledBound(60000))
