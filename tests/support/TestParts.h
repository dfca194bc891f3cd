#pragma once
// Long tests run as several CTest tests, each a part of the test's functions in a process of its
// own (orv_test's PARTS). "-part I/N" among a test program's arguments runs every N-th test
// function from the I-th on (counting from 1, in the order the class declares them), each with
// all its data rows; initTestCase and cleanupTestCase run in every part. Without it, all run.
#include <QObject>

namespace testsupport {

int execTestPart(QObject* test, int argc, char* argv[]);

}  // namespace testsupport
