#include "TestParts.h"

#include "TestServer.h"

#include "kito/NumericLocale.h"

#include <QMetaMethod>
#include <QStringList>
#include <QTest>

#include <cstdio>
#include <exception>

namespace testsupport {

namespace {

// The functions Qt Test runs by itself, in their order: private slots without parameters that
// return nothing, the fixtures and the data functions aside.
QStringList testFunctions(const QObject& test)
{
    static const QStringList fixtures{QStringLiteral("initTestCase"), QStringLiteral("cleanupTestCase"),
                                      QStringLiteral("init"), QStringLiteral("cleanup")};
    QStringList names;
    const QMetaObject* meta = test.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        const QString name = QString::fromLatin1(method.name());
        if (method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Private
            && method.parameterCount() == 0 && method.returnType() == QMetaType::Void && !fixtures.contains(name)
            && !name.endsWith(QLatin1String("_data")))
            names << name;
    }
    return names;
}

// Runs the functions and ends the process's testing cleanly even when a test lets an error
// out: Qt Test has failed the function by then and throws the error on, which would abort the
// program without saying what the error was.
int runFunctions(QObject* test, const QStringList& arguments)
{
    try {
        return QTest::qExec(test, arguments);
    } catch (const std::exception& error) {
        std::fprintf(stdout, "FAIL!  : %s stopped on an uncaught error: %s\n", test->metaObject()->className(), error.what());
    } catch (...) {
        std::fprintf(stdout, "FAIL!  : %s stopped on an uncaught error of an unknown type\n", test->metaObject()->className());
    }
    std::fflush(stdout);
    return 1;
}

}  // namespace

int execTestPart(QObject* test, int argc, char* argv[])
{
    // The test's application object exists by now: the process keeps the C numeric locale, as
    // the program does.
    kito::KeepCNumericLocale();
    QStringList arguments;
    int part = 0;
    int parts = 0;
    for (int i = 0; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("-part") && i + 1 < argc) {
            const QStringList numbers = QString::fromLocal8Bit(argv[++i]).split(QLatin1Char('/'));
            part = numbers.value(0).toInt();
            parts = numbers.value(1).toInt();
            continue;
        }
        arguments << argument;
    }
    // A test that needs the server (the build tells it so) starts only when the server answers.
    if (qEnvironmentVariableIsSet("ORV_TEST_NEEDS_SERVER")) {
        if (QString why; !TestServer::answers(&why)) {
            std::fprintf(stdout, "FAIL!  : %s did not start: %s\n", test->metaObject()->className(), qPrintable(why));
            std::fflush(stdout);
            return 1;
        }
    }
    if (parts <= 0)
        return runFunctions(test, arguments);
    if (part < 1 || part > parts) {
        std::fprintf(stderr, "-part wants I/N with 1 <= I <= N\n");
        return 2;
    }
    const QStringList functions = testFunctions(*test);
    QStringList chosen;
    for (int i = part - 1; i < functions.size(); i += parts)
        chosen << functions.at(i);
    // Without names Qt Test would run every function: a part with none runs nothing.
    if (chosen.isEmpty())
        return 0;
    return runFunctions(test, arguments + chosen);
}

}  // namespace testsupport
