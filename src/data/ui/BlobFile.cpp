/*
 * Carries a BLOB's bytes from a grid cell to a file, and from a file into memory. Saving takes the
 * current row, asks for a name without blocking, then goes through the frame's WriteBlobToFile to
 * the model's, where the file is opened only once readBlob has delivered the bytes. The outcome
 * travels back through `done` to a message box. Reading a file is synchronous and returns its
 * error text directly.
 */
#include "BlobFile.h"

#include "TDataFrame.h"
#include "data/ResultModel.h"
#include "kito/SafeSaveFile.h"
#include "kito/ui/FileDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

namespace data {

namespace {

void showError(QWidget* parent, const QString& message)
{
    // open() returns at once, so the box must live on the heap; WA_DeleteOnClose frees it.
    auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Error"), message, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace

void WriteBlobToFile(TDataFrame& frame, int row, int column, const QString& fileName,
                     std::function<void(const QString& error)> done)
{
    ResultModel* model = frame.resultModel();
    if (!model) {
        done(QStringLiteral("No BLOB cell is chosen."));
        return;
    }
    WriteBlobToFile(*model, row, column, fileName, std::move(done));
}

void WriteBlobToFile(ResultModel& model, int row, int column, const QString& fileName,
                     std::function<void(const QString& error)> done)
{
    if (row < 0 || column < 0) {
        done(QStringLiteral("No BLOB cell is chosen."));
        return;
    }
    // Each callback holds its own copy of `done`, and the first one the file name, because they
    // may run after this function has returned.
    model.readBlob(
        row, column,
        [fileName, done](const QByteArray& bytes) {
            kito::SafeSaveFile file(fileName);
            // The order matters: a short write (fewer than bytes.size()) stops the chain before
            // commit(), so only the full content is committed. An empty BLOB passes the size test
            // as 0 == 0.
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
                done(QStringLiteral("Cannot write \"%1\": %2").arg(fileName, file.errorString()));
                return;
            }
            done({});
        },
        [done](const QString& error) { done(error); });
}

QString ReadBlobFile(const QString& fileName, QByteArray& bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString());
    // readAll() can return part of the file when a read fails, so the data stays in a local until
    // error() has been checked.
    QByteArray read = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString());
    bytes = std::move(read);
    return {};
}

void SaveBlobToFile(TDataFrame& frame, int column)
{
    // The row is fixed here, before the dialog opens: moving to another row meanwhile does not
    // change which cell is saved.
    const int row = frame.currentSourceRow();
    if (row < 0 || column < 0)
        return;
    auto* dialog = new kito::FileDialog(&frame, QStringLiteral("Save Blob To File"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters({QStringLiteral("All files (*)")});
    // The connection's context ends the slot with the frame, but the BLOB may still be on its way
    // when the frame goes; the guarded pointer lets the error callback notice that.
    QPointer<TDataFrame> target(&frame);
    QObject::connect(dialog, &QFileDialog::fileSelected, &frame, [target, row, column](const QString& fileName) {
        if (!target)
            return;
        WriteBlobToFile(*target, row, column, fileName, [target](const QString& error) {
            if (!error.isEmpty() && target)
                showError(target, error);
        });
    });
    dialog->open();
}

} // namespace data
