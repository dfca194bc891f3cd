/*
 * Passes the box's settings to a folder browser and takes back the chosen folder. The browser
 * lives for one RunDialog call, so changed settings apply at the next click. A cancelled browser
 * leaves the text untouched.
 */
#include "TkitoDirectoryEdit.h"

#include "kito/AppUtils.h"


namespace kito {

TkitoDirectoryEdit::TkitoDirectoryEdit(QWidget* parent) : TkitoDialogEdit(parent)
{
    clear();
    SetButtonPicture(QStyle::SP_DirOpenIcon);
}

void TkitoDirectoryEdit::RunDialog()
{
    TkitoBrowseFolder browser(this);
    browser.ViewFlags = ViewFlags;
    browser.RootFolder = RootFolder;
    browser.PathInStatus = PathInStatus;
    browser.Title = Title;
    browser.Directory = text().isEmpty() ? GetAppDir() : text();
    if (browser.Execute()) {
        setText(browser.Directory);
        SaveOldValue();
    }
}

} // namespace kito
