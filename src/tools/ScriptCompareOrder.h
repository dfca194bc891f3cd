#pragma once
// The order in which the script comparison writes its statements, so that the server takes the
// results whole. Each statement the comparison writes is a unit with a place in the layout of
// kinds (its slot) and the object it drops, creates or alters. Drops go from dependants to what
// they depend on, creates and alters from what is depended on to its dependants; where the
// layout of kinds already runs, nothing moves. A unit that must come later than its slot is
// written where it lands, inside that slot's terminator. Mutually dependent new procedures are
// first created empty and given their bodies once everything they use exists. Pure: works on
// the units and the names their texts refer to.
#include <QByteArrayView>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>

namespace tools {

// Names a statement refers to in places that name other objects: after FROM, JOIN, INTO,
// UPDATE, USING, PROCEDURE, REFERENCES, ON, FOR, EXCEPTION, TYPE, OF, in a FROM list, before
// "." or "(", and where a column, parameter or variable takes its type (a domain). Names in
// their dialect 3 form; the column names of a select list or a condition are none of these.
QSet<QString> ScriptReferences(QByteArrayView statement);

enum class UnitAction { Drop, Create, Alter };

struct ResultUnit {
    int slot = 0;
    UnitAction action = UnitAction::Create;
    // The object, in its dialect 3 form.
    QString owner;
    QStringList lines;
    // Written for a "^" terminator (a procedure or trigger block); otherwise for ";".
    bool caret = false;
    // What the written text refers to (creates and alters).
    QSet<QString> references;
    // A new procedure or function whose body may be given after it is created empty: its header
    // (to "AS") and its body (from "AS"), without the terminator, and the word of its kind.
    QString procedureHeader;
    QString procedureBody;
    QString routineWord = QStringLiteral("PROCEDURE");
};

struct ResultSlot {
    QStringList lead;
    QStringList trail;
    // The terminator inside the slot is "^".
    bool caret = false;
};

// The order of the units: by their position in the list unless a unit must follow one after
// it (`edges`: the unit first, the unit after it). A cycle is broken by creating one of its new
// procedures empty first, its body given by a unit of its own once what it uses exists; a cycle
// without such a procedure keeps the order of positions.
QList<ResultUnit> OrderUnits(QList<ResultUnit> units, const QList<std::pair<int, int>>& edges);

// The slots with the units written into them, each unit in the slot where its order puts it
// (never before its own), inside that slot's terminator.
QStringList LayOutUnits(const QList<ResultSlot>& sections, const QList<ResultUnit>& ordered);

} // namespace tools
