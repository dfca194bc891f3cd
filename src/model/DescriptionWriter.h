#pragma once
// Writes the descriptions of a database, a table column and a procedure parameter through
// COMMENT ON: names pass the identifier rule, the text goes in as a string literal, and an
// empty text removes the description. Each write runs in its own transaction on the given
// attachment and is committed; a refused statement is rolled back and its message returned.
// A write told the description its window read goes on only while that one is stored: one that
// another connection stored meanwhile is neither lost nor written over without a word.
#include <QString>
#include <QVariantList>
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

    // The next write goes on only while the stored description is `loaded` (the text the window
    // read, empty for none); else it writes nothing, fails, and `changedMeanwhile` holds what is
    // stored instead.
    void expect(const QString& loaded) { m_expected = loaded; }
    const std::optional<QString>& changedMeanwhile() const { return m_changedMeanwhile; }

    // Each answers the server's message when the statement was refused, nothing on success.
    std::optional<QString> StoreDescription(const QString& text);
    std::optional<QString> SetFieldDescription(const QString& column, const QString& table, const QString& text);
    std::optional<QString> SetParamDescription(const QString& parameter, const QString& procedure,
                                               const QString& text);

private:
    // `storedSql` reads the description the write replaces, from `parameters`.
    std::optional<QString> run(const QString& sql, const QString& storedSql, const QVariantList& parameters);

    fb::Attachment& m_attachment;
    Quote m_quote;
    std::optional<QString> m_expected;
    std::optional<QString> m_changedMeanwhile;
};

} // namespace model
