#include "FileDialog.h"

#include "DialogRunner.h"
#include "MessageBoxes.h"

#include "kito/FileReplacement.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QUrl>

namespace kito {

namespace {

// A name as the dialog reads what is typed: "~" is the home folder, a relative name starts in
// the folder shown.
QString typedPath(const QString& typed, const QString& folder)
{
    QString path = typed;
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    return QDir::isAbsolutePath(path) ? path : folder + QLatin1Char('/') + path;
}

} // namespace

FileDialog::FileDialog(QWidget* parent, const QString& caption, const QString& directory, const QString& filter)
    : QFileDialog(parent, caption, directory.isEmpty() ? QString() : FileNamedBy(directory), filter)
{
    // A native dialog cuts "x/.." from the text as well, and offers no way to tell what was typed.
    setOption(QFileDialog::DontUseNativeDialog);
}

QStringList FileDialog::selectedFiles() const
{
    return m_typedAnswer.isEmpty() ? QFileDialog::selectedFiles() : QStringList{m_typedAnswer};
}

void FileDialog::accept()
{
    auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // Blanks at either end belong to the name, as they do for the system and Qt's dialog: a name
    // cut short would lead to another file than the one named.
    const QString typed = edit ? edit->text() : QString();
    m_typedAnswer.clear();
    // Qt's dialog reads a name with double quotes as a list of quoted names and would answer
    // with the first of them; a save takes the one file whose name was typed, quotes and all.
    if (acceptMode() == QFileDialog::AcceptSave && typed.contains(QLatin1Char('"'))) {
        acceptTypedName(typed);
        return;
    }
    // So does an open: one file is opened by the name typed. Where several may be chosen, a
    // list of quoted names is read as a list unless the whole text names a file.
    if (acceptMode() == QFileDialog::AcceptOpen && typed.contains(QLatin1Char('"'))
        && (fileMode() == QFileDialog::ExistingFile
            || (fileMode() == QFileDialog::ExistingFiles
                && QFileInfo(FileNamedBy(typedPath(typed, directory().absolutePath()))).isFile()))) {
        acceptTypedOpenName(typed);
        return;
    }
    // Only a name that climbs out of a folder can lead elsewhere than its cleaned text.
    if (typed.trimmed().isEmpty() || typed.contains(QLatin1Char('"'))
        || !typed.split(QLatin1Char('/')).contains(QLatin1String(".."))) {
        QFileDialog::accept();
        return;
    }
    const QString path = typedPath(typed, directory().absolutePath());
    const QString named = FileNamedBy(path);
    if (named == QDir::cleanPath(path)) {
        QFileDialog::accept();
        return;
    }
    const QFileInfo file(named);
    if (file.isDir()) {
        // A folder is gone to, or taken when folders are chosen.
        setDirectory(named);
        edit->clear();
        if (fileMode() == QFileDialog::Directory)
            QFileDialog::accept();
        return;
    }
    if (!QFileInfo(file.path()).isDir()) {
        ShowErrorMsg(QStringLiteral("%1: the folder %2 does not exist.").arg(typed, QDir::toNativeSeparators(file.path())));
        return;
    }
    // In the folder the system resolves, the dialog asks about and answers the file it names.
    setDirectory(file.path());
    edit->setText(file.fileName());
    QFileDialog::accept();
}

void FileDialog::acceptTypedName(const QString& typed)
{
    QString named = FileNamedBy(typedPath(typed, directory().absolutePath()));
    QFileInfo file(named);
    if (file.isDir()) {
        setDirectory(named);
        if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->clear();
        return;
    }
    if (!QFileInfo(file.path()).isDir()) {
        ShowErrorMsg(QStringLiteral("%1: the folder %2 does not exist.").arg(typed, QDir::toNativeSeparators(file.path())));
        return;
    }
    // As Qt's dialog: a name without an extension takes the default one.
    if (!defaultSuffix().isEmpty() && file.suffix().isEmpty()) {
        named += QLatin1Char('.') + defaultSuffix();
        file = QFileInfo(named);
    }
    if (file.exists() && !testOption(QFileDialog::DontConfirmOverwrite)
        && !AskYesNo(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(file.fileName())))
        return;
    answerWith(named);
}

void FileDialog::answerWith(const QString& named)
{
    m_typedAnswer = named;
    emit filesSelected({named});
    emit fileSelected(named);
    emit urlsSelected({QUrl::fromLocalFile(named)});
    emit urlSelected(QUrl::fromLocalFile(named));
    QDialog::accept();
}

void FileDialog::acceptTypedOpenName(const QString& typed)
{
    const QString named = FileNamedBy(typedPath(typed, directory().absolutePath()));
    const QFileInfo file(named);
    if (file.isDir()) {
        setDirectory(named);
        if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->clear();
        return;
    }
    if (!file.exists()) {
        ShowErrorMsg(QStringLiteral("%1: the file does not exist.").arg(typed));
        return;
    }
    answerWith(named);
}

QStringList FileDialog::run(FileDialog& dialog, const QString& directory, QString* selectedFilter)
{
    // As QFileDialog's own functions: a folder to start in, or a file whose folder it is.
    if (!directory.isEmpty()) {
        const QString named = FileNamedBy(directory);
        const QFileInfo start(named);
        if (start.isDir()) {
            dialog.setDirectory(named);
        } else {
            if (QFileInfo(start.path()).isDir())
                dialog.setDirectory(start.path());
            dialog.selectFile(start.fileName());
        }
    }
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    if (runDialog(dialog) != QDialog::Accepted)
        return {};
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles();
}

QString FileDialog::getOpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                                    const QString& filter, QString* selectedFilter)
{
    FileDialog dialog(parent, caption, {}, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog, directory, selectedFilter).value(0);
}

QStringList FileDialog::getOpenFileNames(QWidget* parent, const QString& caption, const QString& directory,
                                         const QString& filter, QString* selectedFilter)
{
    FileDialog dialog(parent, caption, {}, filter);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    return run(dialog, directory, selectedFilter);
}

QString FileDialog::getSaveFileName(QWidget* parent, const QString& caption, const QString& directory,
                                    const QString& filter, QString* selectedFilter)
{
    FileDialog dialog(parent, caption, {}, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList chosen = run(dialog, directory, selectedFilter);
    // A save writes one file: an answer of several names is no answer.
    if (chosen.size() > 1) {
        ShowErrorMsg(QStringLiteral("Nothing is saved: the dialog answered with %1 files (%2) where one file is to be "
                                    "written.").arg(chosen.size()).arg(chosen.join(QStringLiteral(", "))));
        return {};
    }
    return chosen.value(0);
}

QString FileDialog::getExistingDirectory(QWidget* parent, const QString& caption, const QString& directory)
{
    FileDialog dialog(parent, caption, {});
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return run(dialog, directory, nullptr).value(0);
}

} // namespace kito
