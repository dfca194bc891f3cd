#pragma once
// A value bound to a statement parameter. The server converts it to the parameter's declared
// type, so exact kinds (integers, Numeric, dates, times to 1/10000 s) are sent as they are and
// never pass through text or floating point on the way.
#include "fb/Numeric.h"
#include "fb/Timestamp.h"

#include <ibase.h>

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <variant>

namespace fb {

class ParameterValue {
public:
    struct BlobId {
        ISC_QUAD id;
    };
    using Storage = std::variant<std::monostate, qint64, Numeric, double, bool, QString, QByteArray, QDate,
                                 TimeOfDay, Timestamp, BlobId>;

    ParameterValue() = default; // NULL
    ParameterValue(std::nullptr_t) {}
    ParameterValue(int value) : m_value(qint64(value)) {}
    ParameterValue(qint64 value) : m_value(value) {}
    ParameterValue(double value) : m_value(value) {}
    ParameterValue(bool value) : m_value(value) {}
    ParameterValue(const QString& value) : m_value(value) {}
    ParameterValue(const char* value) : m_value(QString::fromUtf8(value)) {}
    // Bytes go to the server untranslated (OCTETS text, binary BLOB).
    ParameterValue(const QByteArray& value) : m_value(value) {}
    ParameterValue(Numeric value) : m_value(value) {}
    ParameterValue(const QDate& value) : m_value(value) {}
    ParameterValue(TimeOfDay value) : m_value(value) {}
    ParameterValue(const Timestamp& value) : m_value(value) {}
    ParameterValue(const QDateTime& value) : m_value(Timestamp::fromQDateTime(value)) {}
    ParameterValue(const ISC_QUAD& blobId) : m_value(BlobId{blobId}) {}

    // The grid boundary: a null or invalid QVariant is NULL; a Numeric, TimeOfDay or Timestamp
    // held in the variant stays exact.
    static ParameterValue fromVariant(const QVariant& value);
    // The value in a QVariant of its own type (a BLOB id as its 8 bytes); invalid for NULL.
    QVariant toVariant() const;

    bool isNull() const { return std::holds_alternative<std::monostate>(m_value); }
    const Storage& storage() const { return m_value; }

private:
    Storage m_value;
};

} // namespace fb
