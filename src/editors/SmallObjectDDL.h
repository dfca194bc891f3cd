#pragma once
// The compile steps of the generator and exception editors and the declaration text of an
// external function. Names go through the caller's quoter (the database's FormatName) or the
// sequence's adders; texts that become literals go through QuoteString.
#include "editors/RenameKeeping.h"
#include "model/TCompileSequence.h"
#include "model/TjxUDFInfo.h"
#include "model/TjxUDFParamsList.h"

#include <QStringList>
#include <optional>

namespace editors {

struct GeneratorEdits {
    // The generator as opened; empty for a new one.
    QString loadedName;
    QString name;
    qint64 value = 0;
    // The value read when the generator was opened; unset for a new one.
    std::optional<qint64> loadedValue;
};

// New: CREATE SEQUENCE, then SET GENERATOR unless the value is 0. Same name: SET GENERATOR,
// nothing while the value is still the one read at opening: the generator may have moved on
// since, and setting it back would hand out its numbers again.
// A new name: DROP SEQUENCE of the old one, CREATE SEQUENCE and SET GENERATOR (unless 0), then
// what `kept` read from the old one, one run, so a generator still used fails at the drop and
// nothing changes.
void AddGeneratorSteps(const GeneratorEdits& edits, model::TCompileSequence& sequence,
                       const RenameKeeping& kept = {});
bool IsGeneratorRename(const GeneratorEdits& edits);

struct ExceptionEdits {
    QString loadedName;
    QString name;
    QString message;
    QString description;
    bool descriptionEdited = false;
};

// "CREATE EXCEPTION name 'message'" as the DDL page shows it.
QString ExceptionDDLText(const QString& name, const QString& message, const model::NameQuoter& formatName);
// What the DDL page shows for a trigger the server made for a CHECK constraint: a comment that
// says so (naming nothing), then the constraint as ALTER TABLE adds it, with its stored CHECK text.
QString CheckTriggerDDLText(const QString& table, const QString& constraint, const QString& checkSource,
                            const model::NameQuoter& formatName);
// New: CREATE EXCEPTION. Same name: ALTER EXCEPTION. The description follows when edited. A new
// name: DROP EXCEPTION and CREATE EXCEPTION, then what `kept` read from the old one, with the
// edited description in place of the stored one (and the shown one when none was read).
void AddExceptionSteps(const ExceptionEdits& edits, model::TCompileSequence& sequence,
                       const RenameKeeping& kept = {});
bool IsExceptionRename(const ExceptionEdits& edits);

enum class UDFReturnMechanism { Reference, FreeIt, Value };

struct UDFDeclaration {
    QString name{};
    // Argument type texts, in order.
    QStringList arguments{};
    QString returns{};
    UDFReturnMechanism mechanism = UDFReturnMechanism::Reference;
    QString entryPoint{};
    QString module{};
};

// DECLARE EXTERNAL FUNCTION name, the arguments one a line, RETURNS with FREE_IT or BY VALUE,
// ENTRY_POINT and MODULE_NAME as literals.
QString BuildDeclareText(const UDFDeclaration& declaration, const model::NameQuoter& formatName);
// The declaration the catalogue holds: `arguments` are all of the function's arguments in
// position order, the return argument included. A function returning one of its arguments
// keeps every argument and returns "PARAMETER n"; an argument passed by descriptor or as a
// nullable reference keeps its BY DESCRIPTOR or NULL.
UDFDeclaration UDFDeclarationOf(const model::TjxUDFInfo& info, const model::TjxUDFParamsList& arguments, int dialect);

} // namespace editors

namespace editors {

// A PSQL function's text as it is compiled, without a trailing terminator. A new function's
// statement goes as written, so that the server refuses a name already taken; an existing
// one's leading CREATE, ALTER or RECREATE [OR ALTER] FUNCTION becomes ALTER FUNCTION. Empty
// when the text does not start with such a statement (comments and blanks before it are allowed).
QString PsqlFunctionCompileText(const QString& text, bool existing);
// The function name the text declares, as stored (a bare name in upper case); empty when none.
QString PsqlFunctionName(const QString& text);
// The function's statement, then its COMMENT ON FUNCTION when the description is given.
void AddPsqlFunctionSteps(const QString& text, bool existing, const QString* description,
                          model::TCompileSequence& sequence);
// COMMENT ON FUNCTION: a PSQL function's description.
void AddPsqlFunctionDescription(const QString& name, const QString& description, model::TCompileSequence& sequence);

} // namespace editors
