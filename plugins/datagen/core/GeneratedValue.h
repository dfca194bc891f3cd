#pragma once
// One value drawn for a parameter of the INSERT, in the kind the host sets it as.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <variant>

namespace datagen {

using GeneratedValue = std::variant<std::monostate, qint64, double, QDate, QTime, QDateTime, QString, bool>;

// The server's field type codes (RDB$FIELD_TYPE) that the rules know.
namespace FieldTypeCode {
inline constexpr int Smallint = 7;
inline constexpr int Integer = 8;
inline constexpr int Quad = 9;
inline constexpr int Float = 10;
inline constexpr int DFloat = 11;
inline constexpr int Date = 12;
inline constexpr int Time = 13;
inline constexpr int Char = 14;
inline constexpr int Int64 = 16;
inline constexpr int Boolean = 23;
inline constexpr int Double = 27;
inline constexpr int Timestamp = 35;
inline constexpr int Varchar = 37;
} // namespace FieldTypeCode

} // namespace datagen
