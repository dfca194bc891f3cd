#pragma once
// The shared state of one conversion that every model object sees: the window it reports to and
// the plug-in's InterBase connection, whose dialect decides the InterBase name rule. The
// structure owns it; tables, fields, indexes and relations keep a reference.
#include "model/Identifier.h"

#include <QString>
#include <QStringList>

namespace fb {
class Attachment;
class Statement;
class Transaction;
} // namespace fb

namespace converter {

class ConversionHost;

// The kinds of database a conversion reads or writes (the codes the wizard stores).
enum class DatabaseKind : quint8 { None = 0, Access = 1, InterBase = 2, DBase = 3, SqlServer = 4 };

struct ConversionContext {
    ConversionHost* host = nullptr;
    // The InterBase side, whichever it is; null while none is connected.
    fb::Attachment* attachment = nullptr;
    fb::Transaction* transaction = nullptr;
    // The statement the run's InterBase work shares, on that attachment.
    fb::Statement* query = nullptr;
    // Used while no attachment tells the dialect.
    int dialect = 3;
    // The generator names made so far by the phase that adds generators, kept unique over the run.
    QStringList generatorNames;
    // Index, key and row statements the target refused during the run; the run then ends with a
    // warning instead of reporting success.
    int failures = 0;

    int sqlDialect() const;
    // The rule the run writes Firebird target names by, in the connection's dialect.
    model::IdentifierOptions nameOptions() const;
};

// A wanted name made legal for a target kind: Access keeps it, InterBase applies MakeIBName with
// the connection's dialect; any other kind throws "Could not prepare convertion due to invalid
// target".
model::Identifier ApplyNameRule(DatabaseKind target, const ConversionContext& context, const QString& name);
// Text the user typed in the form the window shows a target name (an InterBase name as it stands in
// SQL, so a well-formed quoted name stands for its inner text), made legal for the target.
model::Identifier ApplyTypedName(DatabaseKind target, const ConversionContext& context, const QString& text);
// As ApplyTypedName; the window is warned when the rule changed the text.
model::Identifier ApplyUserName(DatabaseKind target, const ConversionContext& context, const QString& text);
// A target name as the window and the log show it, and as the user may type it back: a dialect 3
// InterBase name as it stands in SQL, any other name as it is.
QString ShownName(DatabaseKind target, const ConversionContext& context, const model::Identifier& name);
[[noreturn]] void ThrowInvalidTarget();

} // namespace converter
