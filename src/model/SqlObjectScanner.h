#pragma once
// Finds the tables, views and procedures an SQL text uses (a view, procedure or trigger body,
// or a script), for automatic grants. A fast keyword scan over TLex, not a parser: words in
// comments and strings never count, and only a FROM at the nesting depth of its SELECT opens
// a FROM list, so EXTRACT(... FROM x) and sub-selects name no false object.
#include "TLex.h"
#include "TSQLObjects.h"

#include <QSet>
#include <optional>
#include <vector>

namespace model {

class SqlObjectScanner {
public:
    explicit SqlObjectScanner(const QString& sqlText);

    TSQLObjects run();

private:
    enum class FromState { AwaitFrom, ExpectName, AfterName };
    struct SelectFrame {
        int depth;
        FromState state;
    };
    struct Token {
        TLexTokenKind kind = TLexTokenKind::End;
        QString word; // upper-cased
        QString name; // as an object name
    };

    Token next();
    const Token& peek();
    bool nextIsKeyword(const char* keyword);
    std::optional<QString> nameAfter(const char* keyword);
    static bool isName(const Token& token);
    static bool isKeyword(const Token& token, const char* keyword);

    SelectFrame* currentFrame();
    void handleDelimiter(const Token& token);
    void handleKeyword(const Token& token);
    bool handleFromListKeyword(const Token& token);
    void handleName(const Token& token);
    void handleUpdate();
    void addUsage(const QString& name, SqlObjectKind kind, SqlUsage usage);

    TMyStream m_stream;
    TLex m_lex;
    std::optional<Token> m_peeked;
    // The token last read and the two before it.
    Token m_current;
    Token m_previous[2];
    int m_depth = 0;
    std::vector<SelectFrame> m_frames;
    // Names of the statement's WITH clause, which are no database objects.
    QSet<QString> m_commonTableNames;
    TSQLObjects m_objects;
};

} // namespace model
