/*
 * Moves rows and parameter values between the XSQLDA structures of the older C interface and the
 * message buffers of the client library's object interface. describe takes the metadata of a
 * message, sizes one buffer for it and points the variables into that buffer, so that it must come
 * before gather. gather goes the other way: it copies what the variables point to into a second
 * message, whose metadata buildSentMetadata makes anew only when a value no longer fits an item of
 * the last one. The object owns one reference to each of the two metadata.
 */
#include "fb/SqlDescriptor.h"

#include "fb/ClientInterfaces.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

namespace fb {

namespace {

// Copies a name as the isc_ calls do: at most the 31 bytes an XSQLVAR holds, ended by a zero.
short copyName(char (&target)[32], const char* name)
{
    const size_t length = name ? std::min<size_t>(std::strlen(name), sizeof target - 1) : 0;
    std::memcpy(target, name, length);
    target[length] = '\0';
    return static_cast<short>(length);
}

// The bytes of a variable's value in a message: a VARCHAR's carry their length word.
unsigned valueBytes(const XSQLVAR& var)
{
    // The lowest bit of sqltype is the NULL flag, so it is masked off before the type is compared.
    // A VARCHAR of length 10 gives 12 bytes, a CHAR of length 10 gives 10.
    return unsigned(var.sqllen) + ((var.sqltype & ~1) == SQL_VARYING ? sizeof(short) : 0);
}

// Makes a call of an interface and throws what it reported: each call clears the status of the
// one before, so every call is checked at once.
template <typename Call>
auto checked(Status& status, Call&& call)
{
    // A void result cannot be kept in a variable while the status is checked, hence the two
    // branches. The result of a failed call is not returned, because check throws first.
    if constexpr (std::is_void_v<decltype(call())>) {
        call();
        status.check();
    } else {
        auto result = call();
        status.check();
        return result;
    }
}

} // namespace

// Even an empty descriptor has an XSQLDA, since count() reads its sqld without testing for null.
SqlDescriptor::SqlDescriptor()
{
    resize(0);
}

SqlDescriptor::~SqlDescriptor()
{
    releaseMetadata();
}

// A moved vector hands over its storage, so the sqldata and sqlind addresses in the moved XSQLDA
// still point into m_message. The source gets a fresh XSQLDA for no variables, which keeps its
// count() usable.
SqlDescriptor::SqlDescriptor(SqlDescriptor&& other) noexcept
    : m_memory(std::move(other.m_memory))
    , m_metadata(std::exchange(other.m_metadata, nullptr))
    , m_message(std::move(other.m_message))
    , m_columns(std::move(other.m_columns))
    , m_sentMetadata(std::exchange(other.m_sentMetadata, nullptr))
    , m_sentShapes(std::move(other.m_sentShapes))
    , m_sentOffsets(std::move(other.m_sentOffsets))
    , m_sentNullOffsets(std::move(other.m_sentNullOffsets))
    , m_sentMessage(std::move(other.m_sentMessage))
{
    other.resize(0);
}

SqlDescriptor& SqlDescriptor::operator=(SqlDescriptor&& other) noexcept
{
    if (this != &other) {
        // The references held so far are given back before the pointers to them are overwritten.
        releaseMetadata();
        m_memory = std::move(other.m_memory);
        m_metadata = std::exchange(other.m_metadata, nullptr);
        m_message = std::move(other.m_message);
        m_columns = std::move(other.m_columns);
        m_sentMetadata = std::exchange(other.m_sentMetadata, nullptr);
        m_sentShapes = std::move(other.m_sentShapes);
        m_sentOffsets = std::move(other.m_sentOffsets);
        m_sentNullOffsets = std::move(other.m_sentNullOffsets);
        m_sentMessage = std::move(other.m_sentMessage);
        other.resize(0);
    }
    return *this;
}

void SqlDescriptor::releaseMetadata() noexcept
{
    releaseInterface(m_metadata);
    releaseInterface(m_sentMetadata);
    // Without the shapes, buildSentMetadata cannot take the item sizes of the previous statement
    // for those of the next one.
    m_sentShapes.clear();
}

void SqlDescriptor::resize(int count)
{
    // An XSQLDA has room for one variable built in, so the size is never computed for fewer than
    // one, while sqln and sqld still get the true count of 0.
    const size_t size = XSQLDA_LENGTH(count < 1 ? 1 : count);
    m_memory = std::make_unique<char[]>(size);
    std::memset(m_memory.get(), 0, size);
    get()->version = SQLDA_VERSION1;
    get()->sqln = static_cast<short>(count);
    get()->sqld = static_cast<short>(count);
    m_columns.clear();
}

void SqlDescriptor::describe(Firebird::IMessageMetadata* metadata, Status& status)
{
    releaseMetadata();
    // Stored before the first call that can throw, so that the destructor releases the reference
    // even if the description fails halfway.
    m_metadata = metadata;
    m_message.clear();
    const unsigned count = metadata ? checked(status, [&] { return metadata->getCount(status.get()); }) : 0;
    resize(int(count));
    if (count == 0)
        return;
    const unsigned length = checked(status, [&] { return metadata->getMessageLength(status.get()); });
    // Whole 8-byte words, rounded up: a message of 20 bytes takes 20 / 8 + 1 = 3 words, or 24
    // bytes. The buffer must have its final size before the loop, which stores addresses inside
    // it.
    m_message.assign(length / sizeof(qint64) + 1, 0);
    char* const message = reinterpret_cast<char*>(m_message.data());
    Firebird::CheckStatusWrapper* const wrapper = status.get();
    const auto read = [&](auto call) { return checked(status, call); };
    for (unsigned i = 0; i < count; ++i) {
        XSQLVAR& var = variable(int(i));
        // The type is kept apart from its NULL flag for the comparisons below; sqltype joins the
        // two again, so a nullable VARCHAR (448) is stored as 449.
        const unsigned type = read([&] { return metadata->getType(wrapper, i); }) & ~1u;
        const bool nullable = read([&] { return metadata->isNullable(wrapper, i); });
        var.sqltype = static_cast<short>(type | (nullable ? 1 : 0));
        var.sqlsubtype = static_cast<short>(read([&] { return metadata->getSubType(wrapper, i); }));
        var.sqllen = static_cast<short>(read([&] { return metadata->getLength(wrapper, i); }));
        var.sqlscale = static_cast<short>(read([&] { return metadata->getScale(wrapper, i); }));
        // The character set goes where the isc_ calls put it: a text's subtype, a BLOB's scale.
        const unsigned charset = read([&] { return metadata->getCharSet(wrapper, i); });
        if (type == SQL_TEXT || type == SQL_VARYING)
            var.sqlsubtype = static_cast<short>(charset);
        else if (type == SQL_BLOB)
            var.sqlscale = static_cast<short>(charset);
        var.sqlname_length = copyName(var.sqlname, read([&] { return metadata->getField(wrapper, i); }));
        var.relname_length = copyName(var.relname, read([&] { return metadata->getRelation(wrapper, i); }));
        var.ownname_length = copyName(var.ownname, read([&] { return metadata->getOwner(wrapper, i); }));
        var.aliasname_length = copyName(var.aliasname, read([&] { return metadata->getAlias(wrapper, i); }));
        // Offsets count from the start of the message, so value and indicator are found by adding
        // them to the buffer's address.
        var.sqldata = message + read([&] { return metadata->getOffset(wrapper, i); });
        var.sqlind = reinterpret_cast<short*>(message + read([&] { return metadata->getNullOffset(wrapper, i); }));
    }
    // Runs after the loop because it copies from the finished variables.
    readColumns();
}

// Keeps a copy of the description apart from the variables: the type and length of a parameter's
// variable may later be set to those of its value, and buildSentMetadata still needs the described
// length.
void SqlDescriptor::readColumns()
{
    m_columns.clear();
    for (int i = 0; i < count(); ++i) {
        const XSQLVAR& var = variable(i);
        ColumnInfo column;
        column.name = QString::fromUtf8(var.sqlname, var.sqlname_length);
        column.alias = QString::fromUtf8(var.aliasname, var.aliasname_length);
        column.relation = QString::fromUtf8(var.relname, var.relname_length);
        column.sqlType = var.sqltype & ~1;
        column.subType = var.sqlsubtype;
        column.scale = var.sqlscale;
        column.length = var.sqllen;
        column.nullable = var.sqltype & 1;
        m_columns << column;
    }
}

namespace {

// The longest VARCHAR a message holds, as the server sets it.
constexpr int MaxVarying = 32765;

bool valueIsNull(const XSQLVAR& var)
{
    // The indicator counts only where the type has the NULL flag; without the flag the variable is
    // not NULL and sqlind is not followed.
    return (var.sqltype & 1) && *var.sqlind < 0;
}

// A text that goes as a VARCHAR item.
bool sentAsVarying(const XSQLVAR& var)
{
    // A longer CHAR does not fit a VARCHAR item and goes as the CHAR it is.
    return (var.sqltype & ~1) == SQL_TEXT && var.sqllen <= MaxVarying;
}

} // namespace

// Every item is made nullable, whatever the variable says, so that a NULL in a later row needs no
// new metadata. The length of a text is that of its present value.
SqlDescriptor::Shape SqlDescriptor::itemOf(const XSQLVAR& var)
{
    if (sentAsVarying(var))
        return {short(SQL_VARYING | 1), var.sqlsubtype, var.sqllen, var.sqlscale};
    return {short(var.sqltype | 1), var.sqlsubtype, var.sqllen, var.sqlscale};
}

bool SqlDescriptor::holds(const Shape& sent, const XSQLVAR& var)
{
    // A NULL's value is not read.
    if (valueIsNull(var))
        return true;
    const Shape item = itemOf(var);
    if (sentAsVarying(var))
        return sent.type == item.type && sent.subType == item.subType && sent.scale == item.scale
               && sent.length >= item.length;
    // Values other than such texts are copied by their own length, so all four fields must agree.
    // A text only needs room: an item of 32 bytes holds one of 20 but not one of 40.
    return sent == item;
}

SqlDescriptor::Message SqlDescriptor::gather(Status& status)
{
    const int n = count();
    if (n == 0 || !m_metadata)
        return {};
    // One variable that does not fit is enough to rebuild the metadata for all; when all fit, only
    // the values are copied again.
    bool fits = m_sentMetadata && m_sentShapes.size() == size_t(n);
    for (int i = 0; fits && i < n; ++i)
        fits = holds(m_sentShapes[size_t(i)], variable(i));
    if (!fits)
        buildSentMetadata(status);
    char* const message = reinterpret_cast<char*>(m_sentMessage.data());
    for (int i = 0; i < n; ++i) {
        const XSQLVAR& var = variable(i);
        const short indicator = valueIsNull(var) ? -1 : 0;
        // Written for values as well as NULLs, as the buffer still holds the indicators of the
        // previous row.
        std::memcpy(message + m_sentNullOffsets[size_t(i)], &indicator, sizeof indicator);
        if (indicator != 0)
            continue;
        char* const item = message + m_sentOffsets[size_t(i)];
        if (sentAsVarying(var)) {
            // The length word tells how much of the item is valid: "abc" in an item of 32 bytes is
            // stored as 3 and three bytes, and whatever the previous row left behind them is not
            // part of the value.
            const short length = var.sqllen;
            std::memcpy(item, &length, sizeof length);
            std::memcpy(item + sizeof length, var.sqldata, size_t(length));
        } else {
            std::memcpy(item, var.sqldata, valueBytes(var));
        }
    }
    return {m_sentMetadata, message};
}

void SqlDescriptor::buildSentMetadata(Status& status)
{
    // The items: a NULL keeps the item it had, a text's VARCHAR the room it had (and at least
    // the described length, rounded up), so that the next rows fit them too.
    const int n = count();
    // False for the first message after a description; a NULL then gets an item made from its
    // variable, as there is none to keep.
    const bool hadItems = m_sentShapes.size() == size_t(n);
    std::vector<Shape> shapes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const XSQLVAR& var = variable(i);
        Shape& shape = shapes[size_t(i)];
        const Shape* before = hadItems ? &m_sentShapes[size_t(i)] : nullptr;
        if (before && valueIsNull(var)) {
            shape = *before;
            continue;
        }
        shape = itemOf(var);
        if (sentAsVarying(var)) {
            // The described length, unless a long column would make every message large.
            const ColumnInfo& described = m_columns[i];
            // A column of 40 bytes gives a 5-byte text the room of 40, rounded up to 64. If a text
            // of 70 follows, the room becomes 96. For a column described with 8000 bytes the
            // description is ignored, and a 10-byte text gets 32.
            int room = std::max<int>(shape.length, described.isText() && described.length <= 4096 ? described.length : 0);
            if (before && before->type == shape.type && before->subType == shape.subType && before->scale == shape.scale)
                room = std::max<int>(room, before->length);
            // Rounding can pass the limit, as 32760 would become 32768, so the result is held to
            // MaxVarying.
            shape.length = static_cast<short>(std::max<int>(shape.length, std::min(MaxVarying, (room + 31) / 32 * 32)));
        }
    }
    releaseInterface(m_sentMetadata);
    // Emptied before the calls that can throw: if one does, the next gather finds a count that
    // differs and builds again.
    m_sentShapes.clear();
    // The builder starts from the described metadata and so already has an item for each variable;
    // the loop only overwrites their properties.
    Firebird::IMetadataBuilder* builder = checked(status, [&] { return m_metadata->getBuilder(status.get()); });
    try {
        Firebird::CheckStatusWrapper* const wrapper = status.get();
        for (int i = 0; i < n; ++i) {
            // The message item of a variable, by the rules of the isc_ calls: a text's character
            // set is its subtype, a BLOB's its scale.
            const Shape& shape = shapes[size_t(i)];
            const int type = shape.type & ~1;
            const bool text = type == SQL_TEXT || type == SQL_VARYING;
            const bool blob = type == SQL_BLOB;
            const auto index = unsigned(i);
            checked(status, [&] { builder->setType(wrapper, index, unsigned(type | 1)); });
            checked(status, [&] { builder->setSubType(wrapper, index, text ? 0 : shape.subType); });
            checked(status, [&] { builder->setLength(wrapper, index, unsigned(shape.length)); });
            checked(status, [&] { builder->setCharSet(wrapper, index, unsigned(text ? shape.subType : blob ? shape.scale : 0)); });
            checked(status, [&] { builder->setScale(wrapper, index, blob ? 0 : shape.scale); });
        }
        m_sentMetadata = checked(status, [&] { return builder->getMetadata(wrapper); });
    } catch (...) {
        // Nothing else owns the builder, so the failing path has to release it as the normal one
        // does.
        builder->release();
        throw;
    }
    builder->release();
    Firebird::CheckStatusWrapper* const wrapper = status.get();
    const unsigned length = checked(status, [&] { return m_sentMetadata->getMessageLength(wrapper); });
    // The library lays out the new message, so the offsets are asked for once here and kept for
    // the rows that follow.
    m_sentOffsets.resize(size_t(n));
    m_sentNullOffsets.resize(size_t(n));
    for (unsigned i = 0; i < unsigned(n); ++i) {
        m_sentOffsets[i] = checked(status, [&] { return m_sentMetadata->getOffset(wrapper, i); });
        m_sentNullOffsets[i] = checked(status, [&] { return m_sentMetadata->getNullOffset(wrapper, i); });
    }
    m_sentMessage.assign(length / sizeof(qint64) + 1, 0);
    // Stored last, as gather takes shapes of the right count to mean that metadata, offsets and
    // buffer are complete.
    m_sentShapes = std::move(shapes);
}

} // namespace fb
