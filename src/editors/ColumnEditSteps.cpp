/*
 * Carries the dialog's edits of an existing column into its field definition and refuses what
 * Firebird cannot do. ApplyColumnEdits comes first, because the effect and question functions
 * compare the loaded values with the current ones it writes. A text it returns is a refusal, and
 * the definition may by then be partly changed, so it must not be compiled. AddEditedColumnSteps
 * finally queues the change.
 */
#include "ColumnEditSteps.h"

#include "ColumnDDL.h"
#include "LoadedTexts.h"

#include "model/ServerType.h"

namespace editors {

namespace {

QString applyDomain(model::TnoxIB_FieldDef& definition, const QString& domain)
{
    model::FieldValues& values = definition.current();
    if (domain.isEmpty())
        return QStringLiteral("Choose the domain the column is to be based on.");
    // The column's own domain: its type stays as loaded.
    if (domain == definition.loaded().sourceName)
        return {};
    // Firebird gives such names to the domains it creates for columns with a standard type. The
    // test follows the one for the column's own domain, because that one may well have such a name
    // and must still pass.
    if (domain.startsWith(QLatin1String("RDB$")))
        return QStringLiteral("The domain %1 belongs to another column. Choose a standard data type instead.")
            .arg(domain);
    // Only the name is recorded; the type fields keep their loaded values until WithDomainType
    // fills them. The -1 means that no character set or collation was chosen, which lets the
    // checks in ApplyColumnEdits pass.
    values.sourceName = domain;
    values.charsetId = -1;
    values.collationId = -1;
    return {};
}

QString applyStandardType(model::TnoxIB_FieldDef& definition, const ColumnEdits& edits,
                          const CharsetIdLookup& charsetId)
{
    // This is a copy, so it keeps the old values while the current ones are rewritten below.
    const model::FieldValues loaded = definition.loaded();
    const int code = edits.typeCode;
    if (TypeTextOfCode(code, edits.length, edits.scale, definition.database().caseSensitiveNames).isEmpty())
        return QStringLiteral("Choose the data type of the column.");
    if (const QString error = NumericSizeError(code, edits.length, edits.scale); !error.isEmpty())
        return error;
    // -1 stands for no character set: the type has none, NONE was chosen, or there is no lookup to
    // ask.
    int charset = -1;
    if (TypeCodeHasCharset(code) && !IsNoneChosen(edits.charset) && charsetId)
        charset = charsetId(edits.charset.trimmed());
    // The collation cannot be changed on its own; with the same character set it stays.
    const int collation = charset == loaded.charsetId ? loaded.collationId : -1;
    const bool numeric = code == 11 || code == 12;
    // Clearing the domain name detaches the column from its domain, so that the type set next is
    // its own.
    definition.current().sourceName.clear();
    // Scales are held as negative numbers: NUMERIC with length 18 and scale 4 passes precision 18
    // and scale -4. For code 10 the same two boxes mean something else and go in the two arguments
    // after the scale, which are -1 for other codes.
    definition.SetTypeFromList(code, edits.length, numeric ? edits.length : 0, numeric ? -edits.scale : 0,
                               code == 10 ? edits.scale : -1, code == 10 ? edits.length : -1, charset, collation,
                               edits.notNull);
    // The new bounds replace the old ones as a whole; without the Clear they would be added to
    // them.
    if (code != 10 && !edits.dimensions.isEmpty()) {
        definition.GetDimensions().Clear();
        for (const ArrayBounds& bounds : edits.dimensions)
            definition.GetDimensions().AddBounds(bounds.lower, bounds.upper);
    }
    return {};
}

// The largest value a scaled integer type stores, as digits; empty for other types.
QString storageLimit(qint32 fieldType)
{
    // An empty answer also serves as the mark of a type that is not a scaled integer;
    // scaledStorage and TypeChangeEffect rely on that.
    switch (model::ServerType(fieldType)) {
    case model::ServerType::SmallInt: return QStringLiteral("32767");
    case model::ServerType::Integer: return QStringLiteral("2147483647");
    case model::ServerType::BigInt: return QStringLiteral("9223372036854775807");
    default: return {};
    }
}

// "21474836.47": the digits with the scale's decimal places.
QString scaledText(const QString& digits, int places)
{
    if (places <= 0)
        return digits;
    // Padding keeps a digit before the point: "5" with 2 places becomes "005" and then "0.05".
    const QString padded = digits.rightJustified(places + 1, QLatin1Char('0'));
    return padded.left(padded.size() - places) + QLatin1Char('.') + padded.right(places);
}

// Whether a / 10^aPlaces is smaller than b / 10^bPlaces, both limits written as digits.
bool smallerLimit(const QString& a, int aPlaces, const QString& b, int bPlaces)
{
    // Both limits are brought to the same number of places by appending zeros. 32767 with 0 places
    // against 2147483647 with 2 becomes 3276700 against 2147483647, so the first is smaller. Text
    // is used because the 64-bit limit with zeros appended would overflow an integer.
    const int shift = std::max(aPlaces, bPlaces);
    const QString left = a + QString(shift - aPlaces, QLatin1Char('0'));
    const QString right = b + QString(shift - bPlaces, QLatin1Char('0'));
    // Without leading zeros the longer number is the larger, and at equal length text order is
    // number order.
    return left.size() != right.size() ? left.size() < right.size() : left < right;
}

bool textStorage(qint32 fieldType)
{
    const auto type = model::ServerType(fieldType);
    return type == model::ServerType::Char || type == model::ServerType::VarChar || type == model::ServerType::Blob;
}

bool scaledStorage(qint32 fieldType)
{
    // A double can also hold scaled values but has no digit limit, so it takes part in the
    // rounding test and not in the range test.
    return !storageLimit(fieldType).isEmpty() || model::ServerType(fieldType) == model::ServerType::Double;
}

} // namespace

QString TypeChangeEffect(const model::TnoxIB_FieldDef& definition)
{
    const model::FieldValues& from = definition.loaded();
    const model::FieldValues& to = definition.current();
    // Only a change between two numeric storages is judged; an empty answer means there is no
    // effect to warn of.
    if (!to.computedSource.isEmpty() || !scaledStorage(from.fieldType) || !scaledStorage(to.fieldType))
        return {};
    const int fromPlaces = -from.scale;
    const int toPlaces = -to.scale;
    // Losing places is tested first, so a change that also narrows the range reports only the
    // rounding. Going from 4 places to 2 "rounds every value to 2 decimal places".
    if (toPlaces < fromPlaces)
        return toPlaces == 0 ? QStringLiteral("rounds every value to a whole number")
                             : QStringLiteral("rounds every value to %1 decimal place%2")
                                   .arg(toPlaces)
                                   .arg(toPlaces == 1 ? QString() : QStringLiteral("s"));
    const QString fromLimit = storageLimit(from.fieldType);
    const QString toLimit = storageLimit(to.fieldType);
    // An INTEGER column given 2 places in the same storage falls from 2147483647 to 21474836.47,
    // and larger values no longer fit. The wording continues the sentence that TypeChangeQuestion
    // begins.
    if (!fromLimit.isEmpty() && !toLimit.isEmpty() && smallerLimit(toLimit, toPlaces, fromLimit, fromPlaces))
        return QStringLiteral("leaves a value beyond %1 that can no longer be read").arg(scaledText(toLimit, toPlaces));
    return {};
}

model::TnoxIB_FieldDef WithDomainType(const model::TnoxIB_FieldDef& column, const model::FieldValues& domain)
{
    // Works on a copy, so the definition to be compiled keeps just the domain's name. Use the
    // result for TypeChangeEffect and the questions, which would otherwise see the column's old
    // type.
    model::TnoxIB_FieldDef result = column;
    model::FieldValues& values = result.current();
    values.fieldType = domain.fieldType;
    values.length = domain.length;
    values.scale = domain.scale;
    values.precision = domain.precision;
    values.characterLength = domain.characterLength;
    values.subType = domain.subType;
    values.segmentLength = domain.segmentLength;
    values.charsetId = domain.charsetId;
    return result;
}

QString NoneCharsetQuestion(const model::TnoxIB_FieldDef& definition, const QString& chosenCharset)
{
    const model::FieldValues& to = definition.current();
    const auto type = model::ServerType(to.fieldType);
    // Asked only when a column that is not text becomes CHAR or VARCHAR. A change from text to
    // text is left to the character set check in ApplyColumnEdits, and a choice of NONE already
    // agrees with the outcome. An empty choice still asks.
    if (textStorage(definition.loaded().fieldType)
        || (type != model::ServerType::Char && type != model::ServerType::VarChar) || chosenCharset.trimmed().compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0)
        return {};
    return QStringLiteral("Firebird gives a column that becomes %1 the character set NONE, whatever the statement "
                          "names. To give it another character set, base it on a domain that has one.\n\n"
                          "Change the column to %1 CHARACTER SET NONE?")
        .arg(definition.GetTypeText());
}

QString TypeChangeQuestion(const QString& subject, const model::TnoxIB_FieldDef& definition)
{
    // The copy is set back to the loaded values so that GetTypeText writes the old type.
    model::TnoxIB_FieldDef before = definition;
    before.current() = definition.loaded();
    // Ask only when TypeChangeEffect is not empty, or the sentence has no ending. Passing the
    // texts in one call keeps a percent sign in the subject from being taken for a placeholder.
    return QStringLiteral("%1 holds values: changing its type from %2 to %3 %4.\n\nChange the type?")
        .arg(subject, before.GetTypeText(), definition.GetTypeText(), TypeChangeEffect(definition));
}

QString ApplyColumnEdits(model::TnoxIB_FieldDef& definition, const ColumnEdits& edits,
                         const CharsetIdLookup& charsetId)
{
    definition.SetName(NameAsEdited(definition.loaded().name, edits.column));
    QString refusal;
    // The expression of a computed column is stored without a check, so that case cannot refuse
    // here.
    switch (edits.base) {
    case ColumnBase::Domain: refusal = applyDomain(definition, edits.domain.trimmed()); break;
    case ColumnBase::StandardType: refusal = applyStandardType(definition, edits, charsetId); break;
    case ColumnBase::ComputedBy: definition.current().computedSource = edits.computedBy.trimmed(); break;
    }
    if (!refusal.isEmpty())
        return refusal;
    const model::FieldValues& current = definition.current();
    if (current.collationId != -1 && current.collationId != definition.loaded().collationId)
        return QStringLiteral("Firebird cannot change the collation of an existing column. Add a new column "
                              "with the collation and copy the values into it.");
    // The server keeps a text's character set whatever ALTER ... TYPE names.
    if (current.charsetId != -1 && textStorage(definition.loaded().fieldType) && textStorage(current.fieldType)
        && current.charsetId != definition.loaded().charsetId)
        return QStringLiteral("Firebird cannot change the character set of an existing column. Add a new column "
                              "with the character set and copy the values into it.");
    // Reached only when nothing was refused, so a refused edit leaves NOT NULL and the description
    // as they were.
    definition.current().notNull = edits.notNull;
    definition.current().description = DescriptionAsEdited(definition.loaded().description, edits.description);
    return {};
}

QString AddEditedColumnSteps(const model::TnoxIB_FieldDef& definition, const ColumnEdits& edits,
                             model::TCompileSequence& sequence)
{
    // The column's own change is queued first, so the trigger and procedure are created against
    // the column as edited. The answer is the caption of the run.
    definition.CompileColumnTypeChange(sequence);
    AddAutoIncrementSteps(edits, sequence);
    return QStringLiteral("Changing field...");
}

} // namespace editors
