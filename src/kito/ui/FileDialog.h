#pragma once
// The file dialog of every window: Qt's own dialog, the same on every desktop, whose answer is
// the file the system finds under the name typed. Qt's dialog (and the desktops' native ones)
// cut "x/.." from a typed name as text: with x a link, the dialog asked about, and answered, the
// file beside the link instead of the one the system names. This one first goes to the folder
// the system resolves, so that its "already exists" question and its answer speak of that file.
// A save's answer is the one file whose name was typed or picked: a typed name with double
// quotes, which Qt's dialog reads as a list of quoted names, is taken whole; so is an open's,
// where one file is opened or the whole text names a file.
// The static functions stand for QFileDialog's and run the dialog through runDialog, so that
// tests can answer it.
#include <QFileDialog>

namespace kito {

class FileDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit FileDialog(QWidget* parent = nullptr, const QString& caption = {}, const QString& directory = {},
                        const QString& filter = {});

    static QString getOpenFileName(QWidget* parent = nullptr, const QString& caption = {}, const QString& directory = {},
                                   const QString& filter = {}, QString* selectedFilter = nullptr);
    static QStringList getOpenFileNames(QWidget* parent = nullptr, const QString& caption = {},
                                        const QString& directory = {}, const QString& filter = {},
                                        QString* selectedFilter = nullptr);
    // `directory` may name a file: the dialog opens in its folder with its name filled in.
    static QString getSaveFileName(QWidget* parent = nullptr, const QString& caption = {}, const QString& directory = {},
                                   const QString& filter = {}, QString* selectedFilter = nullptr);
    static QString getExistingDirectory(QWidget* parent = nullptr, const QString& caption = {},
                                        const QString& directory = {});

    // The file chosen: the one whose name was typed, or those Qt's dialog answers. (Hides
    // QFileDialog's own, which reads a typed name with double quotes as a list of names.)
    QStringList selectedFiles() const;

public slots:
    void accept() override;

private:
    static QStringList run(FileDialog& dialog, const QString& directory, QString* selectedFilter);
    // A save's typed name with double quotes, taken whole as the name of one file.
    void acceptTypedName(const QString& typed);
    // An open's typed name with double quotes, taken whole as the name of the file opened.
    void acceptTypedOpenName(const QString& typed);
    // Answers the one file `named`, as the dialog's own answer would, and closes.
    void answerWith(const QString& named);

    QString m_typedAnswer;
};

} // namespace kito
