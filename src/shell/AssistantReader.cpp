/*
 * Builds the assistant's list rows for a tree node and reads single facts about an object. RowsFor
 * goes by level: database, group and folder nodes list the children already in the tree, while
 * other nodes pass to ObjectRows, which reads columns or parameters from the catalogue. The
 * catalogue reads return nothing when the database has no session, and ObjectDDL works on the main
 * attachment instead. Exception texts for a group are read while one counted use of the exceptions
 * connection is held. The number and order of texts in a row must fit the columns AssistantColumns
 * gives for the same node.
 */
#include "AssistantReader.h"

#include "MessageFile.h"

#include "model/CatalogueSession.h"
#include "model/ColumnReader.h"
#include "model/NameCacheReader.h"
#include "model/TjxDatabase.h"
#include "model/TpFIBExtract.h"

#include <QRegularExpression>
#include <QtGlobal>

namespace shell {

using model::TjxDatabase;

namespace {

constexpr int GeneratorImage = 6;
constexpr int ExceptionImage = 7;
constexpr int ProcedureImage = 4;
constexpr int ViewImage = 3;

// The pair is replaced first, so a Windows line break becomes one space and not two.
QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

// Releases the exception-message connection however the reading ends.
class ExceptionsConnectionUse {
public:
    explicit ExceptionsConnectionUse(model::DatabaseConnection& connection) : m_connection(connection)
    {
        // A destructor does not run for an object whose constructor threw, so the counted use has
        // to be given back here.
        try {
            m_connection.AcquireExceptionsConnection();
        } catch (const std::exception&) {
            // The use was counted before the attach failed.
            m_connection.ReleaseExceptionsConnection();
            // Passed on, so the caller learns that the messages cannot be read.
            throw;
        }
    }
    ~ExceptionsConnectionUse() { m_connection.ReleaseExceptionsConnection(); }
    // A copy would release the same use a second time.
    ExceptionsConnectionUse(const ExceptionsConnectionUse&) = delete;
    ExceptionsConnectionUse& operator=(const ExceptionsConnectionUse&) = delete;

private:
    // Held by reference, so the connection has to outlive this object.
    model::DatabaseConnection& m_connection;
};

// A column declared with a bare type sits on a domain the server made and named RDB$ and a
// number; that name means nothing to the user, so the column's type stands in its place.
QString domainText(const QString& domain, const QString& type)
{
    // RDB$12 matches and is replaced by the type; a name with letters after the dollar sign, or
    // one the user chose, does not match and is shown as it is. The expression is built once and
    // reused.
    static const QRegularExpression automatic(QStringLiteral("^RDB\\$[0-9]+$"));
    return automatic.match(domain).hasMatch() ? type : domain;
}

} // namespace

QList<AssistantReader::Row> AssistantReader::RowsFor(const ExplorerNode& node) const
{
    const int level = node.level();
    if (level == m_levels.database)
        return databaseRows(node);
    if (level == m_levels.group)
        return groupRows(node);
    if (level == m_levels.subObjectFolder)
        return ChildRows(node);
    TjxDatabase* database = node.database();
    // Nodes of any remaining level end up here, so those without a database or a record, and
    // folders, are turned away before the record's name is used.
    if (!database || !node.record || node.record->kind == ExplorerImage::Folder)
        return {};
    return ObjectRows(*database, node.image, node.record->name);
}

QList<AssistantReader::Row> AssistantReader::ObjectRows(TjxDatabase& database, int image, const QString& name)
{
    // Checked first so that selecting a node of a closed database gives an empty list without
    // touching the catalogue.
    if (!database.IsConnected())
        return {};
    if (image == ExplorerImage::Table || image == ViewImage)
        return columnRows(database, name);
    if (image == ProcedureImage)
        return parameterRows(database, name);
    return {};
}

QList<AssistantReader::Row> AssistantReader::ChildRows(const ExplorerNode& node)
{
    QList<Row> rows;
    for (const auto& child : node.children)
        rows.append(Row{{child->caption}, child->image});
    return rows;
}

QList<AssistantReader::Row> AssistantReader::databaseRows(const ExplorerNode& node) const
{
    QList<Row> rows;
    // The count comes from the tree node, not from a query.
    for (const auto& child : node.children)
        rows.append(Row{{child->caption, QString::number(child->childCount())}, child->image});
    return rows;
}

QList<AssistantReader::Row> AssistantReader::groupRows(const ExplorerNode& node) const
{
    QList<Row> rows;
    TjxDatabase* database = node.database();
    // Both flags include the null check of the database, so the loop below can dereference it
    // whenever one of them is set.
    const bool values = m_options.generatorValues && node.image == GeneratorImage && database
                        && database->IsConnected();
    const bool texts = m_options.exceptionTexts && node.image == ExceptionImage && database
                       && database->IsConnected();
    // Stays empty unless texts are wanted, so a plain listing opens no extra connection. Once
    // filled it covers the whole loop, and its destructor releases the use on return or on an
    // exception.
    std::optional<ExceptionsConnectionUse> exceptions;
    if (texts)
        exceptions.emplace(database->connection());
    for (const auto& child : node.children) {
        // Each row takes the group's image, not the child's own.
        Row row{{child->caption}, node.image};
        if (values) {
            const std::optional<qint64> value = GeneratorValue(*database, child->caption);
            // An unreadable value still adds an empty text, which keeps the row as long as the
            // others.
            row.texts << (value ? QString::number(*value) : QString());
        }
        // Line breaks are flattened because the text goes into a single list cell. An error raised
        // here is not caught and ends the whole reading.
        if (texts)
            row.texts << oneLine(ExceptionMessage(*database, child->caption));
        rows.append(row);
    }
    return rows;
}

QList<AssistantReader::Row> AssistantReader::columnRows(TjxDatabase& database, const QString& table)
{
    model::CatalogueSession* session = database.catalogueSession();
    if (!session)
        return {};
    model::TjxFieldsList fields;
    model::ColumnReader(*session).LoadFields(fields, table);
    QList<Row> rows;
    // Name, type and domain, in the order of the Field, Type and Domain columns.
    for (int i = 0; i < fields.count(); ++i)
        rows.append(Row{{fields.name(i), fields.GetTypeText(i), domainText(fields.GetDomainName(i), fields.GetTypeText(i))},
                        ExplorerImage::Field});
    return rows;
}

QList<AssistantReader::Row> AssistantReader::parameterRows(TjxDatabase& database, const QString& procedure)
{
    model::CatalogueSession* session = database.catalogueSession();
    if (!session)
        return {};
    model::TjxParamsList parameters;
    model::ColumnReader(*session).LoadProcedureParams(parameters, model::ParameterDirection::Both, procedure);
    // Both captions are fetched once, ahead of the loop, and fill the Scope column.
    const QString input = GetMessageText(238, QStringLiteral("INPUT"));
    const QString output = GetMessageText(239, QStringLiteral("OUTPUT"));
    QList<Row> rows;
    for (int i = 0; i < parameters.count(); ++i)
        rows.append(Row{{parameters.name(i), parameters.GetTypeText(i), parameters.GetIsInput(i) ? input : output},
                        ExplorerImage::Field});
    return rows;
}

QString AssistantReader::ObjectDDL(TjxDatabase& database, const QString& name, model::ObjectKind kind)
{
    fb::Attachment* attachment = database.connection().mainAttachment();
    if (!attachment || !attachment->isAttached())
        return {};
    model::TpFIBExtract extract;
    extract.SetDatabase(attachment);
    extract.Options = model::TExtractOption::eopSingleObject | model::TExtractOption::eopExtractDescriptions;
    using K = model::ObjectKind;
    // The name goes into exactly one of the extractor's lists, chosen by kind; external and PSQL
    // functions share one. Kinds without a list return here, before anything is extracted.
    switch (kind) {
    case K::Domain: extract.Domains() << name; break;
    case K::Table: extract.Tables() << name; break;
    case K::View: extract.Views() << name; break;
    case K::Procedure: extract.Procedures() << name; break;
    case K::Trigger: extract.Triggers() << name; break;
    case K::ExternalFunction:
    case K::PsqlFunction: extract.UDFs() << name; break;
    case K::Package: extract.Packages() << name; break;
    case K::None:
    case K::Database:
    case K::Generator:
    case K::Exception:
    case K::Role:
    case K::PackageBody:
    case K::Column:
    case K::Parameter:
    case K::Index:
    case K::Constraint:
    case K::ComputedColumn:
    case K::Validation:
    case K::ExpressionIndex:
    case K::User:
    case K::UserGroup:
    case K::CharacterSet:
    case K::Collation:
    case K::BlobFilter: return {};
    }
    QStringList lines;
    extract.ExtractToStrings(lines);
    // Blank lines are cut at both ends and kept inside. The isEmpty test must come first, as
    // first() and last() need a non-empty list; text of blank lines only ends as an empty string.
    while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines.join(QLatin1Char('\n'));
}

std::optional<qint64> AssistantReader::GeneratorValue(TjxDatabase& database, const QString& name)
{
    model::CatalogueSession* session = database.catalogueSession();
    if (!session)
        return std::nullopt;
    // Without a session the result is nullopt rather than 0, since 0 is a valid generator value.
    return model::NameCacheReader(*session).GetGeneratorValue(name);
}

QString AssistantReader::GeneratorValueText(TjxDatabase& database, const QString& name)
{
    const std::optional<qint64> value = GeneratorValue(database, name);
    // A value of 42 gives "Value: 42"; without a value the label stands alone.
    return QStringLiteral("Value: ") + (value ? QString::number(*value) : QString());
}

QString AssistantReader::ExceptionMessage(TjxDatabase& database, const QString& name)
{
    return database.connection().GetExceptionMessage(name);
}

} // namespace shell
