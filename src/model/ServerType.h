#pragma once
// The server's type codes of a stored column (RDB$FIELD_TYPE), by name. A code read from the
// catalogue converts with ServerType(code); codes without a name stay representable.
namespace model {

enum class ServerType : int {
    None = 0, // no type: a column on a domain, or nothing chosen yet
    SmallInt = 7,
    Integer = 8,
    Quad = 9,
    Float = 10,
    DFloat = 11,
    Date = 12,
    Time = 13,
    Char = 14,
    BigInt = 16,
    Boolean = 23,
    DecFloat16 = 24,
    DecFloat34 = 25,
    Int128 = 26,
    Double = 27,
    TimeWithTimeZone = 28,
    TimestampWithTimeZone = 29,
    Timestamp = 35,
    VarChar = 37,
    CString = 40,
    BlobId = 45,
    Blob = 261,
};

} // namespace model
