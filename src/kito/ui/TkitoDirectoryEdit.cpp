#include "TkitoDirectoryEdit.h"

#include "kito/AppUtils.h"

#include <QStyle>

namespace kito {

TkitoDirectoryEdit::TkitoDirectoryEdit(QWidget* parent) : TkitoCustomEdit(parent)
{
    clear();
    SetRightControl(true);
}

QIcon TkitoDirectoryEdit::ButtonGlyph() const
{
    return style()->standardIcon(QStyle::SP_DirOpenIcon);
}

void TkitoDirectoryEdit::ButtonClick()
{
    try {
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
    } catch (const std::exception& error) {
        ShowError(QString::fromStdString(error.what()));
    }
    setFocus(Qt::OtherFocusReason);
    if (OnRightClick)
        OnRightClick(this);
}

} // namespace kito
