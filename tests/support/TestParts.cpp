#include "TestParts.h"

#include "kito/NumericLocale.h"

#include <QMetaMethod>
#include <QStringList>
#include <QTest>

#include <cstdio>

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
    if (parts <= 0)
        return QTest::qExec(test, arguments);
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
    return QTest::qExec(test, arguments + chosen);
}

}  // namespace testsupport
