#pragma once
// Answers the file dialog that a file or folder box's side button opens, without a person:
// notes what the dialog offered (name filters, default suffix, save or open) and chooses
// `path`, as a user typing it into the dialog would. Restores the previous runner when it
// goes out of scope.
#include "kito/ui/DialogRunner.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QStringList>

namespace testsupport {

class FileBoxAnswer {
public:
    explicit FileBoxAnswer(const QString& path)
        : m_previous(kito::setDialogRunner([this, path](QDialog& dialog) {
              auto* files = qobject_cast<QFileDialog*>(&dialog);
              if (!files)
                  return int(QDialog::Rejected);
              ++opened;
              nameFilters = files->nameFilters();
              defaultSuffix = files->defaultSuffix();
              saving = files->acceptMode() == QFileDialog::AcceptSave;
              folders = files->fileMode() == QFileDialog::Directory;
              directory = files->directory().absolutePath();
              files->selectFile(path);
              return int(QDialog::Accepted);
          }))
    {
    }
    ~FileBoxAnswer() { kito::setDialogRunner(std::move(m_previous)); }
    FileBoxAnswer(const FileBoxAnswer&) = delete;
    FileBoxAnswer& operator=(const FileBoxAnswer&) = delete;

    int opened = 0;
    QStringList nameFilters;
    QString defaultSuffix;
    bool saving = false;
    bool folders = false;
    // The folder the dialog opened in.
    QString directory;

private:
    kito::DialogRunner m_previous;
};

} // namespace testsupport
