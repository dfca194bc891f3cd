#pragma once
// Reads the whole text of a Firebird 3 stored procedure, trigger, PSQL function or EXECUTE
// BLOCK (or a bare body that starts with DECLARE or BEGIN) and gives the parameters and local
// variables, the body's statements as a flat depth-first list with the SQL part of each one
// ready for client-side evaluation, the tables each statement names, and the header of a
// trigger; or the first error with its place. Plain data out; no state is kept between calls,
// so parses may run on several threads at once.
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace model {

// Type codes of a variable. The first eight are the classic ones; a domain or a TYPE OF
// declaration whose type the text does not tell is Domain.
enum PsqlType : int {
    PsqlDomain = 0,
    PsqlSmallInt = 1,
    PsqlInteger = 2,
    PsqlFloat = 3,
    PsqlDouble = 4,
    PsqlChar = 5,
    PsqlVarChar = 6,
    PsqlDate = 7,
    PsqlBlob = 8,
    PsqlTime = 9,
    PsqlTimestamp = 10,
    PsqlBigInt = 11,
    PsqlBoolean = 12,
};

enum class PsqlScope : int { Variable = 0, Input = 1, Output = 2 };

struct PsqlVariable {
    QString name;       // upper-cased unless quoted; NEW.X and OLD.X for trigger context columns
    int type = PsqlDomain;
    int scale = 0;      // digits after the point of NUMERIC and DECIMAL
    int precision = 0;  // NUMERIC and DECIMAL precision, 0 otherwise
    int length = 0;     // CHAR and VARCHAR length; BLOB segment size (80 unless given)
    int subType = 0;    // BLOB sub-type number
    QString subTypeName; // BLOB sub-type given by name
    QString charSet;
    PsqlScope scope = PsqlScope::Variable;
    QString declaredType; // the type as written, ready for CAST(? AS ...); empty for context columns
};

enum PsqlKind : int {
    PsqlAssignment = 1,
    PsqlHandledBlock = 2, // BEGIN ... END with WHEN handlers
    PsqlDelete = 3,
    PsqlException = 4,
    PsqlExecuteProcedure = 5,
    PsqlExit = 6,
    PsqlForSelect = 7,
    PsqlPostEvent = 8,
    PsqlIf = 9,
    PsqlInsert = 10,
    PsqlSelectInto = 11,
    PsqlSuspend = 12,
    PsqlUpdate = 13,
    PsqlWhile = 14,
    PsqlLeave = 15,    // LEAVE and BREAK
    PsqlContinue = 16,
    PsqlMerge = 17,
    PsqlUpdateOrInsert = 18,
    PsqlReturn = 19,   // RETURN of a PSQL function
    PsqlOther = 20,    // what the client cannot step: see PsqlStatement::unsupported
};

struct PsqlStatement {
    int kind = PsqlOther;
    int start = 0;  // offset of the first character in the text
    int length = 0; // up to the end of the last token, terminator included
    int parent = -1; // indices into PsqlParseResult::statements; -1 for none
    int next = -1;
    int firstBranch = -1;  // loop body, THEN part, first statement of a handled block
    int secondBranch = -1; // ELSE part
    QList<int> handlers;   // first statements of the WHEN handlers of a handled block
    int target = -1;       // the loop a LEAVE, BREAK or CONTINUE ends or repeats
    QString label;         // of a labelled loop
    // The SQL part with every variable reference replaced by "?": the expression of an
    // assignment or RETURN, the condition of IF and WHILE, the whole statement otherwise
    // (without INTO, RETURNING_VALUES and their targets); the event of POST_EVENT; the
    // message expression of EXCEPTION (empty when it raises the exception's own message), or
    // the list of its USING values, without their parentheses.
    QString sql;
    QString raised;      // the exception an EXCEPTION statement raises
    int raisedValues = 0; // how many values its USING list holds; 0 without USING
    QList<int> placeholders; // offset of each "?" of a reference in sql, in order
    QList<int> inputs;       // the variable of each placeholder
    QList<int> outputs;      // INTO, RETURNING_VALUES and assignment targets
    QStringList tables;      // named tables in the order met, each once
    QString unsupported;     // a construct a client-side step cannot run, e.g. "EXECUTE STATEMENT"
};

struct PsqlParseResult {
    QString name;
    QString triggerTable; // empty for everything but CREATE TRIGGER ... FOR table
    bool triggerActive = true;
    int triggerType = 0; // 1 BEFORE INSERT ... 6 AFTER DELETE; the first event of a multi-event trigger
    int triggerPosition = 0;
    bool isTrigger = false;
    int dialect = 3;
    std::vector<PsqlVariable> variables;
    std::vector<PsqlStatement> statements; // depth first
    int first = -1; // first statement of the body
    QString error;  // empty on success
    int errorOffset = 0;
    int errorLength = 0;

    bool ok() const { return error.isEmpty(); }
    int variableIndex(const QString& name) const;
};

// An empty text gives an empty result without error.
PsqlParseResult ParsePsql(const QString& text, int dialect);

} // namespace model
