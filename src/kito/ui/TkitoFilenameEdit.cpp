/*
 * Runs a file dialog set up from the box's public fields and takes the answer back into them.
 * RunDialog does the work: the kind selects open or save mode and whether a picture filter is
 * added, and an accepted choice updates the text, the filter index and the start folder for the
 * next run. A cancelled dialog changes none of these.
 */
#include "TkitoFilenameEdit.h"

#include "DialogRunner.h"
#include "FileDialog.h"
#include "kito/FileDialogFilter.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QStyle>

namespace kito {

namespace {

bool isPicture(TkitoDialogKind kind)
{
    return kind == TkitoDialogKind::sdOpenPicture || kind == TkitoDialogKind::sdSavePicture;
}

bool isSave(TkitoDialogKind kind)
{
    return kind == TkitoDialogKind::sdSave || kind == TkitoDialogKind::sdSavePicture;
}

// The picture dialogs offer the formats the program reads before the box's own filters.
QString pictureFilter()
{
    QStringList patterns;
    // Each format name becomes a pattern, so "png" gives "*.png"; the patterns are joined with
    // semicolons under one caption.
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("All pictures|") + patterns.join(QLatin1Char(';'));
}

} // namespace

TkitoFilenameEdit::TkitoFilenameEdit(QWidget* parent) : TkitoDialogEdit(parent)
{
    SetButtonPicture(QStyle::SP_DialogOpenButton);
}

void TkitoFilenameEdit::SetKind(TkitoDialogKind kind)
{
    m_kind = kind;
    SetButtonPicture(isSave(kind) ? QStyle::SP_DialogSaveButton : QStyle::SP_DialogOpenButton);
}

void TkitoFilenameEdit::RunDialog()
{
    kito::FileDialog dialog(this, Title);
    dialog.setAcceptMode(isSave(m_kind) ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(!isSave(m_kind) && FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    QStringList filters = ConvertFileFilter(Filter);
    int indexShift = 0;
    if (isPicture(m_kind)) {
        // The picture filter takes first place, which moves the box's own filters by one:
        // FilterIndex 2 then selects entry 3, while 0 still selects entry 1.
        filters.prepend(ConvertFileFilter(pictureFilter()).first());
        indexShift = 1;
    }
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(FileFilterAt(filters, FilterIndex > 0 ? FilterIndex + indexShift : 1));
    dialog.setDefaultSuffix(DefaultExt);
    const QFileInfo current(text());
    // InitialDir wins over the folder of the current text; with both empty the dialog keeps its
    // own start folder.
    const QString start = !InitialDir.isEmpty() ? InitialDir : (text().isEmpty() ? QString() : current.absolutePath());
    if (!start.isEmpty())
        dialog.setDirectory(start);
    if (!text().isEmpty())
        dialog.selectFile(current.fileName());
    if (runDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString chosen = dialog.selectedFiles().first();
        setText(chosen);
        SaveOldValue();
        // The shift is taken off again, so FilterIndex keeps counting the box's own filters.
        FilterIndex = FileFilterIndexOf(filters, dialog.selectedNameFilter(), FilterIndex + indexShift) - indexShift;
        InitialDir = QFileInfo(chosen).absolutePath();
    }
}

} // namespace kito
