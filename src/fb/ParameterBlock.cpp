/*
 * Turns text lines into the byte layout the client library expects. Each line is split into name
 * and value, the name is looked up in a fixed table, and the table's kind selects the add method
 * that encodes it. The add methods append to one byte array and return the block, so calls can be
 * chained and the bytes keep the order of the calls. Database and transaction blocks differ in how
 * they write a flag and in when the version byte is added.
 */
#include "fb/ParameterBlock.h"

#include "fb/FbError.h"

#include <ibase.h>

#include <QHash>

namespace fb {

namespace {

// The kind decides the encoding of a value, so a wrong kind in a table yields bytes of another
// layout, not an error here.
enum class ValueKind { Text, Integer, Flag };

struct ItemCode {
    char code;
    ValueKind kind;
};

// The keys are lower case and without the "isc_dpb_" prefix, because parseLine() brings names to
// that form before the lookup. The table is built on the first call and shared by later ones.
const QHash<QString, ItemCode>& databaseItems()
{
    static const QHash<QString, ItemCode> items = {
        {QStringLiteral("user_name"), {isc_dpb_user_name, ValueKind::Text}},
        {QStringLiteral("password"), {isc_dpb_password, ValueKind::Text}},
        {QStringLiteral("sql_role_name"), {isc_dpb_sql_role_name, ValueKind::Text}},
        {QStringLiteral("lc_ctype"), {isc_dpb_lc_ctype, ValueKind::Text}},
        {QStringLiteral("sql_dialect"), {isc_dpb_sql_dialect, ValueKind::Integer}},
        {QStringLiteral("num_buffers"), {isc_dpb_num_buffers, ValueKind::Integer}},
        {QStringLiteral("page_size"), {isc_dpb_page_size, ValueKind::Integer}},
        {QStringLiteral("force_write"), {isc_dpb_force_write, ValueKind::Integer}},
        {QStringLiteral("set_db_charset"), {isc_dpb_set_db_charset, ValueKind::Text}},
        {QStringLiteral("set_db_sql_dialect"), {isc_dpb_set_db_sql_dialect, ValueKind::Integer}},
        {QStringLiteral("no_garbage_collect"), {isc_dpb_no_garbage_collect, ValueKind::Flag}},
        {QStringLiteral("nolinger"), {isc_dpb_nolinger, ValueKind::Flag}},
        {QStringLiteral("no_db_triggers"), {isc_dpb_no_db_triggers, ValueKind::Integer}},
        {QStringLiteral("connect_timeout"), {isc_dpb_connect_timeout, ValueKind::Integer}},
        {QStringLiteral("process_name"), {isc_dpb_process_name, ValueKind::Text}},
        {QStringLiteral("config"), {isc_dpb_config, ValueKind::Text}},
    };
    return items;
}

const QHash<QString, ItemCode>& transactionItems()
{
    static const QHash<QString, ItemCode> items = {
        {QStringLiteral("consistency"), {isc_tpb_consistency, ValueKind::Flag}},
        {QStringLiteral("concurrency"), {isc_tpb_concurrency, ValueKind::Flag}},
        {QStringLiteral("shared"), {isc_tpb_shared, ValueKind::Flag}},
        {QStringLiteral("protected"), {isc_tpb_protected, ValueKind::Flag}},
        {QStringLiteral("exclusive"), {isc_tpb_exclusive, ValueKind::Flag}},
        {QStringLiteral("wait"), {isc_tpb_wait, ValueKind::Flag}},
        {QStringLiteral("nowait"), {isc_tpb_nowait, ValueKind::Flag}},
        {QStringLiteral("read"), {isc_tpb_read, ValueKind::Flag}},
        {QStringLiteral("write"), {isc_tpb_write, ValueKind::Flag}},
        {QStringLiteral("lock_read"), {isc_tpb_lock_read, ValueKind::Text}},
        {QStringLiteral("lock_write"), {isc_tpb_lock_write, ValueKind::Text}},
        {QStringLiteral("ignore_limbo"), {isc_tpb_ignore_limbo, ValueKind::Flag}},
        {QStringLiteral("read_committed"), {isc_tpb_read_committed, ValueKind::Flag}},
        {QStringLiteral("autocommit"), {isc_tpb_autocommit, ValueKind::Flag}},
        {QStringLiteral("rec_version"), {isc_tpb_rec_version, ValueKind::Flag}},
        {QStringLiteral("no_rec_version"), {isc_tpb_no_rec_version, ValueKind::Flag}},
        {QStringLiteral("restart_requests"), {isc_tpb_restart_requests, ValueKind::Flag}},
        {QStringLiteral("no_auto_undo"), {isc_tpb_no_auto_undo, ValueKind::Flag}},
        {QStringLiteral("lock_timeout"), {isc_tpb_lock_timeout, ValueKind::Integer}},
    };
    return items;
}

struct ParsedLine {
    QString name;
    QString value;
    bool hasValue = false;
};

// Only the first "=" splits the line, so "ISC_DPB_Password=a=b" gives the name "password" and the
// value "a=b". The name is put in lower case before the prefix is compared; otherwise an
// upper-case prefix would stay on and the lookup would fail.
ParsedLine parseLine(const QString& line, const QString& prefix)
{
    ParsedLine parsed;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    parsed.name = (equals < 0 ? line : line.left(equals)).trimmed().toLower();
    if (parsed.name.startsWith(prefix))
        parsed.name.remove(0, prefix.size());
    if (equals >= 0) {
        // Values are kept as written: a password may begin or end with a space.
        parsed.value = line.mid(equals + 1);
        parsed.hasValue = true;
    }
    return parsed;
}

// Spaces around the number are accepted here, unlike in text values. A line without "=" has an
// empty value, which is not a number and therefore throws.
qint32 integerValue(const ParsedLine& line)
{
    bool ok = false;
    const qint32 value = line.value.trimmed().toInt(&ok);
    if (!ok)
        throw FbError(QStringLiteral("The parameter %1 needs a number, not \"%2\".").arg(line.name, line.value));
    return value;
}

} // namespace

ParameterBlock ParameterBlock::databaseParameters(const QStringList& lines)
{
    ParameterBlock block(isc_dpb_version1);
    for (const QString& text : lines) {
        if (text.trimmed().isEmpty())
            continue;
        const ParsedLine line = parseLine(text, QStringLiteral("isc_dpb_"));
        const auto item = databaseItems().constFind(line.name);
        if (item == databaseItems().cend())
            throw FbError(QStringLiteral("Unknown connection parameter \"%1\".").arg(line.name));
        switch (item->kind) {
        case ValueKind::Text: block.addString(item->code, line.value); break;
        case ValueKind::Integer: block.addInteger(item->code, integerValue(line)); break;
        // Here a flag is written with a length of 1 and a zero byte. A bare code would make the
        // next item's code stand where this item's length is expected.
        case ValueKind::Flag: block.addString(item->code, QByteArray(1, '\0')); break;
        }
    }
    return block;
}

ParameterBlock ParameterBlock::transactionParameters(const QStringList& lines)
{
    ParameterBlock block;
    for (const QString& text : lines) {
        if (text.trimmed().isEmpty())
            continue;
        // The version byte is written before the first line that is not blank. A list with only
        // blank lines thus leaves the block empty, which stands for the default transaction;
        // adding the byte up front would break that.
        if (block.isEmpty())
            block.addFlag(isc_tpb_version3);
        const ParsedLine line = parseLine(text, QStringLiteral("isc_tpb_"));
        const auto item = transactionItems().constFind(line.name);
        if (item == transactionItems().cend())
            throw FbError(QStringLiteral("Unknown transaction parameter \"%1\".").arg(line.name));
        switch (item->kind) {
        case ValueKind::Text:
            // Table reservations: the table name follows, then how it is shared.
            block.addString(item->code, line.value.trimmed());
            break;
        case ValueKind::Integer: block.addInteger(item->code, integerValue(line)); break;
        // Unlike in a database block, a transaction flag is the bare code with no length behind
        // it.
        case ValueKind::Flag: block.addFlag(item->code); break;
        }
    }
    return block;
}

ParameterBlock& ParameterBlock::addFlag(char code)
{
    m_bytes.append(code);
    return *this;
}

ParameterBlock& ParameterBlock::addString(char code, const QByteArray& value)
{
    // The limit counts bytes, not characters, since the count must fit one byte: 128 characters of
    // two UTF-8 bytes each make 256 and are refused. The check comes before the first append, so a
    // refused value leaves the block unchanged.
    if (value.size() > 255)
        throw FbError(QStringLiteral("A connection parameter value is longer than 255 bytes."));
    m_bytes.append(code);
    m_bytes.append(static_cast<char>(value.size()));
    m_bytes.append(value);
    return *this;
}

ParameterBlock& ParameterBlock::addInteger(char code, qint32 value)
{
    m_bytes.append(code);
    m_bytes.append(char(4));
    // The lowest byte goes first: 300 is written as 4, then 2C 01 00 00. The cast to unsigned
    // keeps the bit pattern of a negative number, so -1 becomes four FF bytes.
    for (int shift = 0; shift < 32; shift += 8)
        m_bytes.append(static_cast<char>((static_cast<quint32>(value) >> shift) & 0xFF));
    return *this;
}

ParameterBlock& ParameterBlock::addServiceString(char code, const QString& value)
{
    const QByteArray bytes = value.toUtf8();
    // The two-byte count holds at most 65535; a text of 300 bytes gets the count bytes 2C 01. As
    // in addString(), the check precedes the first append.
    if (bytes.size() > 65535)
        throw FbError(QStringLiteral("A service parameter value is longer than 65535 bytes."));
    m_bytes.append(code);
    m_bytes.append(static_cast<char>(bytes.size() & 0xFF));
    m_bytes.append(static_cast<char>((bytes.size() >> 8) & 0xFF));
    m_bytes.append(bytes);
    return *this;
}

// No count is written, because the reader knows the width from the item code. Using addInteger()
// for such an item would put a stray 4 in front of the number.
ParameterBlock& ParameterBlock::addServiceInteger(char code, quint32 value)
{
    m_bytes.append(code);
    for (int shift = 0; shift < 32; shift += 8)
        m_bytes.append(static_cast<char>((value >> shift) & 0xFF));
    return *this;
}

ParameterBlock& ParameterBlock::addServiceInteger64(char code, quint64 value)
{
    // A number beyond 32 bits keeps its upper half: 4294967296 is written as 00 00 00 00 01 00 00
    // 00.
    m_bytes.append(code);
    for (int shift = 0; shift < 64; shift += 8)
        m_bytes.append(static_cast<char>((value >> shift) & 0xFF));
    return *this;
}

} // namespace fb
