// Reading an ARRAY column of a Statement as text: "{1, 2, 3}", nested per dimension.
#include "fb/Attachment.h"
#include "fb/ClientLibrary.h"
#include "fb/FbError.h"
#include "fb/Numeric.h"
#include "fb/SqlDate.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <cstring>

namespace fb {

namespace {

// Turns one array column value into text with braces around each dimension. readArrayText looks up
// the element type and bounds, fetches the whole array into one flat buffer and passes it to
// dimensionText, which recurses through the dimensions and leaves each element to elementText. One
// cursor, shared by reference across the recursion, marks the next unread element. elementStride
// sizes the buffer as well as the cursor's steps, so the two must keep using the same rule.
template <typename T>
T load(const char* data)
{
    T value;
    std::memcpy(&value, data, sizeof(T));
    return value;
}

// A varying element has a two-byte length word before its text: a declared length of 10 takes 12
// bytes.
int elementStride(const ISC_ARRAY_DESC& desc)
{
    return desc.array_desc_dtype == blr_varying ? desc.array_desc_length + 2 : desc.array_desc_length;
}

QString elementText(const ISC_ARRAY_DESC& desc, const char* data, const TextCodec& codec)
{
    const int scale = desc.array_desc_scale;
    switch (desc.array_desc_dtype) {
    case blr_short: return Numeric{load<short>(data), scale}.toString();
    case blr_long: return Numeric{load<ISC_LONG>(data), scale}.toString();
    case blr_int64: return Numeric{load<ISC_INT64>(data), scale}.toString();
    case blr_float: return kito::ShortestFloatText(load<float>(data));
    case blr_double:
    case blr_d_float: return kito::ShortestDoubleText(load<double>(data));
    case blr_bool: return data[0] ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case blr_sql_date: return SqlDate::decodeDate(load<ISC_DATE>(data)).toString(Qt::ISODate);
    case blr_sql_time: return TimeOfDay{load<ISC_TIME>(data)}.toString();
    case blr_timestamp: {
        const auto stamp = load<ISC_TIMESTAMP>(data);
        return Timestamp{SqlDate::decodeDate(stamp.timestamp_date), TimeOfDay{stamp.timestamp_time}}.toString();
    }
    case blr_text: return codec.decode(data, desc.array_desc_length).trimmed();
    case blr_varying: {
        // The stored length is capped at the declared one, so decoding stays inside this element.
        const int length = std::min<int>(load<unsigned short>(data), desc.array_desc_length);
        return codec.decode(data + 2, length);
    }
    // The text ends at its zero byte, or at the declared length when there is none.
    case blr_cstring: return codec.decode(data, qsizetype(strnlen(data, desc.array_desc_length)));
    // An unknown type yields a placeholder instead of an error; the caller still steps over the
    // element, so the next ones stay aligned.
    default: return QStringLiteral("?");
    }
}

// Elements are stored with the last dimension varying fastest.
QString dimensionText(const ISC_ARRAY_DESC& desc, int dimension, const char*& cursor, const TextCodec& codec)
{
    const ISC_ARRAY_BOUND& bound = desc.array_desc_bounds[dimension];
    QStringList parts;
    // Both bounds are inclusive and the lower one need not be 1: bounds 0 to 2 give three
    // elements.
    for (int i = bound.array_bound_lower; i <= bound.array_bound_upper; ++i) {
        if (dimension + 1 < desc.array_desc_dimensions) {
            parts << dimensionText(desc, dimension + 1, cursor, codec);
        } else {
            parts << elementText(desc, cursor, codec);
            // Only the innermost dimension moves the cursor. For a 2 by 2 array holding 1, 2, 3, 4
            // the first inner call consumes 1 and 2, the second goes on at 3, and the result is
            // "{{1, 2}, {3, 4}}".
            cursor += elementStride(desc);
        }
    }
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

} // namespace

QString Statement::readArrayText(int column) const
{
    // The row holds only the array's id; the elements are fetched here, on the statement's own
    // transaction.
    if (!m_transaction || !m_transaction->isActive())
        throw FbError(QStringLiteral("An array can only be read while its transaction is active."));
    const XSQLVAR& var = m_output.variable(column);
    const ClientApi& api = ClientLibrary::api();
    // Copied by length, because the lookup call takes names ending in a zero byte, which
    // QByteArray adds.
    const QByteArray relation = QByteArray(var.relname, var.relname_length);
    const QByteArray field = QByteArray(var.sqlname, var.sqlname_length);
    ISC_ARRAY_DESC desc{};
    ISC_STATUS_ARRAY status;
    api.arrayLookupBounds(status, m_attachment->handle(), m_transaction->handle(), relation.constData(),
                          field.constData(), &desc);
    FbError::check(status);
    // Multiplies the extents of the dimensions: bounds 1 to 3 and 0 to 1 give 3 * 2 = 6 elements.
    qint64 elements = 1;
    for (int d = 0; d < desc.array_desc_dimensions; ++d)
        elements *= desc.array_desc_bounds[d].array_bound_upper - desc.array_desc_bounds[d].array_bound_lower + 1;
    QByteArray slice(elements * elementStride(desc), '\0');
    ISC_LONG length = ISC_LONG(slice.size());
    ISC_QUAD id;
    std::memcpy(&id, var.sqldata, sizeof id);
    api.arrayGetSlice(status, m_attachment->handle(), m_transaction->handle(), &id, &desc, slice.data(), &length);
    FbError::check(status);
    const char* cursor = slice.constData();
    return dimensionText(desc, 0, cursor, m_attachment->codec());
}

} // namespace fb
