// The plug-in interface seen from C and from C++: the same layout, and an environment handed
// by value from C++ reaches a C plug-in's calls intact.
#include "InterfaceFromC.h"

#include <QtTest>

#include <vector>

namespace {

int32_t g_seenIndex = 0;
int64_t g_seenValue = 0;
int32_t g_seenType = 0;

int32_t countDatabases() { return 7; }

int32_t recordTypedParam(TjxHostQuery*, int32_t index, int32_t fieldType, const TjxPluginVariant* value)
{
    g_seenIndex = index;
    g_seenType = fieldType;
    g_seenValue = value && value->Type == ORV_VARIANT_INT64 ? value->Value.AsInt64 : 0;
    return ORV_HOST_OK;
}

} // namespace

class tst_PluginInterface : public QObject {
    Q_OBJECT
private slots:
    void cAndCppAgreeOnTheLayout();
    void environmentPassedByValueReachesCCode();
};

void tst_PluginInterface::cAndCppAgreeOnTheLayout()
{
    const std::vector<size_t> cpp = {ORVTEST_LAYOUT_VALUES};
    std::vector<size_t> c(cpp.size() + 4, 0);
    QCOMPARE(orvtest_c_layout(c.data(), c.size()), cpp.size());
    c.resize(cpp.size());
    QCOMPARE(c, cpp);
    // The sizes the plug-ins are built against.
    QCOMPARE(c[0], size_t(56));
    QCOMPARE(c[4], size_t(136));
    QCOMPARE(c[8], size_t(32));
    QCOMPARE(c[10], size_t(8 + 40 * 8));
    QCOMPARE(c[11], size_t(8 * 30));
    QCOMPARE(c[12], size_t(8 * 31));
    // The entries added after the first 36 follow them, and the holder's calls.
    QCOMPARE(c[20], size_t(8 * 37));
    QCOMPARE(c[21], size_t(8 * 40));
    QCOMPARE(c[22], size_t(32));
    QCOMPARE(c[23], size_t(16));
    QCOMPARE(c[24], size_t(24));
}

void tst_PluginInterface::environmentPassedByValueReachesCCode()
{
    TjxPluginEnvironment environment{};
    environment.HostDatabaseCount = countDatabases;
    environment.HostSetTypedParam = recordTypedParam;
    TjxPluginContext context{};
    context.DatabaseId = 3;
    context.ObjectName = "";
    QCOMPARE(orvtest_c_call_host(&context, environment), 7);
    QCOMPARE(g_seenIndex, 3);
    QCOMPARE(g_seenType, 16);
    QCOMPARE(g_seenValue, int64_t(1) << 40);

    // A non-nil reserved entry is seen by the C side too.
    environment.Reserved32 = reinterpret_cast<void*>(&countDatabases);
    QCOMPARE(orvtest_c_call_host(&context, environment), -1);
}

QTEST_GUILESS_MAIN(tst_PluginInterface)
#include "tst_PluginInterface.moc"
