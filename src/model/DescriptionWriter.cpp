#include "DescriptionWriter.h"

#include "Quoting.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Transaction.h"

namespace model {

namespace {

QString literalOrNull(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("NULL") : QuoteString(text);
}

} // namespace

DescriptionWriter::DescriptionWriter(fb::Attachment& attachment, Quote quote)
    : m_attachment(attachment), m_quote(std::move(quote))
{
    if (!m_quote)
        m_quote = [dialect = attachment.sqlDialect()](const QString& name) { return QuoteIdentifier(name, true, dialect); };
}

QString DescriptionWriter::databaseCommentText(const QString& text)
{
    return QStringLiteral("COMMENT ON DATABASE IS ") + literalOrNull(text);
}

QString DescriptionWriter::columnCommentText(const QString& column, const QString& table, const QString& text) const
{
    return QStringLiteral("COMMENT ON COLUMN ") + m_quote(table) + QLatin1Char('.') + m_quote(column)
           + QStringLiteral(" IS ") + literalOrNull(text);
}

QString DescriptionWriter::parameterCommentText(const QString& parameter, const QString& procedure,
                                                const QString& text) const
{
    return QStringLiteral("COMMENT ON PARAMETER ") + m_quote(procedure) + QLatin1Char('.') + m_quote(parameter)
           + QStringLiteral(" IS ") + literalOrNull(text);
}

std::optional<QString> DescriptionWriter::StoreDescription(const QString& text)
{
    return run(databaseCommentText(text));
}

std::optional<QString> DescriptionWriter::SetFieldDescription(const QString& column, const QString& table,
                                                              const QString& text)
{
    return run(columnCommentText(column, table, text));
}

std::optional<QString> DescriptionWriter::SetParamDescription(const QString& parameter, const QString& procedure,
                                                              const QString& text)
{
    return run(parameterCommentText(parameter, procedure, text));
}

std::optional<QString> DescriptionWriter::run(const QString& sql)
{
    try {
        fb::Transaction transaction(m_attachment);
        transaction.start();
        m_attachment.executeImmediate(transaction, sql);
        transaction.commit();
        return std::nullopt;
    } catch (const fb::FbError& error) {
        // The transaction object rolls back what was not committed.
        return error.message();
    }
}

} // namespace model
