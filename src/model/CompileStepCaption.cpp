/*
 * Turns one compile step into the text and picture number that show its progress. Both public
 * functions first single out DropObject, whose wording and picture depend on the type of the
 * dropped object; the other kinds are looked up by Kind alone. The caption has one more special
 * case, a CreateUDF step whose SQL text proves to be a PSQL function statement. The functions only
 * read the step and constant tables, so they can be called in any order.
 */
#include "CompileStepCaption.h"

#include "Quoting.h"

#include <QRegularExpression>

namespace model {

namespace {
using K = TCompileStatementKind;

// The word carries its own blanks on both sides, because the caller joins it straight between
// "Dropping" and the name. A type without a case, such as 5, gives a single blank, so the caption
// still reads properly without an object word.
QString dropCaptionWord(quint8 objectType)
{
    switch (objectType) {
    case 0: return QStringLiteral(" domain ");
    case 1: return QStringLiteral(" table ");
    case 2: return QStringLiteral(" view ");
    case 3: return QStringLiteral(" procedure ");
    case 4: return QStringLiteral(" trigger ");
    case 6: return QStringLiteral(" exception ");
    case 7: return QStringLiteral(" external function ");
    case 8: return QStringLiteral(" role ");
    default: return QStringLiteral(" ");
    }
}

// The object type is the index: 4 gives 18. Type 5 holds the same 32 that any type from 9 up gets
// from the range check.
int dropImage(quint8 objectType)
{
    static const int images[] = {15, 16, 17, 20, 18, 32, 21, 22, 23};
    return objectType < std::size(images) ? images[objectType] : 32;
}

// The caption's text before and after the (quoted) object name; the bool says raw name.
struct CaptionParts {
    // Both pointers refer to string literals, so nothing has to be freed and the struct can be
    // returned by value.
    const char* before;
    const char* after;
    // When false, the text after the name is ignored as well, so the first part must bring its own
    // dots.
    bool withName = true;
    bool raw = false;
};

// There is no default label, so a compiler that checks enum switches can point out a kind that was
// added without a caption.
CaptionParts captionParts(K kind)
{
    switch (kind) {
    // The last flag leaves the name as the step holds it, while the entries without it pass the
    // name through DoubleQuoteName.
    case K::DeleteGenerator: return {"Dropping generator ", "...", true, true};
    case K::DropColumn: return {"Dropping field ", "..."};
    case K::DropConstraint: return {"Dropping constraint ", "..."};
    case K::DropDomainDefault: return {"Dropping domain default...", "", false};
    case K::DropDomainCheck: return {"Dropping domain check...", "", false};
    case K::DropIndex: return {"Dropping index ", "..."};
    case K::DropException: return {"Dropping exception ", "..."};
    case K::DropView: return {"Dropping view ", "..."};
    case K::CreateDomain: return {"Creating domain ", "...", true, true};
    case K::RenameDomain: return {"Renaming domain ", "..."};
    case K::Description: return {"Setting description for ", "..."};
    case K::DomainChange: return {"Changing domain properties...", "", false};
    case K::DomainDefault: return {"Adding domain default...", "", false};
    case K::DomainCheck: return {"Adding domain check...", "", false};
    case K::CreateTable: return {"Creating table ", "..."};
    case K::FieldStatement: return {"Adding field ", " to table..."};
    case K::CreateGenerator: return {"Creating generator ", "..."};
    case K::SetGenerator: return {"Setting generator value...", "", false};
    case K::CreateTrigger: return {"Creating trigger ", "..."};
    case K::AlterTrigger: return {"Altering trigger ", "..."};
    case K::RenameColumn: return {"Renaming field ", "..."};
    case K::ColumnDescription: return {"Setting description for field ", "..."};
    case K::ColumnChange: return {"Changing field ", " properties..."};
    case K::AlterException: return {"Changing exception ", "..."};
    case K::CreateProcedure: return {"Creating procedure ", "..."};
    case K::AlterProcedure: return {"Altering procedure ", "..."};
    case K::CreateView: return {"Creating view ", "..."};
    case K::PrimaryKey: return {"Creating primary key for ", "..."};
    case K::UniqueConstraint: return {"Creating unique constraint for ", "..."};
    case K::ForeignKey: return {"Creating foreign key for ", "..."};
    case K::CheckConstraint: return {"Creating check constraint for ", "..."};
    case K::CreateException: return {"Creating exception ", "..."};
    case K::CreateIndex: return {"Creating index ", "..."};
    case K::IndexActivity: return {"Altering index ", " activity..."};
    case K::CreateUDF: return {"Creating UDF ", "..."};
    case K::DropUDF: return {"Dropping UDF ", "..."};
    case K::CreateRole: return {"Creating role ", "..."};
    case K::DropRole: return {"Dropping role ", "..."};
    case K::Query: return {"Execute query ", "..."};
    case K::Grant: return {"Grant priveleges to ", "..."};
    case K::SetStatistics: return {"Recomputing index ", "..."};
    case K::TriggerActivity: return {"Changing trigger ", "..."};
    case K::Duplicate: return {"Duplicating ", "..."};
    case K::UpdateColumn: return {"Updating values of table ", "..."};
    case K::AlterView: return {"Altering view ", "..."};
    // DropObject is answered by CompileStepCaption before this table is asked; these kinds leave
    // the switch and get an empty caption without a name.
    case K::DropObject:
    case K::Unused22: break;
    }
    return {"", "", false};
}
} // namespace

QString CompileStepCaption(const TCompileStatement& step)
{
    if (step.Kind == K::DropObject)
        return QStringLiteral("Dropping") + dropCaptionWord(step.ObjectType) + DoubleQuoteName(step.ObjectName)
               + QStringLiteral("...");
    // The function step also compiles a PSQL function, which is no UDF.
    if (step.Kind == K::CreateUDF) {
        // Blanks and comments before the first keyword are skipped, and the dot option lets a
        // block comment span several lines. Text that starts otherwise, such as DECLARE EXTERNAL
        // FUNCTION, does not match and falls through to the UDF caption.
        static const QRegularExpression psql(
            QStringLiteral("^(?:\\s|/\\*.*?\\*/|--[^\\n]*\\n)*(CREATE\\s+OR\\s+ALTER|RECREATE|CREATE|ALTER)\\s+FUNCTION\\b"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch found = psql.match(step.SQLText);
        if (found.hasMatch()) {
            // The pattern ignores case, so the keyword is upper-cased before the comparisons
            // below.
            const QString word = found.captured(1).toUpper();
            // CREATE OR ALTER and RECREATE equal neither word and get the neutral "Compiling",
            // since the statement alone does not tell whether the function already exists.
            const QString doing = word == QLatin1String("CREATE") ? QStringLiteral("Creating function ")
                                  : word == QLatin1String("ALTER") ? QStringLiteral("Altering function ")
                                                                   : QStringLiteral("Compiling function ");
            return doing + DoubleQuoteName(step.ObjectName) + QStringLiteral("...");
        }
    }
    const CaptionParts parts = captionParts(step.Kind);
    QString caption = QLatin1String(parts.before);
    if (parts.withName)
        caption += (parts.raw ? step.ObjectName : DoubleQuoteName(step.ObjectName)) + QLatin1String(parts.after);
    return caption;
}

int CompileStepImage(const TCompileStatement& step)
{
    // Indexed by the numeric value of Kind, so the order here must follow the enumeration: value 2
    // gives 24, value 45 the last 32. A kind inserted in the middle of the enumeration needs its
    // entry at the same place, or the later kinds show wrong pictures.
    static const int images[] = {19, -1, 24, 26, 0,  0,  27, 21, 17, 0,  0,  14, 0,  0,  0,  1,
                                 9,  4,  4,  3,  3,  9,  32, 9,  9,  6,  5,  5,  2,  10, 32, 11,
                                 11, 6,  12, 12, 7,  22, 8,  23, 32, 13, 30, 3,  31, 32};
    if (step.Kind == K::DropObject)
        return dropImage(step.ObjectType);
    // Compared as an unsigned number, so a single check catches a value past the end of the table;
    // it gets 32.
    const auto index = size_t(step.Kind);
    return index < std::size(images) ? images[index] : 32;
}

} // namespace model
