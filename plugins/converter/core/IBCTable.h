#pragma once
// One table or view of a Firebird database as a conversion source: its columns in position
// order, its indexes and primary key (foreign-key indexes left out) and its description. Its only
// target is Access, which this platform cannot write: the run phases refuse with a message.
#include "core/ConvertTable.h"

namespace converter {

class TIBCTable : public TConvertTable {
public:
    // Reads the columns and indexes through the context's shared statement and transaction.
    TIBCTable(ConversionContext& context, const QString& name);

    QString GetSrcName() const override { return m_name.trimmed(); }
    void CreateTable() override;
    void CopyData() override;
    void AlterTable() override;

protected:
    QString ReadDescription() override;

private:
    void ReadFields();
    void ReadIndexes();

    QString m_name;
};

// "Writing Access databases is not available on this platform."
[[noreturn]] void ThrowAccessUnavailable();

} // namespace converter
