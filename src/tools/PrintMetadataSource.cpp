/*
 * Feeds a report with the data of one kind of database object, through named datasets and named
 * variables. Moving to a row of the OBJECTS dataset reads what that object's options ask for from
 * the system tables into member lists; moving in the other datasets just sets a row index into
 * those lists. Variables are then answered from the current rows, and the DDL is made on request
 * as highlighted HTML. An object must therefore be current before its detail rows are counted, and
 * a field or constraint before its additions are. DDL failures go to the error list and leave the
 * DDL empty, so the report can go on.
 */
#include "PrintMetadataSource.h"

#include "ReportReadErrors.h"
#include "ReportSqlHtml.h"
#include "model/CatalogueRow.h"
#include "model/CatalogueSession.h"
#include "model/ColumnReader.h"
#include "model/ConstraintReader.h"
#include "model/SqlTypeText.h"
#include "model/NameCacheReader.h"
#include "model/ObjectKindInfo.h"
#include "model/Options.h"
#include "model/NameFormat.h"
#include "model/Quoting.h"
#include "sql/SharedHighlighter.h"

#include <QDateTime>
#include <QRegularExpression>

namespace tools {

namespace {

// The master dataset: a move in it reloads the rows of all the others.
const QString Objects = QStringLiteral("OBJECTS");

// False gives an empty cell, not "No".
QString yes(bool value)
{
    return value ? QStringLiteral("Yes") : QString();
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}


// The explorer's kind numbers, as the extractor takes them.
// The name variables of each kind; OBJECT_NAME serves every kind but generators.
const char* nameVariable(PrintKind kind)
{
    switch (kind) {
    case PrintKind::Domain: return "DOMAIN_NAME";
    case PrintKind::Table: return "TABLE_NAME";
    case PrintKind::View: return "VIEW_NAME";
    case PrintKind::Procedure: return "PROCEDURE_NAME";
    case PrintKind::Trigger: return "TRIGGER_NAME";
    case PrintKind::Generator: return "GEN_NAME";
    case PrintKind::Exception: return "EXCEPTION_NAME";
    case PrintKind::UDF: return "UDF_NAME";
    case PrintKind::Function: return "FUNCTION_NAME";
    case PrintKind::Package: return "PACKAGE_NAME";
    case PrintKind::Role: return "ROLE_NAME";
    }
    return "";
}

const char* descriptionVariable(PrintKind kind)
{
    switch (kind) {
    case PrintKind::Domain: return "DOMAIN_DESCRIPTION";
    case PrintKind::Table: return "TABLE_DESCRIPTION";
    case PrintKind::View: return "VIEW_DESCRIPTION";
    case PrintKind::Procedure: return "PROCEDURE_DESCRIPTION";
    case PrintKind::Trigger: return "TRIGGER_DESCRIPTION";
    case PrintKind::Exception: return "EXCEPTION_DESCRIPTION";
    case PrintKind::UDF: return "UDF_DESCRIPTION";
    case PrintKind::Function: return "FUNCTION_DESCRIPTION";
    case PrintKind::Package: return "PACKAGE_DESCRIPTION";
    case PrintKind::Role: return "ROLE_DESCRIPTION";
    case PrintKind::Generator: break;
    }
    return "";
}

// A column default as stored ("DEFAULT 0", "default 'x'") without its keyword.
QString defaultValue(const QString& source)
{
    // The keyword must stand at the start and be followed by white space, so "DEFAULT 0" becomes
    // "0" while a text that merely begins with those letters, such as "DEFAULTS", stays whole.
    static const QRegularExpression keyword(QStringLiteral("^\\s*DEFAULT\\s"), QRegularExpression::CaseInsensitiveOption);
    QString text = source;
    return text.remove(keyword).trimmed();
}

// Leading blank lines and the section comment go: the report prints the table's name itself.
QString withoutSectionComment(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
        lines.removeFirst();
    if (!lines.isEmpty() && lines.first().trimmed().startsWith(QLatin1String("/*")))
        lines.removeFirst();
    while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
        lines.removeFirst();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// A kind without a matching object type answers None.
model::TjxObjectType PrintKindObjectType(PrintKind kind)
{
    return model::objectTypeOf(model::kindOfPrintKind(kind)).value_or(model::TjxObjectType::None);
}

QString PrintKindWord(PrintKind kind)
{
    return model::objectKindInfo(model::kindOfPrintKind(kind)).plural;
}

QString DependencyTypeText(int type)
{
    // The place in this array is the type code stored in RDB$DEPENDENCIES, so the order must not
    // change: code 5 is "Procedure", code 7 "Exception".
    static const char* const names[] = {"Table", "View", "Trigger", "Computed Field", "Validation", "Procedure",
                                        "Expression Index", "Exception", "User", "Field", "Index"};
    // Codes outside 0 to 10 fall through to the general word; 15, for example, prints as "Object".
    if (type >= 0 && type < int(std::size(names)))
        return QString::fromLatin1(names[type]);
    return QStringLiteral("Object");
}

PrintMetadataSource::PrintMetadataSource(model::CatalogueSession& session, PrintKind kind,
                                         std::vector<PrintObject> objects, PrintContext context)
    : m_session(session), m_readErrors(std::make_unique<ReportReadErrors>(session, m_errors)), m_kind(kind),
      m_objects(std::move(objects)), m_context(std::move(context))
{
    // A context without a time gets the moment this source is built. PrintContextFor leaves it
    // empty, so in a composite each kind's source stamps its own time.
    if (m_context.dateTime.isEmpty())
        m_context.dateTime = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
}

// Defined here, where ReportReadErrors is a complete type, because the unique_ptr needs that to
// delete it.
PrintMetadataSource::~PrintMetadataSource() = default;

// Before the first move, or with a row out of range, the answer is 0 and so no option counts as
// set.
quint8 PrintMetadataSource::options() const
{
    return m_object >= 0 && m_object < int(m_objects.size()) ? m_objects[size_t(m_object)].options : 0;
}

QString PrintMetadataSource::objectName() const
{
    return m_object >= 0 && m_object < int(m_objects.size()) ? m_objects[size_t(m_object)].name : QString();
}

// The counts belong to the current object. The two addition datasets are built here for the
// current field or constraint, so they must be counted again after each move in the parent
// dataset.
int PrintMetadataSource::rowCount(const QString& dataset)
{
    if (dataset == Objects)
        return int(m_objects.size());
    if (dataset == QLatin1String("FIELDS"))
        return int(m_fields.size());
    if (dataset == QLatin1String("FIELD_ADDS")) {
        // Cleared first, so that a repeated count does not double the rows.
        m_fieldAdditions.clear();
        if (m_field >= 0 && m_field < int(m_fields.size())) {
            const Field& field = m_fields[size_t(m_field)];
            // Each text that is present makes one row: a field with a default and a description
            // but no computed source gives two, in that order.
            if (!field.defaultSource.isEmpty())
                m_fieldAdditions.push_back({QStringLiteral("Default Value"), field.defaultSource, {}});
            if (!field.computedSource.isEmpty())
                m_fieldAdditions.push_back({QStringLiteral("Computed Source"), field.computedSource, {}});
            if (!field.description.isEmpty())
                m_fieldAdditions.push_back({QStringLiteral("Description"), field.description, {}});
        }
        return int(m_fieldAdditions.size());
    }
    if (dataset == QLatin1String("CONSTRAINTS"))
        return int(m_constraints.size());
    if (dataset == QLatin1String("CONSTRAINT_ADDS")) {
        m_constraintAdditions.clear();
        if (m_constraint >= 0 && m_constraint < int(m_constraints.size())) {
            const Constraint& constraint = m_constraints[size_t(m_constraint)];
            // Only foreign keys carry a referenced table, so other constraints get no extra rows.
            if (!constraint.referencedTable.isEmpty()) {
                // The first value tags the row for rowVariable: "4" holds the referenced table and
                // fields, "5" the update and delete rules.
                m_constraintAdditions.push_back({QStringLiteral("4"), constraint.referencedTable, constraint.referencedFields});
                m_constraintAdditions.push_back({QStringLiteral("5"), constraint.updateRule, constraint.deleteRule});
            }
        }
        return int(m_constraintAdditions.size());
    }
    if (dataset == QLatin1String("INDICES"))
        return int(m_indices.size());
    if (dataset == QLatin1String("DEPENDENT"))
        return int(m_dependents.size());
    if (dataset == QLatin1String("DEPEND_ON"))
        return int(m_dependOn.size());
    if (dataset == QLatin1String("PARAMS"))
        return int(m_parameters.size());
    // An unknown dataset counts as empty.
    return 0;
}

// The row is stored unchecked; the methods that use it test its range and answer empty values when
// it does not fit.
void PrintMetadataSource::moveTo(const QString& dataset, int row)
{
    if (dataset == Objects) {
        // The index must be set before loading, because loadObject finds the name and options of
        // the object through it.
        m_object = row;
        loadObject();
    } else if (dataset == QLatin1String("FIELDS")) {
        m_field = row;
    } else if (dataset == QLatin1String("FIELD_ADDS")) {
        m_fieldAddition = row;
    } else if (dataset == QLatin1String("CONSTRAINTS")) {
        m_constraint = row;
    } else if (dataset == QLatin1String("CONSTRAINT_ADDS")) {
        m_constraintAddition = row;
    } else if (dataset == QLatin1String("INDICES")) {
        m_index = row;
    } else if (dataset == QLatin1String("DEPENDENT")) {
        m_dependent = row;
    } else if (dataset == QLatin1String("DEPEND_ON")) {
        m_dependOnRow = row;
    } else if (dataset == QLatin1String("PARAMS")) {
        m_parameter = row;
    }
}

// The code under which RDB$DEPENDENCIES records the kind. For the first five kinds it agrees with
// the places in DependencyTypeText; -1 makes loadDependencies return without a query.
int PrintMetadataSource::dependencyType() const
{
    switch (m_kind) {
    case PrintKind::Table: return 0;
    case PrintKind::View: return 1;
    case PrintKind::Trigger: return 2;
    case PrintKind::Procedure: return 5;
    case PrintKind::Exception: return 7;
    case PrintKind::Function: return 15;
    case PrintKind::Package: return 18;
    default: return -1;
    }
}

// Reads all the details of the current object in one go. The option bits and the kind together
// decide what is read: an option set on a kind that has no such details is ignored.
void PrintMetadataSource::loadObject()
{
    // Everything of the previous object goes first. A part that is not read this time, because its
    // option is off or its query fails, then prints as empty and not with the last object's data.
    m_fields.clear();
    m_constraints.clear();
    m_indices.clear();
    m_dependents.clear();
    m_dependOn.clear();
    m_parameters.clear();
    m_description.clear();
    m_exceptionMessage.clear();
    m_generatorValue.clear();
    // Despite its name the flag also serves roles and packages: it tells currentDDL whether the
    // object's row was found.
    m_exceptionFound = false;
    const QString name = objectName();
    model::NameCacheReader names(m_session);
    const bool routine = m_kind == PrintKind::Function || m_kind == PrintKind::Package;
    const bool dependents = m_kind == PrintKind::Table || m_kind == PrintKind::View
                            || m_kind == PrintKind::Procedure || m_kind == PrintKind::Exception || routine;
    const bool dependOn = m_kind == PrintKind::View || m_kind == PrintKind::Procedure || m_kind == PrintKind::Trigger || routine;
    if (m_kind == PrintKind::Exception) {
        // Exceptions, roles and packages are read whatever their options say, because currentDDL
        // builds their DDL from the row and needs to know that it exists.
        loadException();
    } else if (m_kind == PrintKind::Role || m_kind == PrintKind::Package) {
        loadRoleOrPackage();
    } else if (m_kind == PrintKind::Generator) {
        const std::optional<qint64> value = names.GetGeneratorValue(name);
        // No value leaves the text empty and zero becomes "0 " with a trailing blank; other values
        // print as plain digits.
        m_generatorValue = !value ? QString() : *value == 0 ? QStringLiteral("0 ") : QString::number(*value);
    } else if (has(PrintOption::Description) || m_kind == PrintKind::UDF) {
        // Reached when the description option is set, and for a UDF even without it.
        m_description = names.GetObjectDescription(name, PrintKindObjectType(m_kind));
    }
    if (has(PrintOption::Fields) && (m_kind == PrintKind::Table || m_kind == PrintKind::View))
        loadFields();
    if (has(PrintOption::DependentObjects) && dependents)
        loadDependencies(m_dependents, true, dependencyType());
    // For a package this reads what is recorded under its own code, 18. The read under 19 that
    // follows appends to the same list, so the two sets of rows stay one after the other and are
    // not sorted together.
    if (has(PrintOption::DependOnObjects) && dependOn)
        loadDependencies(m_dependOn, false, dependencyType());
    // What a package's body uses is recorded for the body.
    if (m_kind == PrintKind::Package && has(PrintOption::DependOnObjects))
        loadDependencies(m_dependOn, false, 19);
    // Either option is enough to enter; loadConstraints then checks each of them before reading
    // its part.
    if (m_kind == PrintKind::Table && (has(PrintOption::Constraints) || has(PrintOption::Indices)))
        loadConstraints();
    if (m_kind == PrintKind::Procedure && has(PrintOption::Parameters))
        loadParameters();
}

void PrintMetadataSource::loadFields()
{
    // The row reader below takes columns by number, so the order of this list matters. Where the
    // server has no precision column a constant 0 takes its place, which keeps the character
    // length at column 14.
    const QString sql = QStringLiteral(
        "select RF.RDB$FIELD_NAME, RF.RDB$FIELD_SOURCE, F.RDB$FIELD_TYPE, F.RDB$FIELD_LENGTH, F.RDB$FIELD_SCALE,"
        " F.RDB$FIELD_SUB_TYPE, F.RDB$SEGMENT_LENGTH, RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, RF.RDB$DEFAULT_SOURCE,"
        " F.RDB$COMPUTED_SOURCE, F.RDB$DIMENSIONS, RF.RDB$DESCRIPTION, %1, F.RDB$CHARACTER_LENGTH"
        " from RDB$RELATION_FIELDS RF join RDB$FIELDS F on F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
        " where RF.RDB$RELATION_NAME = ? order by RF.RDB$FIELD_POSITION")
                            .arg(m_session.hasPrecision() ? QStringLiteral("F.RDB$FIELD_PRECISION") : QStringLiteral("0"));
    const int dialect = m_session.dialect();
    m_session.read(sql, {objectName()}, [&](const model::CatalogueRow& row) {
        Field field;
        field.name = row.name(0);
        field.domain = row.name(1);
        // Type, length, scale and the rest come from RDB$FIELDS, the domain behind the column, and
        // are turned into the SQL type text for the database's dialect.
        const model::ColumnType type{.type = model::ServerType(row.integer(2)), .subType = int(row.integer(5)),
                                     .byteLength = int(row.integer(3)), .characterLength = int(row.integer(14)),
                                     .precision = int(row.integer(13)), .scale = int(row.integer(4)),
                                     .segmentSize = int(row.integer(6))};
        field.type = model::SqlTypeText(type, {.dialect = dialect});
        // A column cannot be null when either its own flag or that of its domain is set.
        field.notNull = row.integer(7) == 1 || row.integer(8) == 1 ? QStringLiteral("NOT NULL") : QString();
        field.defaultSource = defaultValue(row.blobText(9));
        field.computedSource = row.blobText(10).trimmed();
        field.dimensions = int(row.integer(11));
        field.description = row.blobText(12);
        m_fields.push_back(field);
    });
    const QString bounds = QStringLiteral("select RDB$LOWER_BOUND, RDB$UPPER_BOUND from RDB$FIELD_DIMENSIONS"
                                          " where RDB$FIELD_NAME = ? order by RDB$DIMENSION");
    // Array bounds are read in a second pass, after the field query has ended. They are stored
    // under the domain's name, one row per dimension, so a field with two dimensions collects two
    // pairs before its type text is extended.
    for (Field& field : m_fields) {
        if (field.dimensions <= 0)
            continue;
        QList<model::ArrayBounds> pairs;
        m_session.read(bounds, {field.domain}, [&](const model::CatalogueRow& row) {
            pairs << model::ArrayBounds{qint32(row.integer(0)), qint32(row.integer(1))};
        });
        field.type += model::ArrayBoundsText(pairs);
    }
}

// With dependents true the list receives the objects that use the current one, otherwise the
// objects it uses. Rows are appended, so the caller must clear the list; loadObject does, and
// relies on the appending for packages.
void PrintMetadataSource::loadDependencies(std::vector<Depend>& list, bool dependents, int type)
{
    // The kind has no dependency code, so there is nothing to ask for.
    if (type < 0)
        return;
    // Both statements return name, field and type in the same column order, so one row reader
    // serves both directions.
    const QString sql = dependents
                            ? QStringLiteral("select RDB$DEPENDENT_NAME, RDB$FIELD_NAME, RDB$DEPENDENT_TYPE from RDB$DEPENDENCIES"
                                             " where RDB$DEPENDED_ON_NAME = ? and RDB$DEPENDED_ON_TYPE = ?"
                                             " order by 1, 2")
                            : QStringLiteral("select RDB$DEPENDED_ON_NAME, RDB$FIELD_NAME, RDB$DEPENDED_ON_TYPE from RDB$DEPENDENCIES"
                                             " where RDB$DEPENDENT_NAME = ? and RDB$DEPENDENT_TYPE = ?"
                                             " order by 1, 2");
    m_session.read(sql, {objectName(), type}, [&](const model::CatalogueRow& row) {
        const int objectType = int(row.integer(2));
        // A table row without a field name stands for the table as a whole and is left out; rows
        // naming its columns stay. Of (T, null) and (T, ID) just the second is listed.
        if (objectType == 0 && row.isNull(1))
            return;
        list.push_back({row.name(0), DependencyTypeText(objectType), row.name(1)});
    });
}

// One reader serves both parts; each is loaded into a list of its own and copied into display
// rows.
void PrintMetadataSource::loadConstraints()
{
    model::ConstraintReader reader(m_session);
    if (has(PrintOption::Constraints)) {
        model::TjxConstraintsList constraints;
        reader.LoadConstraints(constraints, objectName());
        for (int i = 0; i < constraints.count(); ++i) {
            QString type;
            switch (constraints.GetKind(i)) {
            case model::ConstraintKind::PrimaryKey: type = QStringLiteral("Primary Key"); break;
            case model::ConstraintKind::ForeignKey: type = QStringLiteral("Foreign Key"); break;
            case model::ConstraintKind::Check: type = QStringLiteral("Check"); break;
            case model::ConstraintKind::Unique: break;
            }
            // The reference columns are filled for foreign keys alone. The empty table name of the
            // others is what rowCount tests to give them no additional rows.
            const bool foreign = constraints.GetKind(i) == model::ConstraintKind::ForeignKey;
            m_constraints.push_back({constraints.name(i), type, constraints.GetFieldsText(i),
                                     foreign ? constraints.GetReferencedTable(i) : QString(),
                                     foreign ? constraints.GetReferencedFieldsText(i) : QString(),
                                     foreign ? constraints.GetUpdateRule(i) : QString(),
                                     foreign ? constraints.GetDeleteRule(i) : QString()});
        }
    }
    if (has(PrintOption::Indices)) {
        model::TjxIndicesList indices;
        reader.LoadIndices(indices, objectName());
        for (int i = 0; i < indices.count(); ++i) {
            // An index on an expression has no field list, so its expression is shown in that
            // column.
            const QString fields = indices.GetFields(i).isEmpty() ? indices.record(i).expressionSource.trimmed()
                                                                  : indices.GetFieldsText(i);
            m_indices.push_back({indices.name(i), fields, yes(indices.GetUnique(i)), yes(indices.GetActive(i)),
                                 indices.GetSortingText(i)});
        }
    }
}

// Input and output parameters come in one list and are told apart by the scope text.
void PrintMetadataSource::loadParameters()
{
    model::TjxParamsList parameters;
    model::ColumnReader(m_session).LoadProcedureParams(parameters, model::ParameterDirection::Both, objectName());
    for (int i = 0; i < parameters.count(); ++i)
        m_parameters.push_back({parameters.name(i), parameters.GetTypeText(i),
                                parameters.GetIsInput(i) ? QStringLiteral("Input") : QStringLiteral("Output")});
}

// Reads the message and the description in one query. The found flag separates an exception that
// is gone from one whose message is empty.
void PrintMetadataSource::loadException()
{
    m_session.readOne(QStringLiteral("select RDB$MESSAGE, RDB$DESCRIPTION from RDB$EXCEPTIONS where RDB$EXCEPTION_NAME = ?"),
                      {objectName()}, [&](const model::CatalogueRow& row) {
                          m_exceptionMessage = row.text(0);
                          m_description = row.blobText(1);
                      },
                      &m_exceptionFound);
}

// A role's or a package's row: its description, and a package's header and body, which its DDL
// prints.
void PrintMetadataSource::loadRoleOrPackage()
{
    // Cleared before the read, so that a package that is not found, or has no body, does not keep
    // the source of the one before it.
    m_packageHeader.clear();
    m_packageBody.clear();
    if (m_kind == PrintKind::Role) {
        // Sets the same found flag as an exception does, because currentDDL tests one flag for all
        // three kinds.
        m_session.readOne(QStringLiteral("select RDB$DESCRIPTION from RDB$ROLES where RDB$ROLE_NAME = ?"), {objectName()},
                          [&](const model::CatalogueRow& row) { m_description = row.blobText(0); }, &m_exceptionFound);
        return;
    }
    m_session.readOne(QStringLiteral("select RDB$DESCRIPTION, RDB$PACKAGE_HEADER_SOURCE, RDB$PACKAGE_BODY_SOURCE from "
                                     "RDB$PACKAGES where RDB$PACKAGE_NAME = ?"),
                      {objectName()},
                      [&](const model::CatalogueRow& row) {
                          m_description = row.blobText(0);
                          m_packageHeader = row.blobText(1);
                          m_packageBody = row.blobText(2);
                      },
                      &m_exceptionFound);
}

// Views, procedures and triggers print "(None)" for a blank description, even when their option is
// off and nothing was read; the other kinds print an empty text.
QString PrintMetadataSource::description() const
{
    switch (m_kind) {
    case PrintKind::View:
    case PrintKind::Procedure:
    case PrintKind::Trigger: {
        const QString text = m_description.trimmed();
        return text.isEmpty() ? QStringLiteral("(None)") : text;
    }
    case PrintKind::Domain: return has(PrintOption::Description) ? m_description : QString();
    default: return m_description;
    }
}

// Makes the DDL in one of two ways: roles, packages and exceptions are put together here from the
// row loadObject read, while the other kinds go through the context's extractor. An error is added
// to the list with the object's name and gives an empty text, so one bad object does not end the
// report.
QString PrintMetadataSource::currentDDL()
{
    const QString name = objectName();
    if (name.isEmpty())
        return {};
    if ((m_kind == PrintKind::Exception || m_kind == PrintKind::Role || m_kind == PrintKind::Package) && !m_exceptionFound)
        return {}; // an object the database no longer has prints no DDL
    if (m_kind == PrintKind::Role || m_kind == PrintKind::Package) {
        try {
            // Inside the try block because formatting a name may throw when the dialect cannot
            // express it.
            const QString formatted = model::FormatName(name, m_session.dialect());
            if (m_kind == PrintKind::Role)
                return QStringLiteral("CREATE ROLE ") + formatted + QLatin1Char(';');
            // The package source contains semicolons, so the script switches the terminator to ^
            // and ends the header and the body with it.
            QString text = QStringLiteral("SET TERM ^ ;\nCREATE PACKAGE ") + formatted + QStringLiteral("\nAS\n")
                           + m_packageHeader + QStringLiteral("^");
            if (!m_packageBody.isEmpty())
                text += QStringLiteral("\n\nCREATE PACKAGE BODY ") + formatted + QStringLiteral("\nAS\n") + m_packageBody
                        + QStringLiteral("^");
            // The command that restores the semicolon must itself end with ^, the terminator in
            // force at that point.
            return text + QStringLiteral("\nSET TERM ; ^");
        } catch (const std::exception& error) {
            m_errors << QStringLiteral("DDL of %1: %2").arg(name, QString::fromUtf8(error.what()));
            return {};
        }
    }
    if (m_kind == PrintKind::Exception) {
        // As the database's dialect reads it: dialect 1 writes every name bare or cannot write it.
        try {
            return QStringLiteral("CREATE EXCEPTION ") + model::FormatName(name, m_session.dialect()) + QLatin1Char(' ')
                   + model::QuoteString(m_exceptionMessage) + QLatin1Char(';');
        } catch (const std::exception& error) {
            m_errors << QStringLiteral("DDL of %1: %2").arg(name, QString::fromUtf8(error.what()));
            return {};
        }
    }
    // The extractor is optional; without one these kinds print no DDL.
    if (!m_context.extractDDL)
        return {};
    QString text;
    try {
        text = m_context.extractDDL(name, model::kindOfPrintKind(m_kind));
    } catch (const std::exception& error) {
        m_errors << QStringLiteral("DDL of %1: %2").arg(name, QString::fromUtf8(error.what()));
        return {};
    }
    // Must run before the trailing line ends are cut: it looks at the start of the text, where the
    // extractor's section comment may stand.
    if (m_kind == PrintKind::Table)
        text = withoutSectionComment(text);
    // Trailing line ends would print as blank lines below the statement.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// The option is tested before the DDL is made, so an object printed without DDL costs no
// extraction. A view name other than "DDL" gives an empty text.
QString PrintMetadataSource::richText(const QString& view)
{
    if (view != QLatin1String("DDL") || !has(PrintOption::DDL))
        return {};
    const QString text = currentDDL();
    if (text.isEmpty())
        return {};
    // Colours come from the global editor options, the font from the context, so the printed SQL
    // resembles the editor's.
    return ReportSqlHtml(text, sql::SQLPars(), model::GlobalOptions().EditorColors, m_context.ddlFontName,
                         m_context.ddlFontSize);
}

// Answers what belongs to the object as a whole: its names, description, message and print flags.
// Names it does not know go on to the detail rows.
QString PrintMetadataSource::objectVariable(const QString& name) const
{
    if (name == QLatin1String("OBJECT_NAME") && m_kind != PrintKind::Generator)
        return objectName();
    // A generator's variable is matched without regard to case, so both GEN_NAME and Gen_Name
    // work; the other kinds need the exact spelling.
    if (name == QLatin1String(nameVariable(m_kind))
        || (m_kind == PrintKind::Generator && name.compare(QLatin1String("Gen_Name"), Qt::CaseInsensitive) == 0))
        return objectName();
    if (m_kind == PrintKind::Generator && name.compare(QLatin1String("Gen_Value"), Qt::CaseInsensitive) == 0)
        return m_generatorValue;
    // Goes through description() and not the raw member, so that the "(None)" text is applied.
    if (m_kind != PrintKind::Generator && name == QLatin1String(descriptionVariable(m_kind)))
        return description();
    if (name == QLatin1String("EXCEPTION_MESSAGE") && m_kind == PrintKind::Exception)
        return m_exceptionMessage;
    // Lets a template ask for "true" or "false" to show or hide a section. The two similar names
    // differ: PRINT_ON_DEPEND is about the objects that use this one, PRINT_DEPEND_ON about those
    // it uses.
    static const std::pair<const char*, quint8> flags[] = {
        {"PRINT_FIELDS", PrintOption::Fields},         {"PRINT_CONSTRAINTS", PrintOption::Constraints},
        {"PRINT_INDICES", PrintOption::Indices},       {"PRINT_ON_DEPEND", PrintOption::DependentObjects},
        {"PRINT_DEPEND_ON", PrintOption::DependOnObjects}, {"PRINT_DESCRIPTION", PrintOption::Description},
        {"PRINT_DDL", PrintOption::DDL},               {"PRINT_PARAMETERS", PrintOption::Parameters}};
    for (const auto& [flag, bit] : flags) {
        if (name == QLatin1String(flag))
            return boolText(has(bit));
    }
    return rowVariable(name);
}

// Looks the name up in the current row of each detail list in turn. A list without a valid current
// row is skipped; since no name occurs in two lists, the order of the blocks does not change the
// answer.
QString PrintMetadataSource::rowVariable(const QString& name) const
{
    // Gives a pointer to the current row, or null when the index is outside the list, as it is for
    // an empty one.
    const auto at = [](const auto& list, int row) -> const auto* {
        return row >= 0 && row < int(list.size()) ? &list[size_t(row)] : nullptr;
    };
    if (const Field* field = at(m_fields, m_field)) {
        if (name == QLatin1String("FIELD_NAME")) return field->name;
        if (name == QLatin1String("FIELD_TYPE")) return field->type;
        if (name == QLatin1String("FIELD_DOMAIN")) return field->domain;
        if (name == QLatin1String("NOT_NULL")) return field->notNull;
    }
    if (const Addition* addition = at(m_fieldAdditions, m_fieldAddition)) {
        // FIELD_ADD is the text itself and ADD_TYPE its caption, for example "Default Value".
        if (name == QLatin1String("FIELD_ADD")) return addition->first;
        if (name == QLatin1String("ADD_TYPE")) return addition->kind;
    }
    if (const Constraint* constraint = at(m_constraints, m_constraint)) {
        if (name == QLatin1String("CONSTRAINT_NAME")) return constraint->name;
        if (name == QLatin1String("CONSTRAINT_TYPE")) return constraint->type;
        if (name == QLatin1String("CONSTRAINT_ON_FIELD")) return constraint->fields;
    }
    if (const Addition* addition = at(m_constraintAdditions, m_constraintAddition)) {
        // One row fills two caption and value pairs: tag "4" prints the table and field of the
        // foreign key, any other tag its two rules.
        const bool table = addition->kind == QLatin1String("4");
        if (name == QLatin1String("C_ADD_TYPE_1")) return table ? QStringLiteral("FK Table") : QStringLiteral("Update Rule");
        if (name == QLatin1String("C_SOURCE_1")) return addition->first;
        if (name == QLatin1String("C_ADD_TYPE_2")) return table ? QStringLiteral("FK Field") : QStringLiteral("Delete Rule");
        if (name == QLatin1String("C_SOURCE_2")) return addition->second;
    }
    if (const Index* index = at(m_indices, m_index)) {
        if (name == QLatin1String("INDEX_NAME")) return index->name;
        if (name == QLatin1String("INDEX_ON_FIELD")) return index->fields;
        if (name == QLatin1String("INDEX_UNIQUE")) return index->unique;
        if (name == QLatin1String("INDEX_ACTIVE")) return index->active;
        if (name == QLatin1String("INDEX_SORTING")) return index->sorting;
    }
    // The DEP_ON_ names read the objects that use the current one; the DEP_ names below read those
    // it depends on.
    if (const Depend* depend = at(m_dependents, m_dependent)) {
        if (name == QLatin1String("DEP_ON_NAME")) return depend->name;
        if (name == QLatin1String("DEP_ON_TYPE")) return depend->type;
        if (name == QLatin1String("DEP_ON_FIELD")) return depend->field;
    }
    if (const Depend* depend = at(m_dependOn, m_dependOnRow)) {
        if (name == QLatin1String("DEP_NAME")) return depend->name;
        if (name == QLatin1String("DEP_TYPE")) return depend->type;
        if (name == QLatin1String("DEP_FIELD")) return depend->field;
    }
    if (const Parameter* parameter = at(m_parameters, m_parameter)) {
        if (name == QLatin1String("PARAM_NAME")) return parameter->name;
        if (name == QLatin1String("PARAM_TYPE")) return parameter->type;
        if (name == QLatin1String("PARAM_SCOPE")) return parameter->scope;
    }
    // An unknown name, or one whose list has no current row, gives an empty text.
    return {};
}

// The entry point for a report's variables. It tries the values common to the whole report first,
// then those of the object, then those of the current detail rows.
QString PrintMetadataSource::variable(const QString& name) const
{
    if (name == QLatin1String("DATABASE_NAME"))
        return m_context.databaseName;
    if (name == QLatin1String("USER_NAME"))
        return m_context.userName;
    if (name == QLatin1String("DATE_TIME"))
        return m_context.dateTime;
    if (name == QLatin1String("KIND_WORD"))
        return PrintKindWord(m_kind);
    return objectVariable(name);
}

} // namespace tools
