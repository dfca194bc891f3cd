#include "ClipboardExport.h"

#include "TDataFrame.h"
#include "data/ResultModel.h"
#include "data/ResultModelDataset.h"
#include "kito/Error.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTableView>

namespace data {

bool ExportToClipboard(TVClipboardExport& writer)
{
    writer.SetClipboardText = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    return writer.Execute();
}

void QuickCopy(TDataFrame& frame)
{
    const ResultModel* model = frame.resultModel();
    if (!model || !model->isOpen())
        return;
    try {
        // The rows as the grid shows them: in its order, its filters applied.
        ResultModelDataset dataset(*model);
        dataset.SetRows(frame.shownSourceRows());
        dataset.Open();
        TVClipboardExport writer;
        writer.SetDataset(&dataset);
        writer.SetExportType(TExportType::etFixed);
        writer.SetSeparator(QLatin1Char('\t'));
        for (int column = 0; column < dataset.FieldCount(); ++column) {
            const QString name = dataset.Field(column)->FieldName();
            writer.SetFieldVisible(name, !frame.grid()->isColumnHidden(column));
            writer.SetFieldLabel(name, model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        }
        ExportToClipboard(writer);
    } catch (const kito::Error& error) {
        if (frame.OnDataError) {
            frame.OnDataError(error.message());
            return;
        }
        auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Error"), error.message(), QMessageBox::Ok, &frame);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
}

} // namespace data
