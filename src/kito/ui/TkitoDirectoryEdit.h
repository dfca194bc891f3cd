#pragma once
// A folder box whose side button opens the folder browser at the box's folder (the
// program's folder when the box is empty); a chosen folder becomes the text, ending in "/".
// OnRightClick fires whatever the browser answered.
#include "kito/ui/TkitoBrowseFolder.h"
#include "kito/ui/TkitoDialogEdit.h"

namespace kito {

class TkitoDirectoryEdit : public TkitoDialogEdit {
    Q_OBJECT
public:
    explicit TkitoDirectoryEdit(QWidget* parent = nullptr);

    QString Directory() const { return text(); }
    void SetDirectory(const QString& directory) { setText(directory); }
    QString Title = QStringLiteral("Browse");
    TkitoBrowseViewFlags ViewFlags{TkitoBrowseViewFlag::bvFileSysDirsOnly, TkitoBrowseViewFlag::bvStatusText};
    bool PathInStatus = true;
    TkitoBrowseFolders RootFolder = TkitoBrowseFolders::bfDesktopExpanded;

protected:
    void RunDialog() override;
};

} // namespace kito
