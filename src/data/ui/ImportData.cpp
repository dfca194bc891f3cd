/*
 * Checks whether a grid's result can take imported rows, shows the import wizard for it, and runs
 * the import it describes. The accepted wizard hands over its request, a progress window runs it
 * on the frame's connection, and the end of the run reopens the frame's data. All of this is
 * chained through signals, so the frame may be gone by the time a step runs, and guarded pointers
 * are tested first.
 */
#include "ImportData.h"

#include "TDataFrame.h"
#include "TfrmImportProgress.h"
#include "TfrmImportWizard.h"
#include "data/ResultModel.h"

#include "kito/ui/MessageBoxes.h"

#include <QPointer>
#include <QTableView>

namespace data {

ImportTarget ImportTargetOf(const TDataFrame& frame)
{
    ImportTarget target;
    const ResultModel* model = frame.resultModel();
    if (!model || !model->isOpen()) {
        target.refusal = QStringLiteral("The data must be open before it can be imported into.");
        return target;
    }
    if (!model->isEditable()) {
        target.refusal = model->readOnlyReason().isEmpty() ? QStringLiteral("The data is read-only.") : model->readOnlyReason();
        return target;
    }
    target.table = model->updateTable();
    // Columns of other tables, unnamed ones, DB_KEY and repeats are left out: a join showing ID
    // twice offers it once.
    for (const fb::ColumnInfo& column : model->columns())
        if (column.relation == target.table && !column.name.isEmpty() && column.name != QLatin1String("DB_KEY")
            && !target.fields.contains(column.name))
            target.fields << column.name;
    if (target.fields.isEmpty())
        target.refusal = QStringLiteral("No column of %1 is shown.").arg(target.table);
    return target;
}

namespace {

void runImport(TDataFrame& frame, const TextImportRequest& request, bool goBack)
{
    const int row = frame.currentSourceRow();
    const int column = std::max(0, frame.currentColumn());
    auto* progress = new TfrmImportProgress(frame.connection(), request, frame.window());
    QPointer<TDataFrame> target(&frame);
    QObject::connect(progress, &TfrmImportProgress::importEnded, &frame, [target, row, column, goBack] {
        if (!target)
            return;
        if (goBack && row >= 0) {
            // The handler must drop its own connection, so both share the handle. It is connected
            // before OpenData and works once; later reopenings leave the position alone.
            auto once = std::make_shared<QMetaObject::Connection>();
            *once = QObject::connect(target, &TDataFrame::dataOpened, target, [target, row, column, once] {
                QObject::disconnect(*once);
                QAbstractItemModel* model = target->grid()->model();
                // Fewer rows may come back: row 40 of a result now holding 12 becomes 11, and an
                // empty one gives -1, which selects nothing.
                const int shown = std::min(row, model->rowCount() - 1);
                if (shown >= 0)
                    target->grid()->setCurrentIndex(model->index(shown, column));
            });
        }
        target->OpenData();
    });
    progress->start();
}

} // namespace

TfrmImportWizard* ImportData(TDataFrame& frame, const QString& title)
{
    const ImportTarget target = ImportTargetOf(frame);
    if (!target.refusal.isEmpty()) {
        kito::ShowErrorMsg(target.refusal);
        return nullptr;
    }
    auto* wizard = new TfrmImportWizard(title, target.table, target.fields, frame.window());
    wizard->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TDataFrame> owner(&frame);
    QObject::connect(wizard, &QDialog::accepted, &frame, [owner, wizard] {
        if (!owner)
            return;
        TextImportRequest request = wizard->request();
        request.logFile = NewImportLogPath(request.fileName);
        runImport(*owner, request, wizard->goBackToCurrentRecord());
    });
    wizard->open();
    return wizard;
}

} // namespace data
