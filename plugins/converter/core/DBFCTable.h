#pragma once
// One dBase table as a conversion source: the open dataset of the file and one TDBFField per
// descriptor. Into Firebird it creates the table (no indexes), copies the live records (a record
// marked deleted is skipped and counted) and adds what the user set in the wizard. Keeps the dataset open until it goes.
#include "core/ConvertTable.h"
#include "core/IBTargetWriter.h"

#include <memory>

namespace converter {

class TDBFDatabase;
class TDBFDataset;

class TDBFCTable : public TConvertTable {
public:
    // Opens the table file of the folder; the engine's errors propagate.
    TDBFCTable(ConversionContext& context, TDBFDatabase& database, const QString& fileName);
    ~TDBFCTable() override;

    QString GetSrcName() const override;
    // The file's name without its extension, upper case as dBase names are: NUMS.DBF and nums.dbf
    // give NUMS.
    QString WantedDstName() const override;
    // The code page the file names, or the folder's default.
    QString SourceCharset() const override;
    // A file whose code page cannot be read, when it holds text (character or memo fields, or
    // field names beyond ASCII).
    QString SourceProblem() const override;
    void CreateTable() override;
    void CopyData() override;
    // Descriptions and auto-increment columns the user set in the wizard.
    void AlterTable() override;

    // Records skipped by the last copy because they were marked deleted.
    int DeletedSkipped() const { return m_deletedSkipped; }

private:
    // Appends the current record's target values to the row; false (logged and counted) when one
    // of them is refused.
    bool ReadRow(IBRow& row);
    void ReportShortFile();

    std::unique_ptr<TDBFDataset> m_dataset;
    int m_deletedSkipped = 0;
};

} // namespace converter
