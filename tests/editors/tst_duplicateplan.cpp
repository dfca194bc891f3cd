// The duplicate's plan, fed the extractor's notifications by hand: the table and its
// sub-objects under the new name with the naming templates, names inside longer identifiers
// left alone, clashing sub-object names made unique, unticked and renamed sub-objects, and
// the compile steps.
#include "editors/DuplicatePlan.h"
#include "model/NameFormat.h"
#include "model/Quoting.h"
#include "model/TCompileSequence.h"

#include <QtTest>

using namespace editors;
using Code = model::TExtractObject;

namespace {

// The options are captured by value, so the returned formatter stays valid after this function
// ends and can be handed to several plans.
NameFormatter dialect3()
{
    // As a dialect 3 database writes names: digits stand bare too.
    model::IdentifierOptions options;
    // Reserved words make the formatter quote a name such as ORDER, which quotedNames relies on to
    // find the old name inside the DDL.
    options.reservedWords = model::DefaultReservedWords();
    options.bareCharacters = model::serverBareCharacters();
    return [options](const QString& name) { return model::FormatName(name, options); };
}

// Stands in for the extractor's pair of calls around one object. The DDL arrives with the second
// call, so both must be made with the same code and name.
void feed(DuplicatePlan& plan, Code code, const QString& name, const QString& ddl)
{
    plan.beforeObject(code, name);
    plan.afterObject(code, name, ddl);
}

// ORDERS with a check, a key, two foreign keys, two indices and two BEFORE INSERT triggers.
DuplicatePlan ordersPlan(std::function<bool(const QString&)> taken = {})
{
    // An empty taken function is allowed, and then clashes are checked among the plan's own names.
    // The expected names below follow from ORDERS2 and a default DuplicateNaming.
    DuplicatePlan plan(DuplicateKind::Table, QStringLiteral("ORDERS"), QStringLiteral("ORDERS2"), dialect3(),
                       DuplicateNaming{}, std::move(taken));
    // The DDL ends in a semicolon and a line break on purpose, since the plan has to drop both
    // from the root's SQL.
    feed(plan, Code::Tables, QStringLiteral("ORDERS"),
         QStringLiteral("CREATE TABLE ORDERS (ID INTEGER NOT NULL, A_ID INTEGER, B_ID INTEGER);\n"));
    feed(plan, Code::Checks, QStringLiteral("CK_ORDERS"),
         QStringLiteral("ALTER TABLE ORDERS ADD CONSTRAINT CK_ORDERS CHECK (ID > 0);"));
    feed(plan, Code::PrimaryKeys, QStringLiteral("PK_ORDERS"),
         QStringLiteral("ALTER TABLE ORDERS ADD CONSTRAINT PK_ORDERS PRIMARY KEY (ID);"));
    feed(plan, Code::UniqueKeys, QStringLiteral("UQ_ORDERS"),
         QStringLiteral("ALTER TABLE ORDERS ADD CONSTRAINT UQ_ORDERS UNIQUE (A_ID);"));
    // ORDERS_ARCHIVE begins with the old table name, so a plain text replacement would point the
    // foreign key at a table named ORDERS2_ARCHIVE.
    feed(plan, Code::ForeignKeys, QStringLiteral("FK_A"),
         QStringLiteral("ALTER TABLE ORDERS ADD CONSTRAINT FK_A FOREIGN KEY (A_ID) REFERENCES ORDERS_ARCHIVE (ID);"));
    feed(plan, Code::ForeignKeys, QStringLiteral("FK_B"),
         QStringLiteral("ALTER TABLE ORDERS ADD CONSTRAINT FK_B FOREIGN KEY (B_ID) REFERENCES ORDERS_ARCHIVE (ID);"));
    feed(plan, Code::Indices, QStringLiteral("IX_1"), QStringLiteral("CREATE INDEX IX_1 ON ORDERS (A_ID);"));
    feed(plan, Code::Indices, QStringLiteral("IX_2"), QStringLiteral("CREATE DESCENDING INDEX IX_2 ON ORDERS (B_ID);"));
    // The trigger's own name also begins with ORDERS. It has to be replaced as a whole name,
    // giving ORDERS2_BI rather than ORDERS2_ID.
    feed(plan, Code::Triggers, QStringLiteral("ORDERS_ID"),
         QStringLiteral("CREATE TRIGGER ORDERS_ID FOR ORDERS ACTIVE BEFORE INSERT POSITION 0\nAS BEGIN END"));
    // Firing on INSERT OR UPDATE still leads to the same BI name as the trigger above, so these
    // two clash and the second needs a number.
    feed(plan, Code::Triggers, QStringLiteral("TR_CHECK"),
         QStringLiteral("CREATE TRIGGER TR_CHECK FOR ORDERS ACTIVE BEFORE INSERT OR UPDATE POSITION 1\n"
                        "AS BEGIN /* TR_CHECK */ END"));
    // A trigger on CONNECT is neither before nor after a table event. It covers the case where the
    // old name is kept instead of a template being applied.
    feed(plan, Code::Triggers, QStringLiteral("TR_LOG"),
         QStringLiteral("CREATE TRIGGER TR_LOG FOR ORDERS ACTIVE ON CONNECT POSITION 1\nAS BEGIN END"));
    return plan;
}

// Keeps the node order, so a comparison checks which object received which number as well as the
// names themselves.
QStringList names(const DuplicateGroup& group)
{
    QStringList result;
    for (const DuplicateNode& node : group.nodes)
        result << node.name;
    return result;
}

} // namespace

class TstDuplicatePlan : public QObject {
    Q_OBJECT
private slots:
    void tableWithTemplates()
    {
        // No taken function is passed here, so the numbers seen below come from clashes inside the
        // plan alone.
        const DuplicatePlan plan = ordersPlan();
        QCOMPARE(plan.root().name, QStringLiteral("ORDERS2"));
        QCOMPARE(plan.root().sql, QStringLiteral("CREATE TABLE ORDERS2 (ID INTEGER NOT NULL, A_ID INTEGER, B_ID INTEGER)"));
        QStringList captions;
        for (const DuplicateGroup& group : plan.groups())
            captions << group.caption;
        // Groups stand in the order in which their objects were fed. The other tests address them
        // by these positions: 0 checks, 1 primary key, 2 unique, 3 foreign keys, 4 indices, 5
        // triggers.
        QCOMPARE(captions, (QStringList{"Check Constraints", "Primary Key", "Unknown subobjects", "Foreign Keys",
                                        "Indexes", "Triggers"}));
        const QList<DuplicateGroup>& groups = plan.groups();
        QCOMPARE(names(groups[0]), QStringList{"CHK_ORDERS2"});
        QCOMPARE(groups[0].nodes[0].sql, QStringLiteral("ALTER TABLE ORDERS2 ADD CONSTRAINT CHK_ORDERS2 CHECK (ID > 0)"));
        QCOMPARE(groups[1].nodes[0].sql,
                 QStringLiteral("ALTER TABLE ORDERS2 ADD CONSTRAINT PK_ORDERS2 PRIMARY KEY (ID)"));
        // A unique constraint keeps its name unless the target holds it already.
        QCOMPARE(names(groups[2]), QStringList{"UQ_ORDERS"});
        // The referenced ORDERS_ARCHIVE is another identifier and stays.
        QCOMPARE(names(groups[3]), (QStringList{"FK_ORDERS2", "FK_ORDERS21"}));
        // Both foreign keys get FK_ORDERS2 from the template. FK_A comes first and takes it, so
        // FK_B gets a 1 appended and becomes FK_ORDERS21, in its SQL too.
        QCOMPARE(groups[3].nodes[1].sql,
                 QStringLiteral("ALTER TABLE ORDERS2 ADD CONSTRAINT FK_ORDERS21 FOREIGN KEY (B_ID) REFERENCES "
                                "ORDERS_ARCHIVE (ID)"));
        QCOMPARE(names(groups[4]), (QStringList{"IDX_ORDERS2", "IDX_ORDERS21"}));
        QCOMPARE(groups[4].nodes[1].sql, QStringLiteral("CREATE DESCENDING INDEX IDX_ORDERS21 ON ORDERS2 (B_ID)"));
        QCOMPARE(names(groups[5]), (QStringList{"ORDERS2_BI", "ORDERS2_BI1", "TR_LOG"}));
        // Every mention of the old trigger name follows the new one.
        QCOMPARE(groups[5].nodes[1].sql,
                 QStringLiteral("CREATE TRIGGER ORDERS2_BI1 FOR ORDERS2 ACTIVE BEFORE INSERT OR UPDATE POSITION 1\n"
                                "AS BEGIN /* ORDERS2_BI1 */ END"));
        // Indices and triggers are CREATE statements of their own and are skipped. The remaining
        // nodes are constraints and must alter the new table, never the original one.
        for (const DuplicateGroup& group : groups)
            for (const DuplicateNode& node : group.nodes)
                if (node.kind != DuplicateKind::Index && node.kind != DuplicateKind::Trigger)
                    QVERIFY2(node.sql.startsWith(QStringLiteral("ALTER TABLE ORDERS2 ADD")), qPrintable(node.sql));
    }

    void namesTakenInTargetAreAvoided()
    {
        // Each entry blocks a name the plan would otherwise choose: two come from templates, and
        // UQ_ORDERS and TR_LOG are names kept from the source.
        const QSet<QString> target = {QStringLiteral("PK_ORDERS2"), QStringLiteral("UQ_ORDERS"),
                                      QStringLiteral("ORDERS2_BI"), QStringLiteral("TR_LOG")};
        // The lambda refers to target, which is declared before the plan and so outlives it.
        const DuplicatePlan plan = ordersPlan([&](const QString& name) { return target.contains(name); });
        QCOMPARE(names(plan.groups()[1]), QStringList{"PK_ORDERS21"});
        QCOMPARE(names(plan.groups()[2]), QStringList{"UQ_ORDERS1"});
        QCOMPARE(plan.groups()[2].nodes[0].sql,
                 QStringLiteral("ALTER TABLE ORDERS2 ADD CONSTRAINT UQ_ORDERS1 UNIQUE (A_ID)"));
        // ORDERS2_BI is held by the target, so the first trigger takes ORDERS2_BI1. The second
        // must avoid both the target's name and that one, and ends at ORDERS2_BI2.
        QCOMPARE(names(plan.groups()[5]), (QStringList{"ORDERS2_BI1", "ORDERS2_BI2", "TR_LOG1"}));
    }

    void quotedNames()
    {
        // The old name needs quotes because it is a reserved word, the new one because of its
        // small letters and apostrophe. Names are passed in without quotes.
        DuplicatePlan plan(DuplicateKind::Table, QStringLiteral("ORDER"), QStringLiteral("Order's"), dialect3(),
                           DuplicateNaming{});
        feed(plan, Code::Tables, QStringLiteral("ORDER"), QStringLiteral("CREATE TABLE \"ORDER\" (ID INTEGER)"));
        feed(plan, Code::Indices, QStringLiteral("IX'Q"),
             QStringLiteral("CREATE INDEX \"IX'Q\" ON \"ORDER\" (ID)"));
        QCOMPARE(plan.root().sql, QStringLiteral("CREATE TABLE \"Order's\" (ID INTEGER)"));
        // The template is filled with the bare name and the result is quoted once, which gives
        // "IDX_Order's" and not IDX_ followed by a quoted part. With no other sub-objects fed, the
        // indices are group 0.
        QCOMPARE(plan.groups()[0].nodes[0].sql, QStringLiteral("CREATE INDEX \"IDX_Order's\" ON \"Order's\" (ID)"));
    }

    void fieldNameTemplate()
    {
        DuplicateNaming naming;
        // Both placeholders are filled from the duplicate: the table part is the new name U, the
        // field part comes from the key's column list.
        naming.foreignKey = QStringLiteral("FK_[TableName]_[FieldName]");
        DuplicatePlan plan(DuplicateKind::Table, QStringLiteral("T"), QStringLiteral("U"), dialect3(), naming);
        feed(plan, Code::Tables, QStringLiteral("T"), QStringLiteral("CREATE TABLE T (A INTEGER, B INTEGER)"));
        // The key has two columns, and the first one alone goes into the name, so the result is
        // FK_U_A.
        feed(plan, Code::ForeignKeys, QStringLiteral("F1"),
             QStringLiteral("ALTER TABLE T ADD CONSTRAINT F1 FOREIGN KEY (A, B) REFERENCES X (A, B)"));
        QCOMPARE(plan.groups()[0].nodes[0].name, QStringLiteral("FK_U_A"));
    }

    void untickAndRenameThenSteps()
    {
        DuplicatePlan plan = ordersPlan();
        // Unticking leaves the nodes and groups in place, so the positions used afterwards still
        // hold and the indices remain group 4.
        plan.setTicked(3, 0, false);
        plan.setTicked(3, 1, false);
        // The new name is given unquoted. Renaming rewrites the node's SQL at once, with quotes
        // added for the blank and the small letters.
        plan.rename(4, 0, QStringLiteral("IX_by a"));
        QCOMPARE(plan.groups()[4].nodes[0].sql, QStringLiteral("CREATE INDEX \"IX_by a\" ON ORDERS2 (A_ID)"));
        model::TCompileSequence sequence;
        plan.addSteps(sequence);
        QStringList steps;
        for (int index = 0; index < sequence.count(); ++index)
            steps << sequence[index].SQLText;
        // The plan holds eleven statements with its root, and the two unticked foreign keys are
        // left out.
        QCOMPARE(steps.size(), 9); // root, check, key, unique, two indices, three triggers
        // The table has to be created first, because the constraints, indices and triggers after
        // it refer to ORDERS2.
        QVERIFY(steps[0].startsWith(QStringLiteral("CREATE TABLE ORDERS2 ")));
        QVERIFY(!steps.join(QLatin1Char('\n')).contains(QStringLiteral("FOREIGN KEY")));
    }

    void generatorAndRoleByNameOnly()
    {
        DuplicatePlan generator(DuplicateKind::Generator, QStringLiteral("GEN_ORDER"), QStringLiteral("GEN_2"),
                                dialect3(), DuplicateNaming{});
        // The fed DDL also restarts the sequence at 99. The step expected below is the bare
        // CREATE, so the source's current value is not carried over.
        feed(generator, Code::Generators, QStringLiteral("GEN_ORDER"),
             QStringLiteral("CREATE SEQUENCE GEN_ORDER;\nALTER SEQUENCE GEN_ORDER RESTART WITH 99;"));
        // Nothing is fed to this plan, which shows that a role's statement is built from its new
        // name alone.
        DuplicatePlan role(DuplicateKind::Role, QStringLiteral("R"), QStringLiteral("R 2"), dialect3(),
                           DuplicateNaming{});
        model::TCompileSequence sequence(dialect3());
        // Both plans append to the same sequence, so the steps keep the order of these calls.
        generator.addSteps(sequence);
        role.addSteps(sequence);
        QCOMPARE(sequence.count(), 2);
        QCOMPARE(sequence[0].SQLText, QStringLiteral("CREATE SEQUENCE GEN_2"));
        QCOMPARE(sequence[1].SQLText, QStringLiteral("CREATE ROLE \"R 2\""));
    }

    void replaceNameWholeOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // An underscore counts as part of a name, so the first word stays whole while the second,
        // a name of its own, is replaced.
        QTest::newRow("inside a longer name") << QStringLiteral("ORDERS_ARCHIVE ORDERS") << QStringLiteral("ORDERS_ARCHIVE X");
        QTest::newRow("at the end, no blank") << QStringLiteral("CREATE PROCEDURE ORDERS") << QStringLiteral("CREATE PROCEDURE X");
        // Matching ignores case, and a bracket ends a name just as a blank does. The text around
        // the match keeps its own case.
        QTest::newRow("any case, before a bracket") << QStringLiteral("on orders(") << QStringLiteral("on X(");
    }

    void replaceNameWholeOnly()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ReplaceName(text, QStringLiteral("ORDERS"), QStringLiteral("X")), expected);
    }
};

// No application object is created, so tests added here must not depend on one. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TstDuplicatePlan)
#include "tst_duplicateplan.moc"
