/*
 * Turns numeric or letter type codes of the source formats into display names, and answers which
 * types carry a length or scale. The name lookups for DAO and ADO share one helper over constant
 * hash tables, while dBase letters go through a switch; a code without an entry ends in a
 * ConverterError, not an empty name. The length and scale tests are plain comparisons on codes,
 * and the target type list is rebuilt for each call.
 */
#include "core/TypeTables.h"

#include "core/ConverterError.h"

#include <QHash>

namespace converter {

namespace {

QString AccessTypeError(int code)
{
    return QStringLiteral("Undefined access data type (%1)").arg(code);
}

// The explicit search matters: QHash::value would give a null pointer for an unknown code, which
// would become an empty name instead of an error.
QString NameOf(const QHash<int, const char*>& table, int code)
{
    const auto found = table.constFind(code);
    if (found == table.cend())
        throw ConverterError(AccessTypeError(code));
    return QString::fromLatin1(*found);
}

} // namespace

QString DAOTypeName(int code)
{
    static const QHash<int, const char*> names = {
        {1, "Boolean"}, {2, "Byte"},       {3, "Integer"},     {4, "Long"},         {5, "Currency"},
        {6, "Single"},  {7, "Double"},     {8, "Date"},        {9, "Binary"},       {10, "Text"},
        {11, "Long binary"}, {12, "Memo"}, {15, "GUID"},       {16, "Big integer"}, {17, "Var binary"},
        {18, "Char"},   {19, "Numeric"},   {20, "Decimal"},    {21, "Float"},       {22, "Time"},
        {23, "TimeStamp"}};
    return NameOf(names, code);
}

// Letters match in upper case only, so 'c' throws although 'C' gives CHAR.
QString DBFTypeName(QChar letter)
{
    switch (letter.unicode()) {
    case u'B': return QStringLiteral("BLOB");
    case u'C': return QStringLiteral("CHAR");
    case u'D': return QStringLiteral("DATE");
    case u'F': return QStringLiteral("FLOAT");
    case u'L': return QStringLiteral("BOOLEAN");
    case u'M': return QStringLiteral("MEMO");
    case u'N': return QStringLiteral("NUMERIC");
    default: break;
    }
    throw ConverterError(QStringLiteral("Undefined data type %1").arg(letter));
}

// The -1 that marks a column without an ADO type has no entry and throws, so callers must test for
// it first.
QString ADOTypeName(int code)
{
    static const QHash<int, const char*> names = {
        {0, "Empty"},          {1, "Null"},           {2, "Short"},          {3, "Integer"},
        {4, "Float"},          {5, "Double"},         {6, "Currency"},       {7, "Date"},
        {8, "Binary string"},  {11, "Boolean"},       {14, "Decimal"},       {16, "Byte"},
        {17, "Unsigned byte"}, {18, "Unsigned short"}, {19, "Unsigned integer"}, {20, "Long"},
        {21, "Unsigned long"}, {72, "GUID"},          {128, "Bytes"},        {129, "Char"},
        {130, "Wide char"},    {131, "Numeric"},      {133, "DB Date"},      {134, "DB Time"},
        {135, "Date and Time"}};
    return NameOf(names, code);
}

bool AccessHasLength(int daoType)
{
    return daoType == 9 || daoType == 10 || daoType == 17 || daoType == 18 || daoType == 19 || daoType == 20;
}

// These types are a subset of those with a length.
bool AccessHasScale(int daoType) { return daoType == 19 || daoType == 20; }

bool IBHasLength(int ibType, int scale)
{
    if (ibType == 14 || ibType == 16 || ibType == 37 || ibType == 40)
        return true;
    // Codes 8 and 27 count only with a non-zero scale, of either sign: (8, 0) gives false, (8, 2)
    // true.
    return (ibType == 8 || ibType == 27) && scale != 0;
}

bool IBHasScale(int ibType, int scale)
{
    if (ibType == 16)
        return true;
    return (ibType == 8 || ibType == 27) && scale != 0;
}

// Assignment replaces whatever the list held. Dialect 1 leaves ten of the twelve entries; any
// other value keeps them all.
void FillIBTypeList(QList<IBTypeEntry>& list, int dialect)
{
    list = {{QStringLiteral("SMALLINT"), 7},  {QStringLiteral("INTEGER"), 8},
            {QStringLiteral("BIGINT"), 16},   {QStringLiteral("FLOAT"), 10},
            {QStringLiteral("DOUBLE PRECISION"), 27},
            {QStringLiteral("NUMERIC"), 0},   {QStringLiteral("DATE"), 12},
            {QStringLiteral("TIME"), 13},     {QStringLiteral("TIMESTAMP"), 35},
            {QStringLiteral("CHAR"), 14},     {QStringLiteral("VARCHAR"), 37},
            {QStringLiteral("BLOB"), 261}};
    if (dialect == 1)
        list.removeIf([](const IBTypeEntry& entry) { return entry.code == 16 || entry.code == 13; });
}

} // namespace converter
