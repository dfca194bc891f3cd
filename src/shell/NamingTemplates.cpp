/*
 * Describes the naming templates as data: which page a field belongs to, which option it edits and
 * which text it starts from. The page number ties the parts together, since the field table, the
 * caption list and NamingTemplateTags all use the same numbering from 0. TemplateOrDefault settles
 * which text applies when an option was left blank.
 */
#include "NamingTemplates.h"

namespace shell {

using model::Options;

// Built once and returned by reference, so the rows stay valid for later callers. Pages 4, 6 and
// 18 have two rows each, so a row's index in this list is not its page number. The rows flagged
// true have no default text here, and neither does AutoIncProcNameE.
const std::vector<NamingTemplateField>& NamingTemplateFields()
{
    // Options are named by pointer to member, so a row can be applied to whichever Options object
    // the caller holds.
    static const std::vector<NamingTemplateField> fields{
        {0, QStringLiteral("NewIndexE"), &Options::IndexName, QStringLiteral("IDX_[TableName]"), false},
        {1, QStringLiteral("NewPrimaryE"), &Options::PrimaryKeyName, QStringLiteral("PK_[TableName]"), false},
        {2, QStringLiteral("NewForeignE"), &Options::ForeignKeyName, QStringLiteral("FK_[TableName]"), false},
        {3, QStringLiteral("NewCheckE"), &Options::CheckName, QStringLiteral("CHK_[TableName]"), false},
        {4, QStringLiteral("NewTriggerE"), &Options::AutoIncTriggerName, QStringLiteral("AI_[TableName]_[FieldName]"), false},
        {4, QStringLiteral("AutoIncTriggerM"), &Options::AutoIncTriggerBody, {}, true},
        {5, QStringLiteral("NewGeneratorE"), &Options::AutoIncGeneratorName, QStringLiteral("[TableName]_[FieldName]_GEN"), false},
        {6, QStringLiteral("AutoIncProcNameE"), &Options::AutoIncProcedureName, {}, false},
        {6, QStringLiteral("AutoIncProcM"), &Options::AutoIncProcedureBody, {}, true},
        {7, QStringLiteral("BeforeInsertTriggerE"), &Options::BeforeInsertTriggerName, QStringLiteral("[TableName]_BI"), false},
        {8, QStringLiteral("AfterInsertTriggerE"), &Options::AfterInsertTriggerName, QStringLiteral("[TableName]_AI"), false},
        {9, QStringLiteral("BeforeUpdateTriggerE"), &Options::BeforeUpdateTriggerName, QStringLiteral("[TableName]_BU"), false},
        {10, QStringLiteral("AfterUpdateTriggerE"), &Options::AfterUpdateTriggerName, QStringLiteral("[TableName]_AU"), false},
        {11, QStringLiteral("BeforeDeleteTriggerE"), &Options::BeforeDeleteTriggerName, QStringLiteral("[TableName]_BD"), false},
        {12, QStringLiteral("AfterDeleteTriggerE"), &Options::AfterDeleteTriggerName, QStringLiteral("[TableName]_AD"), false},
        {13, QStringLiteral("TriggerM"), &Options::NewTriggerBody, {}, true},
        {14, QStringLiteral("CreateProcFromTableSelectE"), &Options::SelectProcedureName, QStringLiteral("[TableName]_S"), false},
        {15, QStringLiteral("CreateProcFromTableInsertE"), &Options::InsertProcedureName, QStringLiteral("[TableName]_I"), false},
        {16, QStringLiteral("CreateProcFromTableUpdateE"), &Options::UpdateProcedureName, QStringLiteral("[TableName]_U"), false},
        {17, QStringLiteral("CreateProcFromTableDeleteE"), &Options::DeleteProcedureName, QStringLiteral("[TableName]_D"), false},
        {18, QStringLiteral("NoHeaderProcM"), &Options::NewProcedureBody, {}, true},
        {18, QStringLiteral("HeaderProcM"), &Options::NewProcedureText, {}, true},
        {19, QStringLiteral("ViewM"), &Options::NewViewText, {}, true},
    };
    return fields;
}

// The position in the list is the page number, so an insertion or a move here needs the same
// change in the field table and in NamingTemplateTags. For example, index 13 is "Trigger Text",
// the page of TriggerM. The last caption, index 20, has no field.
QStringList NamingTemplatePageCaptions()
{
    return {QStringLiteral("New Index"),
            QStringLiteral("New Primary/Unique Key"),
            QStringLiteral("New Foreign Key"),
            QStringLiteral("New Check Constraint"),
            QStringLiteral("AutoIncrement Trigger"),
            QStringLiteral("AutoIncrement Generator"),
            QStringLiteral("AutoIncrement Procedure"),
            QStringLiteral("Before Insert"),
            QStringLiteral("After Insert"),
            QStringLiteral("Before Update"),
            QStringLiteral("After Update"),
            QStringLiteral("Before Delete"),
            QStringLiteral("After Delete"),
            QStringLiteral("Trigger Text"),
            QStringLiteral("Select"),
            QStringLiteral("Insert"),
            QStringLiteral("Update"),
            QStringLiteral("Delete"),
            QStringLiteral("Procedure Text"),
            QStringLiteral("View Text"),
            QStringLiteral("Empty")};
}

// The hint lists the placeholders by page. Pages 13, 18, 19 and 20, and numbers outside the list,
// get an empty string.
QString NamingTemplateTags(int page)
{
    // These two pages hold both a name and a body, and the two accept different placeholders.
    if (page == 4 || page == 6)
        return QStringLiteral("Name: [TableName], [FieldName]; text: [FieldName], [GeneratorName]");
    if (page == 5)
        return QStringLiteral("[TableName], [FieldName]");
    // The second range covers the trigger names, 7 to 12, and the procedure names, 14 to 17; page
    // 13 between them holds a body text.
    if ((page >= 0 && page <= 3) || (page >= 7 && page <= 17 && page != 13))
        return QStringLiteral("[TableName]");
    return {};
}

QString TemplateOrDefault(const QString& text, const QString& defaultText)
{
    // A blank template gives way only to a default that has text: "  " with "PK_[TableName]" gives
    // "PK_[TableName]", but with an empty default the two blanks come back. A template with
    // content is returned untrimmed.
    return text.trimmed().isEmpty() && !defaultText.isEmpty() ? defaultText : text;
}

} // namespace shell
