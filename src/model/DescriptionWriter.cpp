/*
 * Builds COMMENT ON statements and runs each in a transaction of its own. The public setters pair
 * the statement with a query for the description it replaces and hand both to run, which does the
 * work and turns a server failure into a returned message. The query runs only when expect was
 * called beforehand, and one call to expect covers one write.
 */
#include "DescriptionWriter.h"

#include "CatalogueRow.h"
#include "CatalogueSession.h"
#include "Quoting.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Transaction.h"

namespace model {

namespace {

// COMMENT ON takes its text as part of the statement and not as a parameter, so the text must be
// quoted here. An empty text becomes the bare keyword NULL, which clears the description.
QString literalOrNull(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("NULL") : QuoteString(text);
}

} // namespace

DescriptionWriter::DescriptionWriter(fb::Attachment& attachment, Quote quote)
    : m_attachment(attachment), m_quote(std::move(quote))
{
    // The dialect is read once and captured by value, so the default quoter does not go back to
    // the attachment for each name.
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
    return run(databaseCommentText(text), QStringLiteral("select RDB$DESCRIPTION from RDB$DATABASE"), {});
}

// The statement needs quoted names, while the query compares the names as data and takes them
// unquoted. The list follows the order of the question marks, table first, which is the reverse of
// this method's arguments.
std::optional<QString> DescriptionWriter::SetFieldDescription(const QString& column, const QString& table,
                                                              const QString& text)
{
    return run(columnCommentText(column, table, text),
               QStringLiteral("select RDB$DESCRIPTION from RDB$RELATION_FIELDS where RDB$RELATION_NAME = ? and "
                              "RDB$FIELD_NAME = ?"),
               {table, column});
}

// The package test keeps out a packaged procedure of the same name, whose parameter could
// otherwise supply the description to compare with.
std::optional<QString> DescriptionWriter::SetParamDescription(const QString& parameter, const QString& procedure,
                                                              const QString& text)
{
    return run(parameterCommentText(parameter, procedure, text),
               QStringLiteral("select RDB$DESCRIPTION from RDB$PROCEDURE_PARAMETERS where RDB$PROCEDURE_NAME = ? "
                              "and RDB$PARAMETER_NAME = ? and RDB$PACKAGE_NAME is null"),
               {procedure, parameter});
}

std::optional<QString> DescriptionWriter::run(const QString& sql, const QString& storedSql,
                                              const QVariantList& parameters)
{
    // Taking the expectation out before anything can fail makes it good for one attempt only: a
    // retry after a failure is unchecked unless expect is called again.
    const std::optional<QString> expected = std::exchange(m_expected, std::nullopt);
    // Clears the result of an earlier write, so a value seen afterwards belongs to this one.
    m_changedMeanwhile.reset();
    try {
        fb::Transaction transaction(m_attachment);
        transaction.start();
        if (expected) {
            // Read in the write's own transaction: a change committed after this read makes the
            // write below fail with a conflict instead of going over it.
            QString stored;
            CatalogueSession session(m_attachment, transaction);
            session.readOne(storedSql, parameters, [&stored](const CatalogueRow& row) {
                stored = row.isNull(0) ? QString() : row.blobText(0);
            });
            // Null and empty strings compare equal in Qt, so an expected empty text matches both a
            // NULL and an empty stored description. With "a" expected and "b" stored, "b" is kept
            // for changedMeanwhile and the return leaves the transaction uncommitted.
            if (stored != *expected) {
                m_changedMeanwhile = stored;
                return QStringLiteral("Another connection changed the description after it was read; it was not "
                                      "written.");
            }
        }
        m_attachment.executeImmediate(transaction, sql);
        // The commit stands inside the try block because the server can still refuse the change
        // here, and that message must reach the caller too.
        transaction.commit();
        return std::nullopt;
    } catch (const fb::FbError& error) {
        // The transaction object rolls back what was not committed.
        return error.message();
    }
}

} // namespace model
