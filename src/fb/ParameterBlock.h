#pragma once
// Builds the byte blocks that the client library takes as parameters: the database parameter
// block from "name=value" lines, the transaction parameter block from "isc_tpb_..." lines, and
// service requests. Unknown names are refused with an FbError, never passed on silently.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace fb {

class ParameterBlock {
public:
    ParameterBlock() = default;
    explicit ParameterBlock(char version) { m_bytes.append(version); }

    // Lines such as "user_name=SYSDBA", "password=...", "sql_role_name=R", "lc_ctype=UTF8"; the
    // names may carry the prefix "isc_dpb_" and any letter case.
    static ParameterBlock databaseParameters(const QStringList& lines);
    // Lines such as "read", "isc_tpb_concurrency", "nowait", "lock_timeout=5". Empty lines give
    // the library's default (write, concurrency, wait).
    static ParameterBlock transactionParameters(const QStringList& lines);

    ParameterBlock& addFlag(char code);
    // A value counted in one byte (database parameters, service attach parameters).
    ParameterBlock& addString(char code, const QByteArray& value);
    ParameterBlock& addString(char code, const QString& value) { return addString(code, value.toUtf8()); }
    // A 4-byte little-endian integer counted in one byte.
    ParameterBlock& addInteger(char code, qint32 value);
    // Service request items: value counted in two bytes, or a bare 4-byte integer.
    ParameterBlock& addServiceString(char code, const QString& value);
    ParameterBlock& addServiceInteger(char code, quint32 value);
    // A bare 8-byte little-endian integer (64-bit transaction numbers).
    ParameterBlock& addServiceInteger64(char code, quint64 value);

    const QByteArray& bytes() const { return m_bytes; }
    const char* data() const { return m_bytes.constData(); }
    short size() const { return static_cast<short>(m_bytes.size()); }
    bool isEmpty() const { return m_bytes.isEmpty(); }

private:
    QByteArray m_bytes;
};

} // namespace fb
