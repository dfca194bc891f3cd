/*
 * Checks the shell's choices and lookups without any window: the database a combo selects, the
 * names handed to the SQL highlighter, the registries, and the step from object type numbers to
 * editor kinds. Databases are never connected; a predicate or a lambda passed in answers for them.
 * The SQL service is one pointer for the whole process, so a test replaces it for its own scope.
 * The global registries are only read, and changes are tried on local ones.
 */
#include "model/TjxDatabase.h"
#include "shell/DatabaseCombo.h"
#include "shell/ExportFormatRegistry.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/PluginKindRegistry.h"
#include "shell/SqlService.h"
#include "shell/ToolRegistry.h"
#include "shell/ShellServices.h"

#include <QSignalSpy>
#include <QtTest>
#include <memory>
#include <set>

using namespace shell;

namespace {

// An SQL layer that keeps the links it is given, registered for one test.
class LinksService final : public SqlService {
public:
    // The previous service is read in the initialiser list, before the body registers this one.
    // Read later, it would be this object itself and the destructor could not restore the old one.
    explicit LinksService(QStringList& links) : m_links(links), m_previous(sqlService()) { setSqlService(this); }
    ~LinksService() override { setSqlService(m_previous); }
    // Replaces the whole list, so a test sees just the names of the last call.
    void setHighlighterLinks(const QStringList& names) override { m_links = names; }

private:
    // The list belongs to the test and has to be declared before the service, so that it outlives
    // it.
    QStringList& m_links;
    SqlService* m_previous;
};

} // namespace

class ShellServicesTest : public QObject {
    Q_OBJECT
private:
    model::TjxDatabase m_a, m_b, m_c, m_other;

    // Index 0..2 stand for the entries a, b, c; 3 for a database the list does not hold; -1 none.
    model::TjxDatabase* byIndex(int index)
    {
        model::TjxDatabase* all[] = {&m_a, &m_b, &m_c, &m_other};
        // A negative index gives null, which means no database; other values must stay within 0 to
        // 3.
        return index < 0 ? nullptr : all[index];
    }

private slots:
    void comboSelection_data()
    {
        QTest::addColumn<int>("database");
        QTest::addColumn<int>("current");
        QTest::addColumn<QList<int>>("connected");
        QTest::addColumn<int>("expected"); // -2: the selection stays
        QTest::newRow("connected database") << 1 << -1 << QList<int>{1} << 1;
        QTest::newRow("current when none given") << -1 << 2 << QList<int>{2} << 2;
        QTest::newRow("none at all: first entry") << -1 << -1 << QList<int>{} << 0;
        // The database asked for is closed, so the first connected entry in list order is taken:
        // b, although c is connected too.
        QTest::newRow("not connected: first connected") << 0 << -1 << QList<int>{1, 2} << 1;
        QTest::newRow("nothing connected: stays") << 0 << -1 << QList<int>{} << -2;
        // The database is connected but has no entry to select, so the selection is cleared rather
        // than moved to another one.
        QTest::newRow("connected but not listed: cleared") << 3 << -1 << QList<int>{3} << -1;
        QTest::newRow("given wins over current") << 2 << 0 << QList<int>{0, 2} << 2;
    }

    void comboSelection()
    {
        QFETCH(int, database);
        QFETCH(int, current);
        QFETCH(QList<int>, connected);
        QFETCH(int, expected);
        std::set<model::TjxDatabase*> open;
        for (int index : connected)
            open.insert(byIndex(index));
        const std::optional<int> index =
            DatabaseComboIndex({&m_a, &m_b, &m_c}, byIndex(database), byIndex(current),
                               [&open](model::TjxDatabase* item) { return open.count(item) > 0; });
        // No value means the selection stays, while -1 is a real answer that clears it; -2 keeps
        // the two apart.
        QCOMPARE(index.value_or(-2), expected);
    }

    void emptyComboStays()
    {
        // The predicate calls every database connected, so it is the empty list alone that gives
        // no value.
        QVERIFY(!DatabaseComboIndex({}, &m_a, nullptr, [](model::TjxDatabase*) { return true; }));
    }

    void highlighterLinksListTheCachedNamesFormatted()
    {
        QList<int> askedTypes;
        // Notes every type it is asked for, so the test can check the order of the questions as
        // well as the answers.
        const auto namesOf = [&askedTypes](model::TjxDatabase&, int type) {
            askedTypes << type;
            switch (type) {
            case 0: return QStringList{QStringLiteral("D_MONEY")};
            // A lower-case name needs quotes in SQL to keep its case, so order is expected below
            // with them.
            case 1: return QStringList{QStringLiteral("EMPLOYEE"), QStringLiteral("order")};
            case 7: return QStringList{QStringLiteral("ABS")};
            // This answer exists so that a question for type 8 would show up among the links.
            case 8: return QStringList{QStringLiteral("ADMIN_ROLE")};
            default: return QStringList();
            }
        };
        QStringList links{QStringLiteral("stale")};
        LinksService service(links);
        SetHighlighterLinks(&m_a, namesOf);
        QCOMPARE(links, (QStringList{"D_MONEY", "EMPLOYEE", "\"order\"", "ABS"}));
        QCOMPARE(askedTypes, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7})); // roles are no links
        // Without a database the links are emptied, so names of the former one do not stay
        // highlighted.
        SetHighlighterLinks(nullptr, namesOf);
        QVERIFY(links.isEmpty());
    }

    void featureRegistriesStartEmptyAndKeepTheirOrder()
    {
        // Nothing registers a format, tool or plug-in kind until its layer exists.
        QVERIFY(exportFormats().all().empty());
        QVERIFY(tools().all().empty());
        QVERIFY(pluginKinds().all().empty());

        ExportFormatRegistry formats;
        formats.add({.name = QStringLiteral("csv"), .caption = QStringLiteral("CSV")});
        formats.add({.name = QStringLiteral("html"), .caption = QStringLiteral("HTML")});
        // Adding a known name replaces its caption but keeps its place, so csv still comes before
        // html. The nameless format after it is ignored.
        formats.add({.name = QStringLiteral("csv"), .caption = QStringLiteral("Comma separated")});
        formats.add({.caption = QStringLiteral("nameless")});
        QCOMPARE(formats.names(), (QStringList{"csv", "html"}));
        QCOMPARE(formats.find(QStringLiteral("csv"))->caption, QStringLiteral("Comma separated"));
        QVERIFY(!formats.find(QStringLiteral("xml")));
        formats.remove(QStringLiteral("csv"));
        QCOMPARE(formats.names(), QStringList{"html"});
    }

    void editorFactoriesAnswerPerKind()
    {
        ObjectEditorRegistry editors;
        QSignalSpy changed(&editors, &ObjectEditorRegistry::changed);
        // A factory without any function is not registered, so the kind cannot be opened and no
        // change is signalled.
        editors.registerEditor(model::ObjectKind::Table, ObjectEditorFactory{});
        QVERIFY(!editors.canOpen(model::ObjectKind::Table));
        QCOMPARE(changed.count(), 0);

        QStringList opened;
        editors.registerEditor(model::ObjectKind::Table,
                               {.open = [&opened](const ObjectEditorRequest& request) { opened << request.name; }});
        QCOMPARE(changed.count(), 1);
        QVERIFY(editors.canOpen(model::ObjectKind::Table));
        // Each ability depends on its own function in the factory: only open is set, so create
        // stays unavailable.
        QVERIFY(!editors.canCreate(model::ObjectKind::Table));
        QVERIFY(!editors.canOpen(model::ObjectKind::View));
        QVERIFY(!editors.hasDialog(ObjectDialog::Grants));
        editors.open(model::ObjectKind::Table, {.name = QStringLiteral("EMP")});
        QCOMPARE(opened, QStringList{"EMP"});
        editors.unregisterEditor(model::ObjectKind::Table);
        QVERIFY(!editors.canOpen(model::ObjectKind::Table));
        // One signal came from the registration and one from its removal; opening an object sent
        // none.
        QCOMPARE(changed.count(), 2);
    }

    void objectTypesMapToEditorKinds_data()
    {
        QTest::addColumn<int>("objectType");
        QTest::addColumn<model::ObjectKind>("kind");
        QTest::newRow("domain") << 0 << model::ObjectKind::Domain;
        QTest::newRow("table") << 1 << model::ObjectKind::Table;
        QTest::newRow("trigger") << 4 << model::ObjectKind::Trigger;
        QTest::newRow("UDF") << 7 << model::ObjectKind::ExternalFunction;
        // Type 8 is used for roles but has no editor kind, so it gives None just like a negative
        // number.
        QTest::newRow("role: no editor type") << 8 << model::ObjectKind::None;
        QTest::newRow("negative") << -1 << model::ObjectKind::None;
    }

    void objectTypesMapToEditorKinds()
    {
        QFETCH(int, objectType);
        QFETCH(model::ObjectKind, kind);
        QCOMPARE(editorKindOfObjectType(objectType), kind);
    }
};

QTEST_GUILESS_MAIN(ShellServicesTest)
#include "tst_shellservices.moc"
