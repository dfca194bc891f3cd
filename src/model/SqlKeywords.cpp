/*
 * Answers which SQL words play a given role, from a fixed table compiled in and from an optional
 * keyword file on disk. The table side is stateless: each call filters the groups by role and
 * builds a new sorted list. The file side keeps one result for the whole process behind a mutex:
 * the first request loads it, later ones get copies, and an explicit reread replaces it. The two
 * sides never mix here, so a caller that wants the file to override the table has to combine them
 * itself.
 */
#include "SqlKeywords.h"

#include "kito/DataFolder.h"

#include <QDebug>
#include <QFile>
#include <QMutex>

#include <algorithm>
#include <iterator>

namespace model {

namespace {

// One set of roles shared by many words. The words stand in a single string separated by blanks,
// so a string literal continued on the next line must end in a blank, or its last word fuses with
// the first of the next.
struct WordGroup {
    SqlWordRoles roles;
    const char* words;
};

// Short names keep the table readable; joined with | they give a SqlWordRoles. YEAR's group is 1 +
// 2 + 8 + 32 = 43, so a query for Reserved (1) finds it and one for Highlight (4) does not.
constexpr SqlWordRole Reserved = SqlWordRole::Reserved;
constexpr SqlWordRole Parser = SqlWordRole::Parser;
constexpr SqlWordRole Highlight = SqlWordRole::Highlight;
constexpr SqlWordRole Listed = SqlWordRole::Listed;
constexpr SqlWordRole InterBase = SqlWordRole::InterBase;
constexpr SqlWordRole EditorQuoted = SqlWordRole::EditorQuoted;

// Each word once, in the group of its roles.
const WordGroup Groups[] = {
    {Reserved | Parser | Highlight | Listed | InterBase,
     "ADD ALL ALTER AND ANY AS AVG BEGIN BETWEEN BLOB BY CAST CHAR CHARACTER CHECK COLLATE "
     "CONNECT CONSTRAINT COUNT CREATE CURRENT CURSOR DATE DECIMAL DECLARE DEFAULT DELETE DISTINCT "
     "DOUBLE DROP ELSE END EXECUTE EXISTS EXTERNAL FLOAT FOR FOREIGN FROM FUNCTION GRANT GROUP "
     "HAVING IN INDEX INSERT INTEGER INTO IS JOIN LEFT LIKE MAX MIN NOT NULL NUMERIC OF ON ONLY "
     "OR ORDER OUTER PLAN POSITION PRECISION PRIMARY PROCEDURE REFERENCES RETURNING_VALUES "
     "RETURNS REVOKE SELECT SET SMALLINT SOME SQLCODE SUM TABLE THEN TO TRIGGER UNION UNIQUE "
     "UPDATE UPPER USER VALUE VALUES VARCHAR VARIABLE VIEW WHEN WHERE WHILE WITH"},
    {Parser | Highlight | Listed | InterBase,
     "ACTIVE AFTER ASC BEFORE CASCADE CSTRING DATABASE DESC DO DOMAIN ENTRY_POINT EXCEPTION EXIT "
     "FILE GENERATOR GEN_ID IF KEY MODULE_NAME OPTION PAGE_SIZE PASSWORD RESTRICT SUSPEND"},
    {Reserved | Parser | Highlight | Listed,
     "TIME TIMESTAMP"},
    {Reserved | Parser | Listed | InterBase,
     "ADMIN AT CHARACTER_LENGTH CHAR_LENGTH CLOSE COLUMN COMMIT DEC DISCONNECT ESCAPE EXTRACT "
     "FETCH FILTER FULL GDSCODE GLOBAL INNER INT LONG MERGE NATIONAL NATURAL NCHAR NO "
     "OCTET_LENGTH OPEN PARAMETER POST_EVENT RDB$DB_KEY REAL RECORD_VERSION RELEASE RETURN RIGHT "
     "ROLLBACK TRIM USING VARYING"},
    {Highlight | Listed | InterBase,
     "PUBLIC WHENEVER"},
    {Parser | Listed | InterBase,
     "ACTION ASCENDING AUTO COLLATION COMMITTED COMPUTED CONDITIONAL CONTAINING CONTINUE "
     "DESCENDING DESCRIPTOR FREE_IT INACTIVE INPUT_TYPE ISOLATION LENGTH LEVEL MANUAL NAMES "
     "OUTPUT_TYPE OVERFLOW PAGE PAGES PRIVILEGES PROTECTED READ RESERV RESERVING RETAIN ROLE "
     "SCHEMA SEGMENT SHADOW SHARED SINGULAR SIZE SNAPSHOT SORT STABILITY STARTING STARTS "
     "STATEMENT STATISTICS SUB_TYPE TRANSACTION TYPE UNCOMMITTED WAIT WORK WRITE"},
    {Reserved | Parser | Highlight,
     "BOTH"},
    {Reserved | Parser | Listed,
     "CURRENT_DATE CURRENT_TIME CURRENT_TIMESTAMP DAY HOUR MINUTE MONTH SECOND"},
    {Reserved | Parser | Listed | EditorQuoted,
     "YEAR"},
    {Listed | InterBase,
     "AUTODDL BASED BASENAME BASE_NAME BLOBEDIT BUFFER CACHE CHECK_POINT_LEN CHECK_POINT_LENGTH "
     "COMPILETIME DB_KEY DEBUG DESCRIBE DISPLAY ECHO EDIT EVENT EXTERN FOUND GOTO "
     "GROUP_COMMIT_WAIT GROUP_COMMIT_WAIT_TIME HELP IMMEDIATE INDICATOR INIT INPUT ISQL "
     "LC_MESSAGES LC_TYPE LEV LOGFILE LOG_BUFFER_SIZE LOG_BUF_SIZE MAXIMUM MAXIMUM_SEGMENT "
     "MAX_SEGMENT MESSAGE MINIMUM NOAUTO NUM_LOG_BUFFERS NUM_LOG_BUFS OUTPUT PAGELENGTH PREPARE "
     "QUIT RAW_PARTITIONS RUNTIME SHELL SHOW SQLERROR SQLWARNING STATIC TERMINATOR TRANSLATE "
     "TRANSLATION VERSION"},
    {Parser | Listed,
     "WEEKDAY YEARDAY"},
    {Reserved | Parser,
     "BIGINT BIT_LENGTH BOOLEAN CASE CORR COVAR_POP COVAR_SAMP CROSS CURRENT_CONNECTION "
     "CURRENT_ROLE CURRENT_TRANSACTION CURRENT_USER DELETING DETERMINISTIC FALSE INSENSITIVE "
     "INSERTING LEADING LOCALTIME LOCALTIMESTAMP LOWER OFFSET OVER RDB$RECORD_VERSION RECREATE "
     "RECURSIVE REGR_AVGX REGR_AVGY REGR_COUNT REGR_INTERCEPT REGR_R2 REGR_SLOPE REGR_SXX "
     "REGR_SXY REGR_SYY ROW ROWS ROW_COUNT SAVEPOINT SCROLL SENSITIVE SIMILAR SQLSTATE START "
     "STDDEV_POP STDDEV_SAMP TRAILING TRUE UNKNOWN UPDATING VAR_POP VAR_SAMP"},
    {Highlight,
     "NEW OLD"},
    {InterBase,
     "SQL"},
    {Parser,
     "ABS ABSOLUTE ACCENT ACOS ACOSH ALWAYS ASCII_CHAR ASCII_VAL ASIN ASINH ATAN ATAN2 ATANH "
     "AUTONOMOUS BACKUP BIN_AND BIN_NOT BIN_OR BIN_SHL BIN_SHR BIN_XOR BLOCK BODY BREAK CALLER "
     "CEIL CEILING CHAR_TO_UUID COALESCE COMMENT COMMON COS COSH COT DATA DATEADD DATEDIFF DDL "
     "DECODE DECRYPT DENSE_RANK DIFFERENCE ENCRYPT ENGINE EXP FIRST FIRSTNAME FIRST_VALUE FLOOR "
     "GENERATED GEN_UUID GRANTED HASH IDENTITY IGNORE IIF INCREMENT LAG LAST LASTNAME LAST_VALUE "
     "LEAD LEAVE LIMBO LINGER LIST LN LOCK LOG LOG10 LPAD MAPPING MATCHED MATCHING MAXVALUE "
     "MIDDLENAME MILLISECOND MINVALUE MOD NAME NEXT NTH_VALUE NULLIF NULLS OS_NAME OVERLAY "
     "PACKAGE PAD PARTITION PI PLACING PLUGIN POWER PRESERVE PRIOR RAND RANK RDB$GET_CONTEXT "
     "RDB$SET_CONTEXT RELATIVE REPLACE REQUESTS RESTART RETURNING REVERSE ROUND ROW_NUMBER RPAD "
     "SCALAR_ARRAY SEQUENCE SERVERWIDE SIGN SIN SINH SKIP SOURCE SPACE SQRT SUBSTRING TAGS TAN "
     "TANH TEMPORARY TIMEOUT TRUNC TRUSTED TWO_PHASE UNDO USAGE UUID_TO_CHAR WEEK"},
};

} // namespace

// Nothing removes duplicates: a word entered in two groups that share the role would come back
// twice.
QStringList SqlWords(SqlWordRole role)
{
    QStringList result;
    for (const WordGroup& group : Groups)
        if (group.roles.testFlag(role))
            result += QString::fromLatin1(group.words).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The groups follow one another in table order, so their words interleave only after this
    // sort. It compares character codes, which puts "_" after the letters: CHARACTER comes before
    // CHAR_LENGTH.
    std::sort(result.begin(), result.end());
    return result;
}

// An empty file gives an empty list, which differs from the nullopt of an unreadable one. Words
// keep the file's order, letter case and duplicates.
std::optional<QStringList> ReadKeywordFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning().noquote() << "The keyword list" << path << "cannot be read:" << file.errorString();
        return std::nullopt;
    }
    QStringList words;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString word = QString::fromUtf8(line).trimmed();
        // Also drops the empty piece that split leaves after a final line feed.
        if (!word.isEmpty())
            words << word;
    }
    return words;
}

namespace {

// The mutex guards both other members. `read` is separate from `words` because a failed reading
// also counts as done: `words` is then empty and the file is not tried again on each request.
struct KeywordFile {
    QMutex mutex;
    bool read = false;
    std::optional<QStringList> words;
};

KeywordFile& keywordFile()
{
    // Built on the first call, which C++ makes safe when several threads arrive together.
    static KeywordFile file;
    return file;
}

std::optional<QStringList> readProgramKeywordFile()
{
    const QString path = kito::findDefaultFile(QStringLiteral("ib_keywords.lst"));
    // A file that isn't found is no error and logs nothing; only one that is found but can't be
    // opened warns.
    if (path.isEmpty())
        return std::nullopt;
    return ReadKeywordFile(path);
}

} // namespace

std::optional<QStringList> KeywordFileWords()
{
    KeywordFile& file = keywordFile();
    // Held during the reading too, so threads that ask at the same time wait for one reading
    // instead of each starting their own.
    QMutexLocker lock(&file.mutex);
    if (!file.read) {
        file.words = readProgramKeywordFile();
        file.read = true;
    }
    // The copy is made before the lock is released, so a later reread can't change the caller's
    // list.
    return file.words;
}

std::optional<QStringList> ReadKeywordFileAgain()
{
    KeywordFile& file = keywordFile();
    QMutexLocker lock(&file.mutex);
    // A failed reread discards the words kept so far.
    file.words = readProgramKeywordFile();
    file.read = true;
    return file.words;
}

} // namespace model
