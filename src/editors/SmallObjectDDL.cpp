/*
 * Turns what the generator, exception and function editors hold into steps of a compile sequence,
 * and builds the declaration texts shown for exceptions, CHECK triggers and external functions.
 * For generators and exceptions the loaded name decides the path: empty means create, unchanged
 * means alter or set, and changed means drop, create and then the steps that restore what the
 * rename would lose. PSQL functions are handled as text: functionHead finds the leading statement,
 * and the name and the compiled text are both taken from that position. The functions only append
 * steps or return text; none of them runs a statement.
 */
#include "SmallObjectDDL.h"

#include "LoadedTexts.h"

#include "model/ObjectCodes.h"
#include "model/Quoting.h"
#include "model/SqlTextRule.h"

#include <QRegularExpression>

namespace editors {

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Accepts both line endings: "a\r\nb" and "a\nb" both give "a" and "b". An empty description gives
// one empty line, not an empty list. Joining the result with CRLF makes the line endings uniform.
QStringList descriptionLines(const QString& description)
{
    QString text = description;
    text.replace(CRLF, QStringLiteral("\n"));
    return text.split(QLatin1Char('\n'));
}

} // namespace

bool IsGeneratorRename(const GeneratorEdits& edits)
{
    // A new object has no loaded name and so is never a rename. The comparison uses the name as
    // NameAsEdited gives it, the same one the steps use, so both agree on what counts as a change.
    return !edits.loadedName.isEmpty() && NameAsEdited(edits.loadedName, edits.name) != edits.loadedName;
}

void AddGeneratorSteps(const GeneratorEdits& edits, model::TCompileSequence& sequence, const RenameKeeping& kept)
{
    const QString name = NameAsEdited(edits.loadedName, edits.name);
    if (!edits.loadedName.isEmpty() && !IsGeneratorRename(edits)) {
        // An unset loadedValue differs from any number, so the step is then added. Opened at 10
        // and still 10 adds nothing; 11 adds the SET.
        if (edits.value != edits.loadedValue)
            sequence.AddSetGenerator(name, edits.value);
        return;
    }
    if (IsGeneratorRename(edits))
        sequence.AddDeleteGenerator(edits.loadedName);
    sequence.AddCreateGenerator(name);
    if (edits.value != 0)
        sequence.AddSetGenerator(name, edits.value);
    // Last, because these steps refer to the new name, which must exist by then.
    if (IsGeneratorRename(edits))
        AddRenameKeepingSteps(kept, model::ObjectKind::Generator, name, sequence);
}

QString ExceptionDDLText(const QString& name, const QString& message, const model::NameQuoter& formatName)
{
    return QStringLiteral("CREATE EXCEPTION ") + formatName(name) + QLatin1Char(' ')
           + model::QuoteString(message);
}

QString CheckTriggerDDLText(const QString& table, const QString& constraint, const QString& checkSource,
                            const model::NameQuoter& formatName)
{
    // No CHECK keyword is added here, so the stored source must bring its own. A source of blanks
    // only counts as not stored.
    const QString source = checkSource.trimmed();
    const QString head = QStringLiteral("ALTER TABLE ") + formatName(table) + QStringLiteral(" ADD CONSTRAINT ")
                         + formatName(constraint);
    if (source.isEmpty())
        return QStringLiteral("/* A system trigger of the CHECK constraint below, whose text is not stored. */\n")
               + head + QLatin1Char(';');
    return QStringLiteral("/* A system trigger: the server made it for the CHECK constraint below. */\n") + head
           + QLatin1Char('\n') + model::followedBy(source, QStringLiteral(";"), QStringLiteral("\n"));
}

bool IsExceptionRename(const ExceptionEdits& edits)
{
    return !edits.loadedName.isEmpty() && NameAsEdited(edits.loadedName, edits.name) != edits.loadedName;
}

void AddExceptionSteps(const ExceptionEdits& edits, model::TCompileSequence& sequence, const RenameKeeping& kept)
{
    const QString name = NameAsEdited(edits.loadedName, edits.name);
    if (IsExceptionRename(edits)) {
        sequence.AddDropException(edits.loadedName);
        sequence.AddCreateException(name, edits.message);
        // `kept` is const, so the description is replaced in a copy. An edited description wins
        // even when it is empty, which lets the user clear it. An unedited one is used only when
        // none was read from the old exception and the shown text is not blank.
        RenameKeeping given = kept;
        if (edits.descriptionEdited || (!given.description && !edits.description.trimmed().isEmpty()))
            given.description = descriptionLines(edits.description).join(CRLF);
        AddRenameKeepingSteps(given, model::ObjectKind::Exception, name, sequence);
        return;
    }
    if (edits.loadedName.isEmpty())
        sequence.AddCreateException(name, edits.message);
    else
        sequence.AddAlterException(name, edits.message);
    // Only for a new or altered exception; after a rename the description has already gone through
    // the keeping steps above.
    if (edits.descriptionEdited)
        sequence.AddDescription(name, model::ObjectKind::Exception, descriptionLines(edits.description));
}

// The text ends after the module name without a terminator. Arguments and `returns` are inserted
// as they stand, so they must already be valid SQL; only the name is formatted and only the entry
// point and module are quoted.
QString BuildDeclareText(const UDFDeclaration& declaration, const model::NameQuoter& formatName)
{
    QString text = QStringLiteral("DECLARE EXTERNAL FUNCTION ") + formatName(declaration.name) + CRLF;
    for (qsizetype i = 0; i < declaration.arguments.size(); ++i) {
        text += QStringLiteral("    ") + declaration.arguments.at(i);
        if (i + 1 < declaration.arguments.size())
            text += QLatin1Char(',');
        text += CRLF;
    }
    text += QStringLiteral("    RETURNS ") + declaration.returns;
    switch (declaration.mechanism) {
    case UDFReturnMechanism::FreeIt: text += QStringLiteral(" FREE_IT"); break;
    case UDFReturnMechanism::Value: text += QStringLiteral(" BY VALUE"); break;
    // Returning by reference is what the declaration means without a keyword, so nothing is
    // written.
    case UDFReturnMechanism::Reference: break;
    }
    text += CRLF + QStringLiteral("    ENTRY_POINT ") + model::QuoteString(declaration.entryPoint)
            + QStringLiteral(" MODULE_NAME ") + model::QuoteString(declaration.module);
    return text;
}

UDFDeclaration UDFDeclarationOf(const model::TjxUDFInfo& info, const model::TjxUDFParamsList& arguments, int dialect)
{
    UDFDeclaration declaration{.name = info.name, .entryPoint = info.entryPoint, .module = info.moduleName};
    // The first record is read below, so an empty list has to leave here; `returns` then stays
    // empty.
    if (arguments.count() == 0)
        return declaration;
    // The reader counts the return argument from the first argument's position.
    const int returnPosition = info.returnArgument + arguments.record(0).position;
    // If the first position is 0 and returnArgument is 0, the return position is 0: a separate
    // return value. If the first position is 1 and returnArgument is 0, it is 1: the function
    // returns its first argument, written as "PARAMETER 1".
    for (int i = 0; i < arguments.count(); ++i) {
        const model::TjxUDFParamInfo& argument = arguments.record(i);
        const QString type = arguments.GetTypeText(i, dialect);
        // Position 0 is not an argument the caller passes, so it fills `returns` and stays out of
        // the argument list.
        if (argument.position == returnPosition && returnPosition == 0) {
            declaration.returns = type + (argument.mechanism == 2 ? QStringLiteral(" BY DESCRIPTOR") : QString());
            // The sign carries the FREE_IT mark: -1 gives FREE_IT, 0 gives BY VALUE, and 1 or 2
            // give no keyword from the mechanism. For 2 the BY DESCRIPTOR is already part of
            // `returns`.
            declaration.mechanism = argument.mechanism < 0    ? UDFReturnMechanism::FreeIt
                                    : argument.mechanism == 0 ? UDFReturnMechanism::Value
                                                              : UDFReturnMechanism::Reference;
            continue;
        }
        const QString suffix = argument.mechanism == 2   ? QStringLiteral(" BY DESCRIPTOR")
                               : argument.mechanism == 5 ? QStringLiteral(" NULL")
                                                         : QString();
        declaration.arguments << type + suffix;
        // A returned argument stays in the list as well, because "PARAMETER n" points at it by
        // number. The mechanism keeps its default, so no FREE_IT or BY VALUE follows.
        if (argument.position == returnPosition)
            declaration.returns = QStringLiteral("PARAMETER ") + QString::number(returnPosition);
    }
    return declaration;
}

} // namespace editors

namespace editors {

namespace {

// Where the statement starts after blanks and comments, and the length of its CREATE ...
// FUNCTION head; -1 when the text has none.
qsizetype functionHead(const QString& text, qsizetype& headLength)
{
    qsizetype at = 0;
    // Goes round once for each comment, so that any mix of blanks, block comments and line
    // comments may stand before the statement.
    for (;;) {
        while (at < text.size() && text.at(at).isSpace())
            ++at;
        if (text.mid(at, 2) == QLatin1String("/*")) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), at + 2);
            if (end < 0)
                return -1;
            at = end + 2;
        } else if (text.mid(at, 2) == QLatin1String("--")) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), at);
            // A line comment without a line break reaches the end of the text; the head then
            // cannot match and the answer is -1.
            at = end < 0 ? text.size() : end + 1;
        } else {
            break;
        }
    }
    static const QRegularExpression head(
        QStringLiteral("\\A(?:CREATE\\s+OR\\s+ALTER|RECREATE|CREATE|ALTER)\\s+FUNCTION\\s+"),
        QRegularExpression::CaseInsensitiveOption);
    // Matching the rest of the text from `at` lets \A hold the pattern to the statement's start,
    // so a later CREATE FUNCTION is not taken. The match includes the blanks after FUNCTION, so at
    // + headLength is where the name begins.
    const QRegularExpressionMatch match = head.match(text.mid(at));
    if (!match.hasMatch())
        return -1;
    headLength = match.capturedLength();
    return at;
}

} // namespace

QString PsqlFunctionCompileText(const QString& text, bool existing)
{
    qsizetype headLength = 0;
    const qsizetype at = functionHead(text, headLength);
    if (at < 0)
        return {};
    QString statement = existing ? text.left(at) + QStringLiteral("ALTER FUNCTION ") + text.mid(at + headLength) : text;
    // Trimmed first because endsWith looks at the very last character. The loop then trims after
    // each cut, so "END ^ ;" comes down to "END".
    statement = statement.trimmed();
    // The body ends with END: a ';' or '^' after it is a script terminator.
    while (statement.endsWith(QLatin1Char('^')) || statement.endsWith(QLatin1Char(';')))
        statement = statement.chopped(1).trimmed();
    return statement;
}

QString PsqlFunctionName(const QString& text)
{
    qsizetype headLength = 0;
    const qsizetype at = functionHead(text, headLength);
    if (at < 0)
        return {};
    const QString rest = text.mid(at + headLength);
    // Inside quotes the case is kept and a doubled quote stands for one: "a""b" is read as a"b.
    // The first single quote ends the name; without one the name is incomplete and the result is
    // empty.
    if (rest.startsWith(QLatin1Char('"'))) {
        QString name;
        for (qsizetype i = 1; i < rest.size(); ++i) {
            if (rest.at(i) != QLatin1Char('"')) {
                name += rest.at(i);
            } else if (i + 1 < rest.size() && rest.at(i + 1) == QLatin1Char('"')) {
                name += QLatin1Char('"');
                ++i;
            } else {
                return name;
            }
        }
        return {};
    }
    qsizetype end = 0;
    while (end < rest.size() && (rest.at(end).isLetterOrNumber() || rest.at(end) == QLatin1Char('_')
                                 || rest.at(end) == QLatin1Char('$')))
        ++end;
    // A bare name ends at the first character that cannot belong to it: "calc_1(x integer)" gives
    // CALC_1.
    return rest.left(end).toUpper();
}

void AddPsqlFunctionSteps(const QString& text, bool existing, const QString* description,
                          model::TCompileSequence& sequence)
{
    // The text must start with a function head; otherwise both the name and the statement added
    // here are empty.
    const QString name = PsqlFunctionName(text);
    sequence.AddCreateUDF(name, PsqlFunctionCompileText(text, existing));
    if (existing) {
        // Dropped by another connection meanwhile, it is created again on Overwrite.
        model::TCompileStatement& step = sequence.steps().back();
        // The same text without the change to ALTER, so the function is created with the statement
        // as the user wrote it. This relies on the step just added being the last in the sequence.
        step.CreateText = PsqlFunctionCompileText(text, false);
        step.CreateKind = model::TCompileStatementKind::CreateUDF;
    }
    // A null pointer means the description is left alone; an empty string still adds a COMMENT
    // step.
    if (description)
        AddPsqlFunctionDescription(name, *description, sequence);
}

void AddPsqlFunctionDescription(const QString& name, const QString& description, model::TCompileSequence& sequence)
{
    model::TCompileStatement step;
    step.Kind = model::TCompileStatementKind::Description;
    step.ObjectName = name;
    step.ObjectType = quint8(model::TjxObjectType::Function);
    step.Lines = descriptionLines(description);
    // Built from the same lines as step.Lines, so the two match, with CRLF between the lines of
    // the literal whatever the editor held.
    step.SQLText = QStringLiteral("COMMENT ON FUNCTION ") + sequence.quoter()(name) + QStringLiteral(" IS ")
                   + model::QuoteString(descriptionLines(description).join(CRLF));
    sequence.AddStatement(step);
}

} // namespace editors
