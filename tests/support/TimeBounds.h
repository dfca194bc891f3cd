#pragma once
// The bounds of the tests' waits, for a slow or loaded machine: ORV_TEST_TIME_FACTOR, a whole
// number that the build sets for every test (1 unless raised), multiplies them, as it multiplies
// each test's time limit. A bound only ends a wait for what never comes.
#include <QtGlobal>

namespace testsupport {

inline int timeFactor()
{
    const int factor = qEnvironmentVariableIntValue("ORV_TEST_TIME_FACTOR");
    return factor > 0 ? factor : 1;
}

inline int scaledBound(int milliseconds)
{
    return milliseconds * timeFactor();
}

// The bound of a wait for what comes unless the code under test is broken (a process that ends,
// a run that finishes): ten minutes, long enough for a machine loaded several times over.
inline int eventBound()
{
    return scaledBound(600000);
}

}  // namespace testsupport
