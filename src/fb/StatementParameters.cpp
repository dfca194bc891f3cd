// Binding of parameter values into the input XSQLDA of a Statement.
#include "fb/Attachment.h"
#include "fb/Blob.h"
#include "fb/FbError.h"
#include "fb/SqlDate.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <cstring>

namespace fb {

namespace {

// Turns the stored parameter values into the input XSQLDA. bindInput sizes the data and null
// buffers, then encodeParameter handles each position: it picks the SQL type from the kind of
// value, writes the bytes into m_inputData and points the XSQLVAR at them and at the indicator in
// m_inputNull. The XSQLVARs hold plain pointers into both vectors, so neither may be resized, nor
// a buffer changed, until the server has read them.
template <typename T>
void store(QByteArray& buffer, const T& value)
{
    buffer.resize(sizeof(T));
    std::memcpy(buffer.data(), &value, sizeof(T));
}

bool isNumericType(int sqlType)
{
    return sqlType == SQL_SHORT || sqlType == SQL_LONG || sqlType == SQL_INT64 || sqlType == SQL_FLOAT
           || sqlType == SQL_DOUBLE || sqlType == SQL_D_FLOAT;
}

// The BLOB is written in the given transaction and closed before its id is handed out, so the id
// refers to complete contents.
ISC_QUAD storeBlob(Attachment& attachment, Transaction& transaction, const QByteArray& bytes)
{
    Blob blob = Blob::create(attachment, transaction);
    blob.write(bytes);
    blob.close();
    return blob.id();
}

} // namespace

void Statement::bindInput(Transaction& transaction)
{
    const int count = m_input.count();
    // Both vectors get their full size before the loop: growing them later would move elements
    // whose addresses earlier parameters already hold. The assign also clears indicators left at
    // -1 by a previous binding.
    m_inputData.resize(size_t(count));
    m_inputNull.assign(size_t(count), 0);
    for (int i = 0; i < count; ++i)
        encodeParameter(i, transaction);
}

void Statement::encodeParameter(int index, Transaction& transaction)
{
    XSQLVAR& var = m_input.variable(index);
    // Choices below rest on the described type, not on var.sqltype, which this method overwrites
    // with each binding.
    const ColumnInfo& described = m_input.column(index);
    QByteArray& data = m_inputData[size_t(index)];
    short& indicator = m_inputNull[size_t(index)];
    int type = described.sqlType;
    int scale = 0;
    const TextCodec codec = textCodecOf(described);

    // Each kind is sent as it is and the server converts it to the declared type, so values
    // keep their exactness; text and bytes going into a BLOB are written as a BLOB first.
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                // NULL keeps the declared type and scale. The buffer is zeroed and two bytes
                // longer than the declared length, which leaves room for a VARCHAR length word.
                indicator = -1;
                scale = described.scale;
                data.fill('\0', described.length + 2);
            } else if constexpr (std::is_same_v<T, qint64>) {
                type = SQL_INT64;
                store(data, value);
            } else if constexpr (std::is_same_v<T, Numeric>) {
                type = SQL_INT64;
                // The scale travels with the unscaled integer: 12.34 goes as 1234 with scale -2.
                scale = value.scale;
                store(data, value.value);
            } else if constexpr (std::is_same_v<T, double>) {
                type = SQL_DOUBLE;
                store(data, value);
            } else if constexpr (std::is_same_v<T, bool>) {
                // A numeric parameter gets 1 or 0 as an integer; any other type gets a real
                // BOOLEAN.
                if (isNumericType(described.sqlType)) {
                    type = SQL_INT64;
                    store(data, qint64(value ? 1 : 0));
                } else {
                    type = SQL_BOOLEAN;
                    store(data, static_cast<char>(value ? 1 : 0));
                }
            } else if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QByteArray>) {
                QByteArray bytes;
                if constexpr (std::is_same_v<T, QString>)
                    bytes = codec.encode(value);
                else
                    bytes = value;
                if (described.sqlType == SQL_BLOB) {
                    type = SQL_BLOB;
                    store(data, storeBlob(*m_attachment, transaction, bytes));
                } else {
                    // sqllen is a short, so 32767 is the longest size it can carry. Contents going
                    // into a BLOB took the branch above and are not bound by this. The message
                    // counts parameters from 1.
                    if (bytes.size() > 32767)
                        throw FbError(QStringLiteral("Parameter %1 is longer than 32767 bytes.").arg(index + 1));
                    // SQL_TEXT has no length word; its length goes in sqllen alone.
                    type = SQL_TEXT;
                    data = bytes;
                }
            } else if constexpr (std::is_same_v<T, QDate>) {
                type = SQL_TYPE_DATE;
                store(data, SqlDate::encodeDate(value));
            } else if constexpr (std::is_same_v<T, TimeOfDay>) {
                type = SQL_TYPE_TIME;
                store(data, ISC_TIME(value.fractions));
            } else if constexpr (std::is_same_v<T, Timestamp>) {
                type = SQL_TIMESTAMP;
                store(data, ISC_TIMESTAMP{SqlDate::encodeDate(value.date), ISC_TIME(value.time.fractions)});
            } else if constexpr (std::is_same_v<T, ParameterValue::BlobId>) {
                type = SQL_BLOB;
                store(data, value.id);
            }
        },
        m_values[size_t(index)].storage());

    // The low bit tells the server to look at the null indicator: SQL_INT64 is 580 and is sent as
    // 581.
    var.sqltype = static_cast<short>(type | 1);
    var.sqlscale = static_cast<short>(scale);
    // A text going to a column of another kind is plain text for the server to convert (the
    // subtype of a described number would name a character set).
    var.sqlsubtype = static_cast<short>(type == SQL_TEXT && !described.isText() ? 0 : described.subType);
    // Taken before the padding below, so an empty text is sent with length 0 although its buffer
    // then holds one byte.
    var.sqllen = static_cast<short>(indicator < 0 ? described.length : data.size());
    if (data.isEmpty())
        data.fill('\0', 1); // an empty text still needs an address
    // The address is taken after the last change to data, since resizing can move the bytes.
    var.sqldata = data.data();
    var.sqlind = &indicator;
}

} // namespace fb
