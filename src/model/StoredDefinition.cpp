/*
 * Turns the catalogue rows behind one database object into a single text, so that two readings can
 * be compared for equality. ReadStoredDefinition picks a reader by the key's part and kind, and
 * the reader sends its selects through a DefinitionReader, which joins values into rows, rows into
 * reads and reads into the text. The first select has to be the one on the object itself, since
 * its row count decides existence; once a read is refused, the later ones are not sent. A refusal
 * gives nullopt, which is not the same as a definition whose exists is false. A generator goes
 * another way: its text is the number GEN_ID returns.
 */
#include "StoredDefinition.h"

#include "CatalogueRow.h"
#include "CatalogueSession.h"
#include "NameFormat.h"

#include "fb/Statement.h"

#include <QHash>
#include <QStringList>

namespace model {

namespace {

// Separates the values of a row and the rows of a read, so that no two different definitions
// read as one text; NULL has a mark of its own, apart from an empty text.
constexpr QChar ValueSeparator(0x1F);
// A third level, 0x1D, stands between the reads of a definition. It is written out both where
// DefinitionReader joins them and where StoredFirstRow splits them, so the two places have to
// change together.
constexpr QChar RowSeparator(0x1E);
constexpr QChar NullMark(0x1A);

// The attributes of a column's or parameter's domain, when the server made that domain for it
// alone: an ALTER gives the parameters new domains of the same attributes, which is no change.
const char* const DomainAttributes =
    "F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_LENGTH, F.RDB$FIELD_SCALE, F.RDB$FIELD_PRECISION, "
    "F.RDB$CHARACTER_SET_ID, F.RDB$CHARACTER_LENGTH, F.RDB$COLLATION_ID, F.RDB$SEGMENT_LENGTH, F.RDB$NULL_FLAG, "
    "F.RDB$DEFAULT_SOURCE, F.RDB$VALIDATION_SOURCE, F.RDB$COMPUTED_SOURCE, F.RDB$DIMENSIONS";
// Has to equal the number of columns DomainAttributes lists, because sourcedRowText takes this
// many columns after the source column as the domain's. Were it 15, the first value of the column
// itself, such as RDB$FIELD_POSITION in readColumn, would be blanked for a user's domain and its
// changes would go unseen.
constexpr int DomainAttributeCount = 14;

// The null test comes first, so that a NULL gives 0x1A while an empty text stays empty. A blob has
// a call of its own, since the row itself carries a blob's id and not its contents.
QString valueText(const CatalogueRow& row, int column)
{
    if (row.isNull(column))
        return QString(NullMark);
    if (row.statement().column(column).sqlType == SQL_BLOB)
        return row.blobText(column);
    return row.name(column);
}

// The values stand in select order, so adding or moving a column in a query gives another text for
// an unchanged object. Texts can be compared when the same query made both.
QString rowText(const CatalogueRow& row)
{
    QStringList values;
    for (int column = 0; column < row.statement().columnCount(); ++column)
        values << valueText(row, column);
    return values.join(ValueSeparator);
}

// A row whose first column is a domain's name followed by that domain's attributes: the name
// of a domain of the user's, the attributes of one the server made.
QString sourcedRowText(const CatalogueRow& row, int sourceColumn)
{
    QStringList values;
    const QString source = row.name(sourceColumn);
    // Firebird names the domains it makes itself RDB$ and a number, such as RDB$12. That number
    // changes when an ALTER brings a new domain, which is why the name is blanked below.
    const bool implicit = source.startsWith(QLatin1String("RDB$"));
    const int count = row.statement().columnCount();
    for (int column = 0; column < count; ++column) {
        // The value that does not count is blanked but keeps its place. With sourceColumn 0,
        // columns 1 to 14 are the attributes: a source RDB$12 gives an empty first value and 14
        // attributes, a source D_NAME gives D_NAME and 14 empty values. From column 15 on, the
        // values belong to the column or parameter itself.
        if (column == sourceColumn)
            values << (implicit ? QString() : source);
        else if (column > sourceColumn && column <= sourceColumn + DomainAttributeCount)
            values << (implicit ? valueText(row, column) : QString());
        else
            values << valueText(row, column);
    }
    return values.join(ValueSeparator);
}

// Gathers the reads of one definition. Both lists grow by one entry per call of rows(), so the
// order of the calls fixes the layout of the text, and a reader cannot be used again for a second
// object. The session is held by reference and has to outlive the reader.
class DefinitionReader {
public:
    explicit DefinitionReader(CatalogueSession& session) : m_session(session) {}

    // The rows of one read, joined; false when the read was refused.
    bool rows(const QString& sql, const QVariantList& parameters,
              const std::function<QString(const CatalogueRow&)>& text = {})
    {
        QStringList lines;
        // An empty text function chooses rowText; readers of columns, parameters and arguments
        // pass sourcedRowText instead.
        const bool ok = m_session.read(sql, parameters, [&](const CatalogueRow& row) {
            lines << (text ? text(row) : rowText(row));
        });
        // A read without rows still adds an empty part and a count of 0, so that later parts keep
        // their places: a procedure without parameters has a text that ends in a bare 0x1D.
        m_parts << lines.join(RowSeparator);
        m_rowCounts << int(lines.size());
        return ok;
    }
    // The first read decides whether the object exists.
    std::optional<StoredDefinition> result(bool ok) const
    {
        // What was gathered before a refusal is dropped, because a text made of half the reads
        // would compare as a change.
        if (!ok)
            return std::nullopt;
        StoredDefinition definition;
        // Rows are counted because the text cannot tell: an exception with an empty message has
        // one row and an empty text, yet it exists.
        definition.exists = !m_rowCounts.isEmpty() && m_rowCounts.first() > 0;
        // An absent object keeps an empty text whatever the later reads brought, so two readings
        // of an absent object compare equal.
        if (definition.exists)
            definition.text = m_parts.join(QChar(0x1D));
        return definition;
    }

private:
    CatalogueSession& m_session;
    QStringList m_parts;
    QList<int> m_rowCounts;
};

// The test on RDB$PACKAGE_NAME in both reads keeps a packaged procedure of the same name, and its
// parameters, out of the text.
std::optional<StoredDefinition> readProcedure(CatalogueSession& session, const QString& name)
{
    DefinitionReader reader(session);
    bool ok = reader.rows(QStringLiteral("select RDB$PROCEDURE_SOURCE, RDB$PROCEDURE_TYPE, RDB$ENGINE_NAME, "
                                         "RDB$ENTRYPOINT from RDB$PROCEDURES where RDB$PROCEDURE_NAME = ? and "
                                         "RDB$PACKAGE_NAME is null"),
                          {name});
    // The attribute list is put in with arg() because it is column names, which cannot be bound;
    // the object's name is bound and needs no quoting. The order by gives unchanged parameters the
    // same text at each reading.
    ok = ok
         && reader.rows(QStringLiteral("select P.RDB$FIELD_SOURCE, %1, P.RDB$PARAMETER_NAME, P.RDB$PARAMETER_TYPE, "
                                       "P.RDB$PARAMETER_NUMBER, P.RDB$NULL_FLAG, P.RDB$DEFAULT_SOURCE, "
                                       "P.RDB$COLLATION_ID, P.RDB$PARAMETER_MECHANISM, P.RDB$RELATION_NAME, "
                                       "P.RDB$FIELD_NAME from RDB$PROCEDURE_PARAMETERS P left join RDB$FIELDS F on "
                                       "F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE where P.RDB$PROCEDURE_NAME = ? and "
                                       "P.RDB$PACKAGE_NAME is null order by P.RDB$PARAMETER_TYPE, "
                                       "P.RDB$PARAMETER_NUMBER")
                              .arg(QLatin1String(DomainAttributes)),
                          {name}, [](const CatalogueRow& row) { return sourcedRowText(row, 0); });
    return reader.result(ok);
}

// Serves PSQL and external functions alike: the source of the one and the module and entry point
// of the other are columns of the same row, and those that do not apply carry the NULL mark.
std::optional<StoredDefinition> readFunction(CatalogueSession& session, const QString& name)
{
    DefinitionReader reader(session);
    bool ok = reader.rows(QStringLiteral("select RDB$FUNCTION_SOURCE, RDB$MODULE_NAME, RDB$ENTRYPOINT, "
                                         "RDB$RETURN_ARGUMENT, RDB$DETERMINISTIC_FLAG, RDB$ENGINE_NAME from "
                                         "RDB$FUNCTIONS where RDB$FUNCTION_NAME = ? and RDB$PACKAGE_NAME is null"),
                          {name});
    // A declared external function keeps its argument types in RDB$FUNCTION_ARGUMENTS itself, so
    // these are read beside the domain's attributes, and the left join keeps an argument that has
    // no domain row.
    ok = ok
         && reader.rows(QStringLiteral("select A.RDB$FIELD_SOURCE, %1, A.RDB$ARGUMENT_POSITION, A.RDB$MECHANISM, "
                                       "A.RDB$FIELD_TYPE, A.RDB$FIELD_SCALE, A.RDB$FIELD_LENGTH, A.RDB$FIELD_SUB_TYPE, "
                                       "A.RDB$CHARACTER_SET_ID, A.RDB$FIELD_PRECISION, A.RDB$CHARACTER_LENGTH, "
                                       "A.RDB$ARGUMENT_NAME, A.RDB$DEFAULT_SOURCE, A.RDB$COLLATION_ID, "
                                       "A.RDB$NULL_FLAG, A.RDB$ARGUMENT_MECHANISM, A.RDB$RELATION_NAME, "
                                       "A.RDB$FIELD_NAME from RDB$FUNCTION_ARGUMENTS A left join RDB$FIELDS F on "
                                       "F.RDB$FIELD_NAME = A.RDB$FIELD_SOURCE where A.RDB$FUNCTION_NAME = ? and "
                                       "A.RDB$PACKAGE_NAME is null order by A.RDB$ARGUMENT_POSITION")
                              .arg(QLatin1String(DomainAttributes)),
                          {name}, [](const CatalogueRow& row) { return sourcedRowText(row, 0); });
    return reader.result(ok);
}

// One row is enough: table, position, type and activity are part of it, so switching a trigger off
// elsewhere counts as a change just as a new body does.
std::optional<StoredDefinition> readTrigger(CatalogueSession& session, const QString& name)
{
    DefinitionReader reader(session);
    const bool ok = reader.rows(QStringLiteral("select RDB$TRIGGER_SOURCE, RDB$RELATION_NAME, RDB$TRIGGER_SEQUENCE, "
                                               "RDB$TRIGGER_TYPE, RDB$TRIGGER_INACTIVE, RDB$ENGINE_NAME, "
                                               "RDB$ENTRYPOINT from RDB$TRIGGERS where RDB$TRIGGER_NAME = ?"),
                                {name});
    return reader.result(ok);
}

// The test on RDB$VIEW_BLR makes a table of the same name read as absent.
std::optional<StoredDefinition> readView(CatalogueSession& session, const QString& name)
{
    DefinitionReader reader(session);
    bool ok = reader.rows(QStringLiteral("select RDB$VIEW_SOURCE from RDB$RELATIONS where RDB$RELATION_NAME = ? "
                                         "and RDB$VIEW_BLR is not null"),
                          {name});
    // The view's source holds its select but not the list of column names before it, so a renamed
    // column would go unseen without this read. The name as second sort key settles equal
    // positions.
    ok = ok
         && reader.rows(QStringLiteral("select RDB$FIELD_NAME, RDB$FIELD_POSITION, RDB$BASE_FIELD, RDB$VIEW_CONTEXT "
                                       "from RDB$RELATION_FIELDS where RDB$RELATION_NAME = ? order by "
                                       "RDB$FIELD_POSITION, RDB$FIELD_NAME"),
                        {name});
    return reader.result(ok);
}

std::optional<StoredDefinition> readException(CatalogueSession& session, const QString& name)
{
    DefinitionReader reader(session);
    const bool ok = reader.rows(
        QStringLiteral("select RDB$MESSAGE from RDB$EXCEPTIONS where RDB$EXCEPTION_NAME = ?"), {name});
    return reader.result(ok);
}

// Here the domain is the object itself, so its attributes go through plain rowText, without the
// choice between name and attributes that sourcedRowText makes.
std::optional<StoredDefinition> readDomain(CatalogueSession& session, const QString& name)
{
    DefinitionReader reader(session);
    bool ok = reader.rows(QStringLiteral("select %1 from RDB$FIELDS F where F.RDB$FIELD_NAME = ?")
                              .arg(QLatin1String(DomainAttributes)),
                          {name});
    // RDB$DIMENSIONS in the first read is just a count; bounds changed from 1:5 to 0:5 show here
    // alone. A domain that is no array has no rows in this read.
    ok = ok
         && reader.rows(QStringLiteral("select RDB$DIMENSION, RDB$LOWER_BOUND, RDB$UPPER_BOUND from "
                                       "RDB$FIELD_DIMENSIONS where RDB$FIELD_NAME = ? order by RDB$DIMENSION"),
                        {name});
    return reader.result(ok);
}

// A user's domain counts by its name, so a new default of that domain leaves the column's text as
// it was, while moving the column to another domain changes it.
std::optional<StoredDefinition> readColumn(CatalogueSession& session, const QString& table, const QString& name)
{
    DefinitionReader reader(session);
    bool ok = reader.rows(QStringLiteral("select R.RDB$FIELD_SOURCE, %1, R.RDB$FIELD_POSITION, R.RDB$NULL_FLAG, "
                                         "R.RDB$DEFAULT_SOURCE, R.RDB$COLLATION_ID, R.RDB$IDENTITY_TYPE from "
                                         "RDB$RELATION_FIELDS R left join RDB$FIELDS F on F.RDB$FIELD_NAME = "
                                         "R.RDB$FIELD_SOURCE where R.RDB$RELATION_NAME = ? and R.RDB$FIELD_NAME = ?")
                              .arg(QLatin1String(DomainAttributes)),
                          {table, name}, [](const CatalogueRow& row) { return sourcedRowText(row, 0); });
    // The dimensions of an array column's own domain.
    ok = ok
         && reader.rows(QStringLiteral("select D.RDB$DIMENSION, D.RDB$LOWER_BOUND, D.RDB$UPPER_BOUND from "
                                       "RDB$RELATION_FIELDS R join RDB$FIELD_DIMENSIONS D on D.RDB$FIELD_NAME = "
                                       "R.RDB$FIELD_SOURCE where R.RDB$RELATION_NAME = ? and R.RDB$FIELD_NAME = ? "
                                       "order by D.RDB$DIMENSION"),
                        {table, name});
    return reader.result(ok);
}

// The left joins keep the first row for a constraint without an index or a reference: with inner
// joins a check would read as absent. The last read binds the name before the table, unlike the
// two before it, because its placeholders stand in that order.
std::optional<StoredDefinition> readConstraint(CatalogueSession& session, const QString& table, const QString& name)
{
    DefinitionReader reader(session);
    bool ok = reader.rows(QStringLiteral("select C.RDB$CONSTRAINT_TYPE, C.RDB$INDEX_NAME, C.RDB$DEFERRABLE, "
                                         "C.RDB$INITIALLY_DEFERRED, R.RDB$CONST_NAME_UQ, R.RDB$UPDATE_RULE, "
                                         "R.RDB$DELETE_RULE, I.RDB$INDEX_TYPE from RDB$RELATION_CONSTRAINTS C left "
                                         "join RDB$REF_CONSTRAINTS R on R.RDB$CONSTRAINT_NAME = C.RDB$CONSTRAINT_NAME "
                                         "left join RDB$INDICES I on I.RDB$INDEX_NAME = C.RDB$INDEX_NAME where "
                                         "C.RDB$RELATION_NAME = ? and C.RDB$CONSTRAINT_NAME = ?"),
                          {table, name});
    // An inner join is right here, since this read does not decide existence: a check has no index
    // and leaves this part empty.
    ok = ok
         && reader.rows(QStringLiteral("select S.RDB$FIELD_NAME, S.RDB$FIELD_POSITION from RDB$RELATION_CONSTRAINTS "
                                       "C join RDB$INDEX_SEGMENTS S on S.RDB$INDEX_NAME = C.RDB$INDEX_NAME where "
                                       "C.RDB$RELATION_NAME = ? and C.RDB$CONSTRAINT_NAME = ? order by "
                                       "S.RDB$FIELD_POSITION"),
                        {table, name});
    // A check's condition: the source of the first of its triggers.
    ok = ok
         && reader.rows(QStringLiteral("select T.RDB$TRIGGER_SOURCE from RDB$CHECK_CONSTRAINTS K join RDB$TRIGGERS T "
                                       "on T.RDB$TRIGGER_NAME = K.RDB$TRIGGER_NAME where K.RDB$CONSTRAINT_NAME = ? "
                                       "and T.RDB$RELATION_NAME = ? order by T.RDB$TRIGGER_TYPE, T.RDB$TRIGGER_NAME"),
                        {name, table});
    return reader.result(ok);
}

// An index the dialog re-creates whole: its table, uniqueness, direction, activity, expression,
// description and columns in order.
std::optional<StoredDefinition> readIndex(CatalogueSession& session, const QString& name)
{
    // StoredFirstRow hands out the six values of the first read by position, the table at 0 and
    // the description at 5, so a new column belongs at the end.
    DefinitionReader reader(session);
    bool ok = reader.rows(QStringLiteral("select RDB$RELATION_NAME, RDB$UNIQUE_FLAG, RDB$INDEX_TYPE, "
                                         "RDB$INDEX_INACTIVE, RDB$EXPRESSION_SOURCE, RDB$DESCRIPTION from "
                                         "RDB$INDICES where RDB$INDEX_NAME = ?"),
                          {name});
    // Sorted by position, because an index on (A, B) is not the one on (B, A). An expression index
    // has no segments and is told by its expression source above.
    ok = ok
         && reader.rows(QStringLiteral("select RDB$FIELD_NAME from RDB$INDEX_SEGMENTS where RDB$INDEX_NAME = ? "
                                       "order by RDB$FIELD_POSITION"),
                        {name});
    return reader.result(ok);
}

// The first read asks for the table alone, so that existence does not hang on the columns. Adding,
// dropping, renaming or moving a column changes the text; a new type does not.
std::optional<StoredDefinition> readColumnOrder(CatalogueSession& session, const QString& table)
{
    DefinitionReader reader(session);
    bool ok = reader.rows(QStringLiteral("select RDB$RELATION_NAME from RDB$RELATIONS where RDB$RELATION_NAME = ?"),
                          {table});
    ok = ok
         && reader.rows(QStringLiteral("select RDB$FIELD_NAME, RDB$FIELD_POSITION from RDB$RELATION_FIELDS where "
                                       "RDB$RELATION_NAME = ? order by RDB$FIELD_POSITION, RDB$FIELD_NAME"),
                        {table});
    return reader.result(ok);
}

// A generator's value is no catalogue row: it is read with GEN_ID, outside any transaction, so
// a value another connection took or set shows at once.
std::optional<StoredDefinition> readGenerator(CatalogueSession& session, const QString& name)
{
    DefinitionReader reader(session);
    // The catalogue is asked first because GEN_ID fails on an unknown name: a dropped generator
    // would otherwise look like a refused read.
    const std::optional<StoredDefinition> found = reader.result(reader.rows(
        QStringLiteral("select RDB$GENERATOR_NAME from RDB$GENERATORS where RDB$GENERATOR_NAME = ?"), {name}));
    if (!found || !found->exists)
        return found;
    // Stays empty until a row brings a number. The step of 0 in the GEN_ID call below reads the
    // value without moving it.
    std::optional<qint64> value;
    // GEN_ID takes no parameter for its generator: the name goes through the quoting function.
    const bool ok = session.read(
        QStringLiteral("select gen_id(%1, 0) from RDB$DATABASE").arg(FormatName(name, session.dialect())), {},
        [&value](const CatalogueRow& row) {
            if (!row.isNull(0))
                value = row.integer(0);
        });
    // The generator was there a moment ago, so a value that did not come is a failed read and not
    // an absent object.
    if (!ok || !value)
        return std::nullopt;
    return GeneratorDefinition(*value);
}

// The description is taken from the object's own row, so exists tells whether the object stands,
// not whether it is described: an object without a description gives exists true and the NULL mark
// as text.
std::optional<StoredDefinition> readDescription(CatalogueSession& session, const DefinitionKey& key)
{
    using K = ObjectKind;
    QString sql;
    // One bound name serves the kinds below except Column, which replaces the list by table and
    // name in the order of its placeholders.
    QVariantList parameters{key.name};
    switch (key.kind) {
    case K::Domain: sql = QStringLiteral("select RDB$DESCRIPTION from RDB$FIELDS where RDB$FIELD_NAME = ?"); break;
    case K::Table:
    case K::View:
        sql = QStringLiteral("select RDB$DESCRIPTION from RDB$RELATIONS where RDB$RELATION_NAME = ?");
        break;
    case K::Procedure:
        sql = QStringLiteral("select RDB$DESCRIPTION from RDB$PROCEDURES where RDB$PROCEDURE_NAME = ? and "
                             "RDB$PACKAGE_NAME is null");
        break;
    case K::Trigger: sql = QStringLiteral("select RDB$DESCRIPTION from RDB$TRIGGERS where RDB$TRIGGER_NAME = ?"); break;
    case K::Exception:
        sql = QStringLiteral("select RDB$DESCRIPTION from RDB$EXCEPTIONS where RDB$EXCEPTION_NAME = ?");
        break;
    case K::ExternalFunction:
    case K::PsqlFunction:
        sql = QStringLiteral("select RDB$DESCRIPTION from RDB$FUNCTIONS where RDB$FUNCTION_NAME = ? and "
                             "RDB$PACKAGE_NAME is null");
        break;
    case K::Generator:
        sql = QStringLiteral("select RDB$DESCRIPTION from RDB$GENERATORS where RDB$GENERATOR_NAME = ?");
        break;
    case K::Role: sql = QStringLiteral("select RDB$DESCRIPTION from RDB$ROLES where RDB$ROLE_NAME = ?"); break;
    case K::Index: sql = QStringLiteral("select RDB$DESCRIPTION from RDB$INDICES where RDB$INDEX_NAME = ?"); break;
    case K::Column:
        sql = QStringLiteral("select RDB$DESCRIPTION from RDB$RELATION_FIELDS where RDB$RELATION_NAME = ? and "
                             "RDB$FIELD_NAME = ?");
        parameters = {key.table, key.name};
        break;
    // Kinds not listed, Constraint among them, read as absent without a question to the server.
    default: return StoredDefinition{};
    }
    DefinitionReader reader(session);
    return reader.result(reader.rows(sql, parameters));
}

} // namespace

QStringList StoredFirstRow(const StoredDefinition& stored)
{
    if (!stored.exists)
        return {};
    // Undoes the joins from the outside in: the first read, its first row, then the values. Empty
    // values are kept by split, so the six columns of an index give six entries and positions can
    // be relied on.
    QStringList values = stored.text.section(QChar(0x1D), 0, 0).section(RowSeparator, 0, 0).split(ValueSeparator);
    // The comparison takes the whole value, so a mark inside a longer text is left alone.
    for (QString& value : values)
        if (value == QString(NullMark))
            value = QString();
    return values;
}

// Takes in the same four fields that operator== compares, so equal keys hash alike; a field added
// to the key may be left out here, but not hashed without being compared.
size_t qHash(const DefinitionKey& key, size_t seed)
{
    return qHashMulti(seed, int(key.kind), key.name, key.table, int(key.part));
}

// Gives the form readGenerator ends with, so the two can be compared: 42 becomes exists true with
// the text "42".
StoredDefinition GeneratorDefinition(qint64 value)
{
    return {.exists = true, .text = QString::number(value)};
}

// The part is looked at before the kind, because Table and Role have a description but no case in
// the switch below.
std::optional<StoredDefinition> ReadStoredDefinition(CatalogueSession& session, const DefinitionKey& key)
{
    if (key.part == DefinitionPart::Description)
        return readDescription(session, key);
    if (key.part == DefinitionPart::ColumnOrder)
        return key.kind == ObjectKind::Table ? readColumnOrder(session, key.name) : StoredDefinition{};
    using K = ObjectKind;
    switch (key.kind) {
    case K::Procedure: return readProcedure(session, key.name);
    case K::ExternalFunction:
    case K::PsqlFunction: return readFunction(session, key.name);
    case K::Trigger: return readTrigger(session, key.name);
    case K::View: return readView(session, key.name);
    case K::Exception: return readException(session, key.name);
    case K::Domain: return readDomain(session, key.name);
    case K::Column: return readColumn(session, key.table, key.name);
    case K::Constraint: return readConstraint(session, key.table, key.name);
    case K::Index: return readIndex(session, key.name);
    case K::Generator: return readGenerator(session, key.name);
    // A Table key with the part Whole ends here and reads as absent even while the table stands;
    // TableKey gives the key to use for that question.
    default: return StoredDefinition{};
    }
}

DefinitionKey TableKey(const QString& table)
{
    return {.kind = ObjectKind::Table, .name = table, .table = {}, .part = DefinitionPart::ColumnOrder};
}

QString DefinitionLabel(const DefinitionKey& key)
{
    // Just the kind is lowered, not the name, which may be case-sensitive. The function kinds then
    // get fixed wordings, in which PSQL keeps its capitals.
    QString object = objectKindName(key.kind).toLower() + u' ' + key.name;
    if (key.kind == ObjectKind::PsqlFunction)
        object = QStringLiteral("PSQL function ") + key.name;
    else if (key.kind == ObjectKind::ExternalFunction)
        object = QStringLiteral("external function ") + key.name;
    if (!key.table.isEmpty())
        object += QStringLiteral(" of table ") + key.table;
    if (key.part == DefinitionPart::ColumnOrder)
        return QStringLiteral("the order of the columns of ") + object;
    // The test on the part leaves a generator's description to the last line: Whole gives "the
    // value of generator G", Description "the description of generator G".
    if (key.kind == ObjectKind::Generator && key.part == DefinitionPart::Whole)
        return QStringLiteral("the value of ") + object;
    return key.part == DefinitionPart::Description ? QStringLiteral("the description of ") + object : object;
}

} // namespace model
