/*
 * Reads the tables, columns, indexes, relationships and rows of a Jet file through libmdb and
 * serves them as an AccessCatalog. OpenMdbCatalog checks the path, opens the handle and hands it
 * to MdbCatalog, which closes it when destroyed. Questions about one table go through readTable,
 * which reads the definition afresh and throws if that fails. openRows gives such a definition to
 * MdbRowReader, which binds a buffer to each column and turns fetched rows into variants. A reader
 * borrows the catalogue's handle and its page buffer, so it must not outlive the catalogue, and
 * should be finished before the catalogue is asked for anything else.
 */
#include "core/MdbCatalog.h"

#include "core/ConverterError.h"

#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <QtEndian>

#include <mdbtools.h>

#include <cmath>
#include <vector>

namespace converter {

// Most codes are the same in Jet and DAO and pass through. The two remapped ones must not: Jet's
// Decimal, returned unchanged as 16, would be taken for DAO's BigInt, the code that JetBigInt maps
// to here.
int DAOTypeOfJetType(int jetType)
{
    switch (jetType) {
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_DATETIME:
    case MDB_BINARY:
    case MDB_TEXT:
    case MDB_OLE:
    case MDB_MEMO:
    case MDB_REPID: return jetType;
    case MDB_NUMERIC: return 20;
    case JetBigInt: return 16; // "Large Number" of the newer file versions
    default: return 0;
    }
}

QDateTime DateOfJetDays(double value)
{
    // Access keeps dates from 1 January 100 to 31 December 9999; anything else is damage.
    constexpr double FirstDay = -657434.0;
    constexpr double LastDay = 2958465.0;
    // The bounds are open and one day wider because the fraction counts away from zero: -657434.75
    // is still 1 January 100, at 18:00, and 2958465.75 is still 31 December 9999. The finite test
    // comes first since a comparison with NaN is false and would let it through.
    if (!std::isfinite(value) || value <= FirstDay - 1.0 || value >= LastDay + 1.0)
        return {};
    // Truncation, not floor, keeps the day right for negative values: -0.5 has day 0 and 43200
    // seconds, so it gives 30 December 1899, 12:00, just as 0.5 does.
    const double days = std::trunc(value);
    const qint64 seconds = std::llround(std::fabs(value - days) * 86400.0);
    const QDate date = QDate(1899, 12, 30).addDays(qint64(days));
    // UTC has no daylight saving gaps, so the clock time comes out as stored. Seconds rounded up
    // to 86400 carry into the next day at midnight.
    return QDateTime(date, QTime(0, 0), Qt::UTC).addSecs(seconds);
}

// The size is tested before the number is read, so a short value gives null and no bytes past its
// end are touched. Float is widened to double, so both floating types reach the caller as one
// variant type.
QVariant JetValueOfBytes(int jetType, QByteArrayView raw)
{
    const auto* bytes = reinterpret_cast<const uchar*>(raw.data());
    switch (jetType) {
    case JetBigInt:
        return raw.size() == 8 ? QVariant(qFromLittleEndian<qint64>(bytes)) : QVariant();
    case MDB_FLOAT:
        return raw.size() == 4 ? QVariant(double(qFromLittleEndian<float>(bytes))) : QVariant();
    case MDB_DOUBLE:
        return raw.size() == 8 ? QVariant(qFromLittleEndian<double>(bytes)) : QVariant();
    case MDB_DATETIME: {
        const QDateTime date = raw.size() == 8 ? DateOfJetDays(qFromLittleEndian<double>(bytes)) : QDateTime();
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case MDB_BINARY:
        // Copies the bytes, since the view may point into a page buffer that the next read
        // overwrites.
        return QVariant(raw.toByteArray());
    default:
        return {};
    }
}

namespace {

// Memo text longer than this many UTF-8 bytes is cut by libmdb.
constexpr size_t BindSize = 256 * 1024;

// Lets unique_ptr free a libmdb definition. It isn't called for a null pointer, so readTable may
// wrap a failed read before testing it.
struct TableDeleter {
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};
using TablePointer = std::unique_ptr<MdbTableDef, TableDeleter>;

MdbColumn* ColumnAt(MdbTableDef* table, unsigned index)
{
    return static_cast<MdbColumn*>(g_ptr_array_index(table->columns, index));
}

QString Text(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

// Property values arrive as text in several spellings. A missing property is a null pointer, which
// Text turns into an empty string, so it counts as no.
bool IsYes(const char* text)
{
    const QString value = Text(text).trimmed().toLower();
    return value == QStringLiteral("yes") || value == QStringLiteral("true") || value == QStringLiteral("1")
           || value == QStringLiteral("-1");
}

class MdbRowReader : public AccessRowReader {
public:
    MdbRowReader(MdbHandle* handle, TablePointer table) : m_handle(handle), m_table(std::move(table))
    {
        // The limit set on the handle has to match the buffers below, which hold BindSize bytes
        // and a terminator.
        mdb_set_bind_size(m_handle, BindSize);
        // Makes libmdb write Yes/No values as digits; valueOf compares them with "1".
        mdb_set_boolean_fmt_numbers(m_handle);
        const unsigned count = m_table->num_cols;
        // libmdb keeps the raw addresses given to it below, so neither vector may be resized after
        // binding. Each column costs about 256 KB for the life of the reader.
        m_buffers.assign(count, std::vector<char>(BindSize + 1, 0));
        m_lengths.assign(count, 0);
        // libmdb numbers bound columns from 1, while the buffers count from 0.
        for (unsigned i = 0; i < count; ++i)
            mdb_bind_column(m_table.get(), int(i) + 1, m_buffers[i].data(), &m_lengths[i]);
        mdb_rewind_table(m_table.get());
    }

    // Fetching fills the bound buffers and sets each column's place in the page. Both hold for the
    // current row only, so the values are converted before returning.
    std::optional<QVariantList> next() override
    {
        if (!mdb_fetch_row(m_table.get()))
            return std::nullopt;
        QVariantList values;
        for (unsigned i = 0; i < m_table->num_cols; ++i)
            values << valueOf(ColumnAt(m_table.get(), i), m_buffers[i].data());
        return values;
    }

private:
    QVariant valueOf(MdbColumn* column, const char* bound)
    {
        // Must come before the length test: Jet keeps Yes/No in the row's null bits, not as bytes,
        // so the length says nothing about it. Such a column therefore gives true or false, never
        // null.
        if (column->col_type == MDB_BOOL)
            return QVariant(qstrcmp(bound, "1") == 0);
        if (column->cur_value_len <= 0)
            return {};
        switch (column->col_type) {
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT: return QVariant(QString::fromLatin1(bound).toLongLong());
        case JetBigInt:
        case MDB_FLOAT:
        case MDB_DOUBLE:
        case MDB_DATETIME:
        case MDB_BINARY: {
            // A value said to lie beyond the page is damage, not bytes to read.
            const qint64 start = column->cur_value_start;
            // The sum is made in 64 bits, so it can't overflow. With a buffer of 4096 bytes, 8
            // bytes from 4088 are accepted and 8 bytes from 4092 are refused, as they'd end at
            // 4100.
            if (start < 0 || start + column->cur_value_len > qint64(sizeof m_handle->pg_buf))
                return {};
            // These types are decoded from the stored bytes rather than from the bound text, so no
            // digits or seconds depend on how libmdb formats them.
            return JetValueOfBytes(column->col_type,
                                   QByteArrayView(m_handle->pg_buf + start, qsizetype(column->cur_value_len)));
        }
        // The object may span several pages, so it is read whole instead of through the bound
        // buffer. libmdb allocates the block and leaves it to the caller, hence the copy and the
        // free.
        case MDB_OLE: {
            size_t size = 0;
            void* data = mdb_ole_read_full(m_handle, column, &size);
            const QByteArray bytes(static_cast<const char*>(data), qsizetype(size));
            free(data);
            return QVariant(bytes);
        }
        // Money and Decimal also land here and stay text, which keeps their exact digits instead
        // of passing them through a double.
        default: return QVariant(QString::fromUtf8(bound));
        }
    }

    MdbHandle* m_handle;
    TablePointer m_table;
    std::vector<std::vector<char>> m_buffers;
    std::vector<int> m_lengths;
};

// Owns the libmdb handle. Copying is deleted because two copies would close the same handle twice.
class MdbCatalog : public AccessCatalog {
public:
    MdbCatalog(MdbHandle* handle, const QString& fileName) : m_handle(handle), m_fileName(fileName) {}
    ~MdbCatalog() override { mdb_close(m_handle); }
    MdbCatalog(const MdbCatalog&) = delete;
    MdbCatalog& operator=(const MdbCatalog&) = delete;

    QList<AccessTableEntry> tables() override
    {
        QList<AccessTableEntry> list;
        // System tables are listed too, with their flag set; hasTable relies on this to find
        // MSysRelationships.
        for (unsigned i = 0; m_handle->catalog && i < m_handle->catalog->len; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(m_handle->catalog, i));
            if (entry->object_type == MDB_TABLE)
                list.append({Text(entry->object_name), mdb_is_system_table(entry) != 0});
        }
        return list;
    }

    QList<AccessColumn> columns(const QString& name) override
    {
        TablePointer table = readTable(name);
        const bool jet3 = m_handle->f->jet_version == MDB_VER_JET3;
        QList<AccessColumn> list;
        for (unsigned i = 0; i < table->num_cols; ++i) {
            const MdbColumn* column = ColumnAt(table.get(), i);
            AccessColumn item;
            item.name = Text(column->name);
            // For example, a text column of 50 characters has a col_size of 100 in Jet 4, reported
            // as 50, while Jet 3 already holds 50.
            item.type = DAOTypeOfJetType(column->col_type);
            // Jet 4 and later store text as two bytes a character.
            item.size = column->col_type == MDB_TEXT && !jet3 ? column->col_size / 2 : column->col_size;
            if (column->col_type == MDB_NUMERIC) {
                item.precision = column->col_prec;
                item.scale = column->col_scale;
            }
            item.autoNumber = column->is_long_auto != 0;
            item.required = IsYes(mdb_col_get_prop(column, "Required"));
            item.description = Text(mdb_col_get_prop(column, "Description"));
            list << item;
        }
        return list;
    }

    QList<AccessIndexEntry> indexes(const QString& name) override
    {
        TablePointer table = readTable(name);
        QList<AccessIndexEntry> list;
        GPtrArray* indices = mdb_read_indices(table.get());
        for (unsigned i = 0; indices && i < indices->len; ++i) {
            const auto* index = static_cast<const MdbIndex*>(g_ptr_array_index(indices, i));
            // Entries of type 2 are left out of the result. Type 1 marks the primary key, which
            // counts as unique whatever its flags say.
            if (index->index_type == 2)
                continue;
            AccessIndexEntry item;
            item.name = Text(index->name);
            item.primary = index->index_type == 1;
            item.unique = item.primary || (index->flags & MDB_IDX_UNIQUE) != 0;
            QStringList parts;
            for (unsigned k = 0; k < index->num_keys && k < MDB_MAX_IDX_COLS; ++k) {
                // Key columns are numbered from 1. A number outside the table adds a sign with no
                // name, so the other columns keep their positions. Two valid keys give, for
                // example, "+Name;-Born".
                const int number = index->key_col_num[k];
                const QString column = number >= 1 && unsigned(number) <= table->num_cols
                                           ? Text(ColumnAt(table.get(), unsigned(number) - 1)->name)
                                           : QString();
                parts << (index->key_col_order[k] == MDB_DESC ? u'-' : u'+') + column;
            }
            item.fields = parts.join(u';');
            list << item;
        }
        return list;
    }

    QString tableDescription(const QString& name) override
    {
        return Text(mdb_table_get_prop(readTable(name).get(), "Description"));
    }

    QList<AccessRelationRow> relationships() override
    {
        QList<AccessRelationRow> rows;
        // Without this test a file that lacks the table would make readTable throw; here it just
        // has no relationships.
        if (!hasTable(QStringLiteral("MSysRelationships")))
            return rows;
        QHash<QString, int> positions;
        const QList<AccessColumn> columnList = columns(QStringLiteral("MSysRelationships"));
        // The reader yields values in the order columns() lists them, so a column's index here is
        // also its index in a row. Lower-case keys make the lookup independent of the stored
        // spelling.
        for (int i = 0; i < columnList.size(); ++i)
            positions.insert(columnList.at(i).name.toLower(), i);
        std::unique_ptr<AccessRowReader> reader = openRows(QStringLiteral("MSysRelationships"));
        while (const std::optional<QVariantList> values = reader->next()) {
            // An unknown column gives position -1, for which the list returns an invalid variant,
            // read below as an empty string or 0.
            const auto value = [&](const char* column) { return values->value(positions.value(QString::fromLatin1(column), -1)); };
            rows.append({value("szrelationship").toString(), value("szobject").toString(), value("szcolumn").toString(),
                         value("szreferencedobject").toString(), value("szreferencedcolumn").toString(),
                         value("icolumn").toInt(), value("grbit").toInt()});
        }
        return rows;
    }

    std::unique_ptr<AccessRowReader> openRows(const QString& name) override
    {
        // The reader takes over the definition, and with it its own row position, but the handle
        // still belongs to the catalogue.
        return std::make_unique<MdbRowReader>(m_handle, readTable(name));
    }

private:
    bool hasTable(const QString& name)
    {
        for (const AccessTableEntry& table : tables())
            if (table.name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    // The table's definition with its columns read.
    TablePointer readTable(const QString& name)
    {
        QByteArray utf8 = name.toUtf8();
        MdbCatalogEntry* entry = mdb_get_catalogentry_by_name(m_handle, utf8.data());
        // Queries, forms and other objects share the catalogue's names, so an entry that isn't a
        // table is treated like a missing one. Callers can rely on a non-null result.
        TablePointer table(entry && entry->object_type == MDB_TABLE ? mdb_read_table(entry) : nullptr);
        if (!table || !mdb_read_columns(table.get()))
            throw ConverterError(QStringLiteral("Could not read table %1 of %2").arg(name, m_fileName));
        return table;
    }

    MdbHandle* m_handle;
    QString m_fileName;
};

} // namespace

std::unique_ptr<AccessCatalog> OpenMdbCatalog(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        throw ConverterError(QStringLiteral("The Access database %1 does not exist").arg(fileName));
    if (!info.isFile() || !info.isReadable())
        throw ConverterError(QStringLiteral("The Access database %1 cannot be read").arg(fileName));
    MdbHandle* handle = mdb_open(QFile::encodeName(fileName).constData(), MDB_NOFLAGS);
    // From here the catalogue object closes the handle. If reading the catalogue fails, no object
    // exists yet, so the handle is closed below before throwing.
    if (handle && mdb_read_catalog(handle, MDB_TABLE))
        return std::make_unique<MdbCatalog>(handle, fileName);
    if (handle)
        mdb_close(handle);
    throw ConverterError(QStringLiteral("%1 is not an Access database").arg(fileName));
}

} // namespace converter
