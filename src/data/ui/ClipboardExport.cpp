#include "ClipboardExport.h"

#include "TDataFrame.h"
#include "data/ResultModel.h"
#include "data/ResultModelDataset.h"
#include "kito/Error.h"
#include "model/Options.h"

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
        writer.SetNullText(model::GlobalOptions().NullText);
        // Numbers, dates and times as the grid shows them (numbers in the user's number form),
        // so that a copy pasted into a cell, the form or a filter reads back as the same value.
        writer.OnGetExportText = [](const kito::TkitoField& field, QString& text) {
            const kito::TFieldType type = field.DataType();
            if (!field.IsNull() && (kito::IsNumberField(type) || type == kito::TFieldType::ftDate
                                    || type == kito::TFieldType::ftTime || type == kito::TFieldType::ftDateTime))
                text = field.DisplayText();
        };
        QStringList leftOut;
        for (int column = 0; column < dataset.FieldCount(); ++column) {
            const kito::TkitoField* field = dataset.Field(column);
            const QString name = field->FieldName();
            const bool shown = !frame.grid()->isColumnHidden(column);
            writer.SetFieldVisible(name, shown);
            writer.SetFieldLabel(name, model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
            if (shown && (field->DataType() == kito::TFieldType::ftMemo || field->DataType() == kito::TFieldType::ftBlob))
                leftOut << name;
        }
        ExportToClipboard(writer);
        // The grid holds no BLOB contents: the copy says which columns it could not take.
        if (!leftOut.isEmpty()) {
            auto* note = new QMessageBox(QMessageBox::Information, QStringLiteral("Quick Copy"),
                                         QStringLiteral("Quick Copy left out %1: the grid holds no BLOB contents to copy.")
                                             .arg(leftOut.join(QStringLiteral(", "))),
                                         QMessageBox::Ok, &frame);
            note->setObjectName(QStringLiteral("QuickCopyNote"));
            note->setAttribute(Qt::WA_DeleteOnClose);
            note->open();
        }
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
