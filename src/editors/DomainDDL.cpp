/*
 * Moves a domain between the editor's values, its definition and DDL. A new domain goes straight
 * through BuildCreateDomainText. An existing one is read by DomainEditsOf, written back by
 * ApplyDomainEdits and judged by DomainChangeRefusal, which compares current with loaded values
 * and so belongs after the edits are applied. The type code decides which fields count: 6 and 9
 * use length and character set, 11 and 12 precision and scale, 10 the BLOB sub type and segment
 * size.
 */
#include "DomainDDL.h"

#include "ColumnDDL.h"
#include "LoadedTexts.h"

#include "model/FieldTypeList.h"
#include "model/SqlTextRule.h"

namespace editors {

namespace {

const QString CRLF = QStringLiteral("\r\n");

bool isCharacterCode(int code)
{
    return code == 6 || code == 9;
}

bool isNumericCode(int code)
{
    return code == 11 || code == 12;
}

// What ALTER DOMAIN ... TYPE would be sent for: the type text or the character set changed
// (the stored byte length of a character type is not compared, only what the type says).
bool typeChanged(const model::TnoxIB_FieldDef& definition)
{
    // The copy gets the loaded values as its current ones, so both type texts come from the same
    // GetTypeText. The character set id is compared on its own, so a change of set alone also
    // counts.
    model::TnoxIB_FieldDef old = definition;
    old.current() = definition.loaded();
    return old.GetTypeText() != definition.GetTypeText()
           || old.current().charsetId != definition.current().charsetId;
}

} // namespace

QString BuildCreateDomainText(const DomainEdits& edits, const model::NameQuoter& formatName, bool caseSensitiveNames)
{
    const int code = edits.typeCode;
    QString text = QStringLiteral("CREATE DOMAIN ") + formatName(edits.name.trimmed()) + QStringLiteral(" AS ") + CRLF;
    // The two number arguments change meaning with the code: segment size and sub type for a BLOB,
    // length (or precision) and scale otherwise.
    model::ColumnType type = code == 10 ? model::ColumnTypeOfListCode(code, edits.segmentSize, edits.subType)
                                        : model::ColumnTypeOfListCode(code, edits.length, edits.scale);
    for (const auto& [lower, upper] : edits.dimensions)
        type.dimensions << model::ArrayBounds{lower, upper};
    const bool charset = (isCharacterCode(code) || code == 10) && !edits.charset.isEmpty();
    if (charset)
        type.characterSet = edits.charset;
    text += model::SqlTypeText(type, TypeTextOptions(caseSensitiveNames));
    if (charset)
        text += QLatin1Char(' ');
    // The clauses follow the order Firebird's syntax expects, with COLLATE last. Texts that are
    // blank after trimming add no line.
    if (!edits.defaultValue.trimmed().isEmpty())
        text += CRLF + QStringLiteral("DEFAULT ") + edits.defaultValue.trimmed() + QLatin1Char(' ');
    if (edits.notNull)
        text += CRLF + QStringLiteral("NOT NULL ");
    if (!edits.check.trimmed().isEmpty())
        text += CRLF + QStringLiteral("CHECK ") + model::parenthesized(edits.check.trimmed()) + QLatin1Char(' ');
    // A collation belongs to a character set, so one chosen without a set writes nothing; a BLOB
    // gets its set but no collation.
    if (charset && isCharacterCode(code) && !edits.collation.isEmpty())
        text += CollationLine(edits.collation, caseSensitiveNames);
    return text;
}

int DomainLengthShown(const model::FieldValues& values, int sqlDialect, int odsMajor)
{
    const int code = model::FieldTypeToListCode(values.fieldType, values.scale, values.subType);
    // Falls back to the stored length when no character length is known. In a four-byte character
    // set, VARCHAR(20) occupies 80 bytes but shows 20.
    if (isCharacterCode(code))
        return values.characterLength > 0 ? values.characterLength : values.length;
    if (isNumericCode(code)) {
        // Without a usable stored precision the storage size decides: 8 bytes show 18 in dialect 3
        // and 15 in dialect 1, anything else shows 9.
        if (odsMajor >= 10 && values.precision > 0)
            return values.precision;
        if (values.length == 8)
            return sqlDialect >= 3 ? 18 : 15;
        return 9;
    }
    return values.length;
}

DomainEdits DomainEditsOf(const model::TnoxIB_FieldDef& definition)
{
    const model::FieldValues& v = definition.current();
    DomainEdits edits;
    edits.name = v.sourceName;
    edits.typeCode = definition.GetTypeListCode();
    edits.length = DomainLengthShown(v, definition.database().sqlDialect, definition.database().odsMajor);
    // The definition holds the scale as a negative number and the editor a positive one: -2 shows
    // as 2, and ApplyDomainEdits negates it again.
    edits.scale = -v.scale;
    if (edits.typeCode == 10) {
        edits.subType = v.subType;
        edits.segmentSize = v.segmentLength;
    }
    edits.charsetId = v.charsetId;
    edits.collationId = v.collationId;
    // An id of -1 means none, and the name lookups may be unset. A collation lookup needs both
    // ids, since collation ids count within their character set.
    if (v.charsetId != -1 && definition.database().charsetName)
        edits.charset = definition.database().charsetName(v.charsetId);
    if (v.collationId != -1 && v.charsetId != -1 && definition.database().collationName)
        edits.collation = definition.database().collationName(v.collationId, v.charsetId);
    edits.defaultValue = v.defaultValue;
    edits.notNull = v.notNull;
    edits.check = v.check;
    edits.description = v.description;
    const model::TnoxIB_ArrayDimension& dimensions = definition.GetDimensions();
    for (int i = 0; i < dimensions.count(); ++i) {
        const model::ArrayBounds bounds = dimensions.GetBounds(i);
        edits.dimensions << qMakePair(int(bounds.lower), int(bounds.upper));
    }
    return edits;
}

void ApplyDomainEdits(const DomainEdits& edits, model::TnoxIB_FieldDef& definition)
{
    const int code = edits.typeCode;
    const bool numeric = isNumericCode(code);
    const bool blob = code == 10;
    // A collation the editor does not name (none is offered for a BLOB, none may be listed for
    // NONE) stays the domain's own while the character set stays: a changed default alone
    // sends no TYPE step.
    const model::FieldValues& loaded = definition.loaded();
    const auto loadedType = model::ServerType(loaded.fieldType);
    // The loaded character set is comparable only if the domain already was a BLOB, or already was
    // a text type, as the edited code is.
    const bool loadedHasCharset = blob ? loadedType == model::ServerType::Blob
                                       : loadedType == model::ServerType::Char || loadedType == model::ServerType::VarChar;
    const bool sameCharset = (isCharacterCode(code) || blob) && loadedHasCharset && edits.charsetId == loaded.charsetId;
    int collation = isCharacterCode(code) ? edits.collationId : -1;
    // With loaded collation 5 and none named by the editor, an unchanged character set keeps 5,
    // while a changed one leaves -1.
    if (collation == -1 && sameCharset)
        collation = loaded.collationId;
    // Values that do not apply to the type go in as 0 or -1, so leftovers in the editor's other
    // fields have no effect.
    definition.SetTypeFromList(code, isCharacterCode(code) ? edits.length : 0, numeric ? edits.length : 0,
                               numeric ? -edits.scale : 0, blob ? edits.subType : -1, blob ? edits.segmentSize : -1,
                               edits.charsetId, collation, edits.notNull);
    model::FieldValues& v = definition.current();
    v.check = edits.check.trimmed();
    v.defaultValue = edits.defaultValue.trimmed();
    // A description of blanks only becomes a null text.
    v.description = edits.description.trimmed().isEmpty()
                        ? QString()
                        : DescriptionAsEdited(loaded.description, edits.description);
}

QString DomainChangeRefusal(const model::TnoxIB_FieldDef& definition)
{
    const model::FieldValues& now = definition.current();
    const model::FieldValues& old = definition.loaded();
    const QString name = now.sourceName;
    // Ids of 0 and below count as the same default, so going from -1 to 0 passes, while 0 to 3 is
    // refused.
    if (now.collationId != old.collationId && !(old.collationId <= 0 && now.collationId <= 0))
        return QStringLiteral("The collation of the domain \"%1\" cannot be changed: Firebird offers no statement "
                              "for it. Create a new domain with the collation instead.")
            .arg(name);
    // A changed default, check or description passes, because typeChanged looks only at the type
    // text and the character set.
    if (old.collationId > 0 && typeChanged(definition))
        return QStringLiteral("The type of the domain \"%1\" cannot be changed: the server would reset its "
                              "collation to the default of its character set. Create a new domain instead.")
            .arg(name);
    return {};
}

} // namespace editors
