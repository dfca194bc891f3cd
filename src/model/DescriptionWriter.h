#pragma once
// Writes the descriptions of a database, a table column and a procedure parameter through
// COMMENT ON: names pass the identifier rule, the text goes in as a string literal, and an
// empty text removes the description. Each write runs in its own transaction on the given
// attachment and is committed; a refused statement is rolled back and its message returned.
#include <QString>
#include <functional>
#include <optional>

namespace fb {
class Attachment;
}

namespace model {

class DescriptionWriter {
public:
    using Quote = std::function<QString(const QString&)>;

    // Without a quoter, names get quotes only where the identifier rule needs them.
    explicit DescriptionWriter(fb::Attachment& attachment, Quote quote = {});

    static QString databaseCommentText(const QString& text);
    QString columnCommentText(const QString& column, const QString& table, const QString& text) const;
    QString parameterCommentText(const QString& parameter, const QString& procedure, const QString& text) const;

    // Each answers the server's message when the statement was refused, nothing on success.
    std::optional<QString> StoreDescription(const QString& text);
    std::optional<QString> SetFieldDescription(const QString& column, const QString& table, const QString& text);
    std::optional<QString> SetParamDescription(const QString& parameter, const QString& procedure,
                                               const QString& text);

private:
    std::optional<QString> run(const QString& sql);

    fb::Attachment& m_attachment;
    Quote m_quote;
};

} // namespace model
