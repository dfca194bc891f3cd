/*
 * Turns the values of a trigger or view form into SQL statements and queues trigger compiles on a
 * sequence. A caller first picks a free name and a type code, then asks TriggerCompileKind which
 * way to compile and passes the answer to AddTriggerCompileSteps, which builds the CREATE or ALTER
 * text from header and body. Type codes become words in one helper that throws when a code has no
 * text, so a bad type stops the work before a step is queued. Views take a shorter path: the name
 * found in the edited text decides between altering and creating.
 */
#include "TriggerText.h"

#include "model/SqlTextRule.h"
#include "model/TCompileSequence.h"
#include "model/TriggerType.h"

#include <QRegularExpression>

namespace editors {

namespace {

// Indexed by type code minus 1, like NamePatterns below; both must keep this order.
const char* const TypeWords[] = {"Before Insert", "After Insert", "Before Update",
                                 "After Update",  "Before Delete", "After Delete"};
const char* const NamePatterns[] = {"%1_BI", "%1_AI", "%1_BU", "%1_AU", "%1_BD", "%1_AD"};

QString activeWord(bool active)
{
    return active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE");
}

// Throws TriggerTypeError instead of returning an empty text, which would leave a header line
// without its event.
QString eventWords(qint64 type)
{
    const QString words = model::TriggerType::text(type);
    if (words.isEmpty())
        throw TriggerTypeError("The trigger's type is not set.");
    return words;
}

} // namespace

QString TriggerTypeToStr(int type)
{
    // Guards the array access below: codes 1 to 6 map to indexes 0 to 5.
    if (type < 1 || type > 6)
        throw TriggerTypeError(QStringLiteral("TriggerTypeToStr: Неверный тип триггера - %1").arg(type).toStdString());
    return QString::fromLatin1(TypeWords[type - 1]);
}

QString MakeTriggerName(int type, const QString& nameTemplate, const QString& table)
{
    if (table.isEmpty() || type < 1 || type > 6)
        return QStringLiteral("new_trigger");
    QString name = nameTemplate;
    const qsizetype at = name.indexOf(QLatin1String("[TableName]"), 0, Qt::CaseInsensitive);
    if (at >= 0)
        name.replace(at, qsizetype(sizeof("[TableName]") - 1), table);
    // Reached with an empty template: type 1 on ORDERS then gives ORDERS_BI.
    if (name.isEmpty())
        name = QString::fromLatin1(NamePatterns[type - 1]).arg(table);
    return name;
}

QString UniqueTriggerName(const QString& name, const QStringList& taken)
{
    QString candidate = name;
    // The number is appended to the original name, not to the last candidate: with ORDERS_BI and
    // orders_bi1 taken the result is ORDERS_BI2, not ORDERS_BI12.
    for (int suffix = 1; taken.contains(candidate, Qt::CaseInsensitive); ++suffix)
        candidate = name + QString::number(suffix);
    return candidate;
}

// Each action takes two bits, the first starting at bit 1, and the sum is lowered by 1 for BEFORE.
// Insert then update before gives 2 + 16 - 1 = 17, and 18 after; all three actions give 2 + 16 +
// 96 - 1 = 113 before. A single action yields the classic codes 1 to 6.
qint64 TableTriggerType(bool before, const QList<TriggerAction>& actions)
{
    if (actions.isEmpty() || actions.size() > 3)
        return 0;
    qint64 slotBits = 0;
    for (qsizetype index = 0; index < actions.size(); ++index) {
        // indexOf finds the first occurrence, so a different index means the action is a repeat.
        if (actions.indexOf(actions[index]) != index)
            return 0;
        slotBits |= qint64(actions[index]) << (1 + 2 * index);
    }
    return slotBits - 1 + (before ? 0 : 1);
}

QList<qint64> OfferedTableTriggerTypes()
{
    using A = TriggerAction;
    const QList<QList<A>> combinations = {{A::Insert}, {A::Update}, {A::Delete},
                                          {A::Insert, A::Update}, {A::Insert, A::Delete}, {A::Update, A::Delete},
                                          {A::Insert, A::Update, A::Delete}};
    QList<qint64> types;
    for (const QList<A>& actions : combinations)
        for (bool before : {true, false})
            types << TableTriggerType(before, actions);
    return types;
}

QString TriggerCreateText(const TriggerHeader& header, const QString& body, const NameFormatter& format)
{
    const bool tableTrigger = model::TriggerType::category(header.type) == model::TriggerCategory::Table;
    QString text = QStringLiteral("CREATE TRIGGER ") + format(header.name);
    if (tableTrigger)
        text += QStringLiteral(" FOR ") + format(header.table);
    text += QLatin1Char('\n') + activeWord(header.active) + QLatin1Char(' ') + eventWords(header.type)
          + QStringLiteral(" POSITION ") + QString::number(header.position) + QLatin1Char('\n');
    return text + body;
}

QString TriggerAlterText(const TriggerHeader& header, const QString& body, const NameFormatter& format)
{
    const bool tableTrigger = model::TriggerType::category(header.type) == model::TriggerCategory::Table;
    QString text = QStringLiteral("ALTER TRIGGER ") + format(header.name) + QLatin1Char('\n') + activeWord(header.active);
    if (tableTrigger)
        text += QLatin1Char(' ') + eventWords(header.type);
    else
        eventWords(header.type); // an unreadable stored type is refused all the same
    text += QStringLiteral(" POSITION ") + QString::number(header.position) + QLatin1Char('\n');
    return text + body;
}

TriggerCompile TriggerCompileKind(bool exists, const QString& openedName, const QString& name)
{
    // The name comparison is case-sensitive, so changing just the case of a name counts as a
    // rename.
    if (!exists)
        return TriggerCompile::Create;
    return name == openedName ? TriggerCompile::Alter : TriggerCompile::Rename;
}

void AddTriggerCompileSteps(model::TCompileSequence& sequence, TriggerCompile kind, const QString& openedName,
                            const TriggerHeader& header, const QString& body, const NameFormatter& format,
                            const RenameKeeping& kept)
{
    if (kind == TriggerCompile::Alter) {
        // Both texts are built before the call is made, so an exception from either leaves the
        // sequence untouched.
        sequence.AddAlterTrigger(header.name, TriggerAlterText(header, body, format),
                                 TriggerCreateText(header, body, format));
        return;
    }
    // Built ahead of the drop step: a type that throws must not leave a sequence that drops the
    // old trigger without creating the new one.
    const QString create = TriggerCreateText(header, body, format);
    if (kind == TriggerCompile::Rename)
        sequence.AddDropObject(model::ObjectKind::Trigger, openedName);
    sequence.AddCreateTrigger(header.name, create);
    // Queued last because these steps apply to the trigger under its new name, which the CREATE
    // step has to make first.
    if (kind == TriggerCompile::Rename)
        AddRenameKeepingSteps(kept, model::ObjectKind::Trigger, header.name, sequence);
}

QString ViewFromQueryText(const QStringList& columns, const QString& selectText, const NameFormatter& format)
{
    QStringList items;
    for (const QString& column : columns)
        items << QStringLiteral("    ") + format(column);
    // One arg call with three values fills the markers in a single pass, so a "%1" or "%2" inside
    // a column name or the query stays as it is.
    return QStringLiteral("CREATE VIEW %1(\n%2)\nAS\n%3")
        .arg(format(QStringLiteral("new_view")), items.join(QStringLiteral(",\n")),
             model::followedBy(selectText.trimmed(), QStringLiteral(";"), QStringLiteral("\n")));
}

QString ViewNameOf(const QString& text)
{
    return StatementObjectNameOf(text, QLatin1String("VIEW"));
}

std::optional<ViewStatement> ViewCompileStatement(const QString& text, const QString& existingName)
{
    const QString name = ViewNameOf(text);
    if (name.isEmpty())
        return std::nullopt;
    // The match is exact. With V1 open, a text naming V1 is altered, while one naming V2 is passed
    // on unchanged as a create and leaves V1 alone.
    if (!existingName.isEmpty() && name == existingName)
        return ViewStatement{name, CreateToAlter(text), true};
    return ViewStatement{name, text, false};
}

} // namespace editors
