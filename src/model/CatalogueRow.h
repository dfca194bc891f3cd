#pragma once
// One fetched row of a catalogue read, with the conversions every reader needs: names with
// the padding of CHAR columns removed, whole text BLOBs, NULL read as empty or a fallback.
// Valid only inside the row handler it was passed to.
#include <QString>

namespace fb {
class Statement;
}

namespace model {

class CatalogueRow {
public:
    explicit CatalogueRow(const fb::Statement& statement) : m_statement(statement) {}

    bool isNull(int column) const;
    // The text with trailing blanks removed; empty for NULL.
    QString name(int column) const;
    // The text as stored; empty for NULL.
    QString text(int column) const;
    qint64 integer(int column, qint64 fallback = 0) const;
    // The whole value of a text BLOB column; empty for NULL.
    QString blobText(int column) const;
    const fb::Statement& statement() const { return m_statement; }

private:
    const fb::Statement& m_statement;
};

} // namespace model
