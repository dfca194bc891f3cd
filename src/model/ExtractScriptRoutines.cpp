// Procedures, PSQL functions, packages, external functions and triggers.
#include "ExtractDependencyOrder.h"
#include "ExtractScriptWriter.h"
#include "NameFormat.h"
#include "SqlTextRule.h"
#include "SqlTypeText.h"
#include "Quoting.h"
#include "TriggerType.h"

namespace model {

namespace {
// The line break is fixed and does not follow the platform. Some literals below spell out \r\n
// themselves, so changing this constant alone would mix line endings.
const QString Eol = QStringLiteral("\r\n");
} // namespace

// The most specific source of the type wins: a relation's column, then a named domain, then the
// spelled-out type. A domain whose name starts with RDB$ is one the server generated for this
// parameter, so the type is written out instead of that name.
QString ExtractScriptWriter::parameterDefinition(const ExtractColumn& parameter) const
{
    const TjxFieldInfo& field = parameter.field;
    QString text;
    if (!parameter.typeOfRelation.isEmpty())
        text = QStringLiteral("TYPE OF COLUMN ") + name(parameter.typeOfRelation) + QLatin1Char('.')
               + name(parameter.typeOfColumn);
    else if (!field.domainName.isEmpty() && !field.domainName.startsWith(QLatin1String("RDB$")))
        text = (parameter.typeOf ? QStringLiteral("TYPE OF ") : QString()) + name(field.domainName);
    else
        text = typeText(field) + characterSetClause(field);
    if (field.notNull)
        text += QStringLiteral(" NOT NULL");
    text += collationClause(field);
    // The default comes last for a parameter, after NOT NULL and the collation, unlike in
    // columnDefinition, where it precedes NOT NULL. The source has to start with its own DEFAULT
    // or equals sign, since none is added.
    if (!field.defaultSource.isEmpty())
        text += QLatin1Char(' ') + followedBy(field.defaultSource, QString(), Eol);
    return text;
}

// Everything up to the body: the stub that declares a routine and the text that gives its body
// must carry the same header, or the server refuses the ALTER once a view uses the routine.
QString ExtractScriptWriter::routineHeader(const ExtractRoutine& routine, const QString& verb) const
{
    auto parameterList = [this](const std::vector<ExtractColumn>& parameters) {
        QStringList lines;
        for (const ExtractColumn& parameter : parameters)
            lines << QStringLiteral("    ") + name(parameter.name) + QLatin1Char(' ') + parameterDefinition(parameter);
        return lines.join(QLatin1Char(',') + Eol);
    };
    QString text = verb + (routine.function ? QStringLiteral(" FUNCTION ") : QStringLiteral(" PROCEDURE "))
                   + name(routine.name);
    if (!routine.inputs.empty())
        text += QStringLiteral(" (") + Eol + parameterList(routine.inputs) + QLatin1Char(')');
    // A function returns a single unnamed value, taken from the first output. A procedure lists
    // its outputs by name in parentheses, and one without outputs gets no RETURNS at all.
    if (routine.function && !routine.outputs.empty())
        text += Eol + QStringLiteral("RETURNS ") + parameterDefinition(routine.outputs.front());
    else if (!routine.outputs.empty())
        text += Eol + QStringLiteral("RETURNS (") + Eol + parameterList(routine.outputs) + QLatin1Char(')');
    if (routine.function && routine.deterministic)
        text += QStringLiteral(" DETERMINISTIC");
    // The server keeps the body from the first word after AS, so the break goes after AS.
    return text + Eol + QStringLiteral("AS") + Eol;
}

// The verb depends on m_routinesDeclared: after writeRoutineHeaders has run, the routine is
// expected to exist and is altered; otherwise it is created here. An ALTER fails on a routine that
// was not declared, so a held-back routine needs its stub before this text is run.
QString ExtractScriptWriter::routineText(const ExtractRoutine& routine) const
{
    const bool bodyOnly = m_options.testFlag(TExtractOption::eopBodyOnly);
    QString text;
    if (comments() && !bodyOnly)
        text += Eol + (routine.function ? QStringLiteral("/* Function: ") : QStringLiteral("/* Stored Procedure: "))
                + CommentText(name(routine.name)) + QStringLiteral(" */") + Eol;
    if (bodyOnly)
        return text + routine.source;
    text += routineHeader(routine, m_routinesDeclared ? QStringLiteral("ALTER") : QStringLiteral("CREATE"))
            + routine.source;
    // The caret ends the statement because the body has semicolons of its own; it works only
    // inside a SET TERM ^ block. A single object is written without such a block and so gets no
    // caret.
    if (!m_options.testFlag(TExtractOption::eopSingleObject))
        text += Eol + QLatin1Char('^') + Eol + Eol;
    return text;
}

// A procedure and a function may share a name: routines are told apart by their kind.
QString ExtractScriptWriter::routineKey(const ExtractRoutine& routine)
{
    return ExtractCatalogue::key(routine.function ? QLatin1String("F:") : QLatin1String("P:"), routine.name);
}

// The sort works on prefixed keys, the form used in m_catalogue.dependencies, and the keys are
// then mapped back to routines. The result points into m_catalogue.routines, so that container
// must not change while the pointers are in use, including those kept in m_heldBackRoutines.
std::vector<const ExtractRoutine*> ExtractScriptWriter::orderedRoutines() const
{
    QStringList keys;
    QHash<QString, const ExtractRoutine*> byKey;
    for (const ExtractRoutine& routine : m_catalogue.routines) {
        keys << routineKey(routine);
        byKey.insert(keys.last(), &routine);
    }
    std::vector<const ExtractRoutine*> result;
    // value() gives a null pointer for an unknown key, and callers dereference the result, so
    // sorted must return only keys it was given.
    for (const QString& key : ExtractDependencyOrder::sorted(keys, m_catalogue.dependencies))
        result.push_back(byKey.value(key));
    return result;
}

// Looks at inputs and outputs alike. A parameter typed by a table column does not count, because
// only names found among the views make the routine wait.
bool ExtractScriptWriter::takesViewColumnType(const ExtractRoutine& routine) const
{
    for (const auto* parameters : {&routine.inputs, &routine.outputs})
        for (const ExtractColumn& parameter : *parameters)
            if (!parameter.typeOfRelation.isEmpty()
                && std::any_of(m_catalogue.views.begin(), m_catalogue.views.end(),
                               [&](const ExtractRelation& view) { return view.name == parameter.typeOfRelation; }))
                return true;
    return false;
}

// The declaration with an empty body; a selectable procedure stays selectable for the views
// that read it.
QString ExtractScriptWriter::routineStub(const ExtractRoutine& routine) const
{
    // A procedure with outputs gets SUSPEND because a view can select only from a procedure that
    // has one. Functions and procedures without outputs get a plain empty body.
    const QString body = !routine.function && !routine.outputs.empty() ? QStringLiteral("BEGIN SUSPEND; END")
                                                                         : QStringLiteral("BEGIN END");
    return routineHeader(routine, QStringLiteral("CREATE")) + body + Eol + QLatin1Char('^') + Eol + Eol;
}

// Declares packages and routines up front so that views and routines can refer to them whatever
// the order of their bodies. When it returns early, m_routinesDeclared stays as it was, and
// writeRoutines then writes the package headers and creates the routines itself.
void ExtractScriptWriter::writeRoutineHeaders()
{
    if (m_options.testFlag(TExtractOption::eopSingleObject) || m_options.testFlag(TExtractOption::eopBodyOnly)
        || (m_catalogue.routines.empty() && m_catalogue.packages.empty()))
        return;
    QString head = QStringLiteral("\r\n\r\nSET TERM ^ ; \r\n\r\n");
    if (comments())
        head += QStringLiteral("/* Stored procedures headers */") + Eol + Eol;
    m_sink(head);
    writePackages(false);
    for (const ExtractRoutine* routine : orderedRoutines()) {
        // A parameter typed by a view column waits for its view.
        if (takesViewColumnType(*routine))
            m_heldBackRoutines.push_back(routine);
        else
            m_sink(routineStub(*routine));
    }
    m_sink(QStringLiteral("\r\nSET TERM ; ^\r\n"));
    // From here on routineText writes ALTER, writeRoutines skips the package headers, and
    // writeIndices can hold back indices that use a routine. Set this only once the declarations
    // have gone to the sink.
    m_routinesDeclared = true;
}

// Called once for the headers and once for the bodies, which may have routine texts between them.
// Each call that writes something opens and closes a Packages section of its own, so a listener
// can see that section twice.
void ExtractScriptWriter::writePackages(bool bodies)
{
    const bool single = m_options.testFlag(TExtractOption::eopSingleObject);
    Section section{TExtractObject::Packages, {}};
    bool first = true;
    for (const ExtractNamedObject& package : m_catalogue.packages) {
        const QString source = bodies ? package.bodyText : package.text;
        // A package may have a header and no body. An empty body is skipped, while a header is
        // written even if its text is empty.
        if (bodies && source.isEmpty())
            continue;
        QString text = (bodies ? QStringLiteral("CREATE PACKAGE BODY ") : QStringLiteral("CREATE PACKAGE "))
                       + name(package.name) + Eol + QStringLiteral("AS") + Eol + source;
        if (!single)
            text += Eol + QLatin1Char('^') + Eol + Eol;
        writeObject(section, first, package.name, text);
    }
    if (!first)
        endSection(section.kind);
}

// The order is package headers if not yet declared, then routines, then package bodies. By the
// time a package body is created, the standalone routines have their full text.
void ExtractScriptWriter::writeRoutines()
{
    if (m_catalogue.routines.empty() && m_catalogue.packages.empty())
        return;
    const bool single = m_options.testFlag(TExtractOption::eopSingleObject);
    const bool bodyOnly = m_options.testFlag(TExtractOption::eopBodyOnly);
    QString head;
    if (!single && !bodyOnly)
        head += QStringLiteral("\r\n\r\nSET TERM ^ ; \r\n\r\n");
    if (comments() && !bodyOnly)
        head += QStringLiteral("/* Stored procedures definition */") + Eol + Eol;
    // The head goes straight to the sink, so it comes before the section's opening event and is
    // written even when there are only packages. With both parts of it switched off, the sink
    // receives an empty string.
    m_sink(head);
    if (!m_routinesDeclared)
        writePackages(false);
    Section section{TExtractObject::Procedures, {}};
    bool first = true;
    for (const ExtractRoutine* routine : orderedRoutines())
        writeObject(section, first, routine->name, routineText(*routine));
    if (!first)
        endSection(section.kind);
    writePackages(true);
    if (!single && !bodyOnly)
        m_sink(QStringLiteral("\r\nSET TERM ; ^\r\n"));
}

// Splits the stored arguments into the parameter list and the RETURNS part. returnArgument 0 means
// a separate return value, stored as the argument at position 0; a higher number means that one of
// the listed parameters carries the result.
QString ExtractScriptWriter::externalFunctionText(const ExtractExternalFunction& function) const
{
    QStringList arguments;
    QString returns;
    for (const TjxUDFParamInfo& argument : function.arguments) {
        const QString type = ServerType(argument.fieldType) == ServerType::Blob
                                 ? QStringLiteral("BLOB")
                                 : SqlTypeText(argument.columnType(), {.dialect = m_catalogue.dialect});
        // The distance from the start of the array is the argument's index, needed to find its
        // entry in the parallel list of character sets: the third argument gives 2. The loop must
        // therefore keep iterating by reference. A shorter character set list leaves the rest
        // without a clause.
        const qsizetype index = &argument - function.arguments.data();
        const QString charset = index < function.argumentCharsets.size() ? function.argumentCharsets.at(index) : QString();
        // For a return value at position 0, this condition is false and the entry goes to RETURNS.
        // With returnArgument 2, arguments 1 and 2 are both listed, and argument 2 also sets
        // RETURNS to PARAMETER 2.
        const QString typeWithSet = charset.isEmpty() || charset == QLatin1String("NONE")
                                        ? type
                                        : type + CharacterSetClause(Identifier(StoredName(charset)), {.names = nameOptions()});
        // With RETURNS PARAMETER n, argument n stays in the list.
        if (argument.position != function.info.returnArgument || function.info.returnArgument != 0) {
            // Mechanism 2 passes a descriptor, 5 a reference that may be NULL.
            const QString suffix = argument.mechanism == 2   ? QStringLiteral(" BY DESCRIPTOR")
                                   : argument.mechanism == 5 ? QStringLiteral(" NULL")
                                                             : QString();
            arguments << QStringLiteral("    ") + typeWithSet + suffix;
            if (argument.position == function.info.returnArgument)
                returns = QStringLiteral("PARAMETER ") + QString::number(function.info.returnArgument);
            continue;
        }
        // A negative mechanism marks a result that the server must free, so -1 gives FREE_IT.
        // Values without a suffix here fall back to the default, which is by reference.
        const QString suffix = argument.mechanism < 0    ? QStringLiteral(" FREE_IT")
                               : argument.mechanism == 0 ? QStringLiteral(" BY VALUE")
                               : argument.mechanism == 2 ? QStringLiteral(" BY DESCRIPTOR")
                                                         : QString();
        returns = typeWithSet + suffix;
    }
    QString text = QStringLiteral("DECLARE EXTERNAL FUNCTION ") + name(function.info.name) + Eol;
    if (!arguments.isEmpty())
        text += arguments.join(QLatin1Char(',') + Eol) + Eol;
    return text + QStringLiteral("    RETURNS ") + returns + Eol + QStringLiteral("    ENTRY_POINT ")
           + quoteLiteral(function.info.entryPoint) + QStringLiteral(" MODULE_NAME ")
           + quoteLiteral(function.info.moduleName) + QLatin1Char(';') + Eol + Eol + Eol;
}

void ExtractScriptWriter::writeExternalFunctions()
{
    Section section{TExtractObject::UDFs, sectionComment(QStringLiteral("External functions definition"))};
    bool first = true;
    for (const ExtractExternalFunction& function : m_catalogue.externalFunctions)
        writeObject(section, first, function.info.name, externalFunctionText(function));
    if (!first)
        endSection(section.kind);
}

// With eopBodyOnly the stored source is returned alone, without header, comment or terminator.
// Otherwise the source follows the POSITION line unchanged, so it has to bring its own AS.
QString ExtractScriptWriter::triggerText(const TjxTriggerInfo& trigger) const
{
    const bool single = m_options.testFlag(TExtractOption::eopSingleObject);
    if (m_options.testFlag(TExtractOption::eopBodyOnly))
        return trigger.source;
    QString text;
    if (!single) {
        text = Eol + Eol;
        if (comments())
            text += QStringLiteral("/* Trigger: ") + CommentText(name(trigger.name)) + QStringLiteral(" */") + Eol;
    }
    text += QStringLiteral("CREATE TRIGGER ") + name(trigger.name);
    // Database and DDL triggers belong to no table, so they have no FOR part, and their event is
    // given by the type text alone.
    if (!trigger.tableName.isEmpty())
        text += QStringLiteral(" FOR ") + name(trigger.tableName);
    text += (trigger.active ? QStringLiteral(" ACTIVE") : QStringLiteral(" INACTIVE")) + Eol
            + TriggerType::text(trigger.type) + QStringLiteral(" POSITION %1").arg(trigger.sequence) + Eol
            + trigger.source;
    // No line break follows the caret, because the next trigger's text starts with two of its own.
    if (!single)
        text += Eol + QLatin1Char('^');
    return text;
}

void ExtractScriptWriter::writeTriggers()
{
    const bool single = m_options.testFlag(TExtractOption::eopSingleObject);
    const bool bodyOnly = m_options.testFlag(TExtractOption::eopBodyOnly);
    QString head;
    if (!single && !bodyOnly)
        head = QStringLiteral("\r\nSET TERM ^ ;\r\n\r\n");
    if (comments() && !bodyOnly && !single)
        head += QStringLiteral("/* Triggers definition */") + Eol + Eol;
    // The head travels as the section's comment, so writeObject puts it in front of the first
    // trigger. A catalogue without triggers thus leaves no stray SET TERM, and the event for the
    // first trigger sees the head as part of its text.
    Section section{TExtractObject::Triggers, head};
    bool first = true;
    for (const TjxTriggerInfo& trigger : m_catalogue.triggers)
        writeObject(section, first, trigger.name, triggerText(trigger));
    if (first)
        return;
    if (!single)
        m_sink(QStringLiteral("\r\n\r\nSET TERM ; ^\r\n"));
    endSection(section.kind);
}

} // namespace model
