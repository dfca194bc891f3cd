#pragma once
// A file-name box whose side button opens the open or save dialog (plain or for pictures)
// with the box's filter, folder, title and default extension; a chosen file becomes the text
// and its folder the next start folder. OnRightClick fires whatever the dialog answered.
// Filters are written "caption|pattern;pattern|..." and shown as the dialog's name filters.
#include "kito/ui/TkitoDialogEdit.h"

namespace kito {

enum class TkitoDialogKind { sdOpen, sdSave, sdOpenPicture, sdSavePicture };

class TkitoFilenameEdit : public TkitoDialogEdit {
    Q_OBJECT
public:
    explicit TkitoFilenameEdit(QWidget* parent = nullptr);

    TkitoDialogKind Kind() const { return m_kind; }
    virtual void SetKind(TkitoDialogKind kind);
    QString FileName() const { return text(); }
    void SetFileName(const QString& name) { setText(name); }

    QString Filter = QStringLiteral("All files (*.*)|*.*");
    // 1-based; 0 picks the first filter.
    int FilterIndex = 0;
    QString InitialDir;
    QString Title = QStringLiteral("Browse");
    QString DefaultExt;
    // An open dialog accepts only existing files.
    bool FileMustExist = true;

protected:
    void RunDialog() override;

private:
    TkitoDialogKind m_kind = TkitoDialogKind::sdOpen;
};

} // namespace kito
