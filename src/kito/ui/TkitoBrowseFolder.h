#pragma once
// The folder picker as a component: a file dialog in folder mode that starts at a root folder
// (or at Directory when that folder exists) and answers the chosen folder with a trailing "/".
// Roots that have no folder on this system start at the home folder.
#include <QObject>
#include <QSet>
#include <QString>

class QWidget;

namespace kito {

enum class TkitoBrowseViewFlag {
    bvBrowseForComputer, bvBrowseForPrinter, bvDontGoBelowDomain, bvFileSysAncestors, bvFileSysDirsOnly, bvStatusText
};
using TkitoBrowseViewFlags = QSet<TkitoBrowseViewFlag>;

enum class TkitoBrowseFolders {
    bfControlPanel, bfDesktop, bfDesktopExpanded, bfDesktopDirectory, bfFavorites, bfFonts, bfMyComputer,
    bfNetwork, bfNetworkNeighborhood, bfPersonal, bfPrograms, bfPrinters, bfRecent, bfRecycleBin, bfSendto,
    bfStartMenu, bfStartup, bfTemplates
};

class TkitoBrowseFolder : public QObject {
    Q_OBJECT
public:
    explicit TkitoBrowseFolder(QObject* parent = nullptr);

    QString Title;
    // The folder to preselect before Execute, the chosen one (ending in "/") after it.
    QString Directory;
    TkitoBrowseViewFlags ViewFlags{TkitoBrowseViewFlag::bvFileSysDirsOnly, TkitoBrowseViewFlag::bvStatusText};
    bool PathInStatus = true;
    TkitoBrowseFolders RootFolder = TkitoBrowseFolders::bfDesktopExpanded;
    // The dialog's owner; without one the owning widget, else the active window.
    QWidget* OwnerWindow = nullptr;

    QString SelectedPath() const { return m_selectedPath; }
    // True when a folder was chosen.
    bool Execute();

    // The start folder of a root: empty for the whole desktop.
    static QString RootPath(TkitoBrowseFolders root);

signals:
    void initialized();
    void changed(const QString& directory);

private:
    QString m_selectedPath;
};

} // namespace kito
