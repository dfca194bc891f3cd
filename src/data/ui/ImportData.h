#pragma once
// "Import Data..." of a data grid: the import wizard over the grid's table, then the run on the
// grid's connection with its progress window; the grid is read again when the run is over.
// Nothing waits: each step follows the one before through signals. UI thread only.
#include <QString>
#include <QStringList>

namespace data {

class TDataFrame;
class TfrmImportWizard;

// The table the grid's rows can be imported into and its columns, or the reason why none.
struct ImportTarget {
    QString table;
    QStringList fields;
    QString refusal;
};
ImportTarget ImportTargetOf(const TDataFrame& frame);

// Shows the wizard; returns it (it deletes itself when closed), or null after a refusal message.
TfrmImportWizard* ImportData(TDataFrame& frame, const QString& title);

} // namespace data
