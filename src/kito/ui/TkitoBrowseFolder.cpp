/*
 * Lets the user pick a folder in a file dialog and reports it through Directory, which is both
 * input and output: an existing folder there overrides the start that RootPath gives for
 * RootFolder. Cancelling leaves Directory as it was, and a second Execute starts at the previous
 * choice while that folder still exists.
 */
#include "TkitoBrowseFolder.h"

#include "DialogRunner.h"
#include "FileDialog.h"
#include "kito/FileReplacement.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace kito {

namespace {

QString withSlash(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

} // namespace

TkitoBrowseFolder::TkitoBrowseFolder(QObject* parent) : QObject(parent) {}

QString TkitoBrowseFolder::RootPath(TkitoBrowseFolders root)
{
    // An empty answer means the platform has no such location; the home folder then stands in for
    // it.
    const auto standard = [](QStandardPaths::StandardLocation location) {
        const QString path = QStandardPaths::writableLocation(location);
        return path.isEmpty() ? QDir::homePath() : path;
    };
    switch (root) {
    case TkitoBrowseFolders::bfDesktopExpanded:
        return {};
    case TkitoBrowseFolders::bfDesktop:
    case TkitoBrowseFolders::bfDesktopDirectory:
        return standard(QStandardPaths::DesktopLocation);
    case TkitoBrowseFolders::bfPersonal:
        return standard(QStandardPaths::DocumentsLocation);
    case TkitoBrowseFolders::bfFonts:
        return standard(QStandardPaths::FontsLocation);
    case TkitoBrowseFolders::bfPrograms:
    case TkitoBrowseFolders::bfStartMenu:
        return standard(QStandardPaths::ApplicationsLocation);
    case TkitoBrowseFolders::bfMyComputer:
        return QDir::rootPath();
    default:
        return QDir::homePath(); // no such folder here
    }
}

bool TkitoBrowseFolder::Execute()
{
    QWidget* owner = OwnerWindow;
    if (!owner)
        owner = qobject_cast<QWidget*>(parent());
    if (!owner)
        owner = QApplication::activeWindow();
    kito::FileDialog dialog(owner, Title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, ViewFlags.contains(TkitoBrowseViewFlag::bvFileSysDirsOnly));
    QString start = RootPath(RootFolder);
    QString preselect = Directory;
    // Only the trailing slash goes: "/data/" becomes "/data", while the size test keeps "/" from
    // turning into an empty path.
    if (preselect.size() > 1 && preselect.endsWith(QLatin1Char('/')))
        preselect.chop(1);
    if (!preselect.isEmpty() && QFileInfo(preselect).isDir())
        start = preselect;
    dialog.setDirectory(start.isEmpty() ? QDir::homePath() : start);
    // SelectedPath follows the highlighted entry while the dialog is open, so after a cancel it
    // can differ from Directory.
    connect(&dialog, &QFileDialog::currentChanged, this, [this](const QString& path) {
        m_selectedPath = path;
        emit changed(path);
    });
    emit initialized();
    if (runDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    Directory = withSlash(FileNamedBy(dialog.selectedFiles().first()));
    m_selectedPath = Directory;
    return true;
}

} // namespace kito
