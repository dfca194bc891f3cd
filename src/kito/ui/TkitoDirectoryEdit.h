#pragma once
// A folder box whose side button opens the folder browser at the box's folder (the
// program's folder when the box is empty); a chosen folder becomes the text, ending in "/".
// OnRightClick fires whatever the browser answered.
#include "kito/ui/TkitoBrowseFolder.h"
#include "kito/ui/TkitoCustomEdit.h"

namespace kito {

class TkitoDirectoryEdit : public TkitoCustomEdit {
    Q_OBJECT
public:
    explicit TkitoDirectoryEdit(QWidget* parent = nullptr);

    QString Directory() const { return text(); }
    void SetDirectory(const QString& directory) { setText(directory); }
    QString Title = QStringLiteral("Browse");
    TkitoBrowseViewFlags ViewFlags{TkitoBrowseViewFlag::bvFileSysDirsOnly, TkitoBrowseViewFlag::bvStatusText};
    bool PathInStatus = true;
    TkitoBrowseFolders RootFolder = TkitoBrowseFolders::bfDesktopExpanded;

    void ButtonClick() override;
    QIcon ButtonGlyph() const override;
};

} // namespace kito
