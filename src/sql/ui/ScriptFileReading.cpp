/*
 * Turns the bytes of a script file into text, paired with the name of the character set used to
 * decode them. ReadScriptFile takes the whole file into memory, has the bytes checked, settles the
 * set through ChooseScriptFileCharset and only then decodes. ChooseScriptFileCharset can also be
 * called with a check made elsewhere, as a run from the disk does, and opens the modal dialog only
 * when the check and the remembered set give no answer.
 */
#include "ScriptFileReading.h"

#include "kito/FileReplacement.h"
#include "kito/ui/DialogRunner.h"
#include "kito/ui/MessageBoxes.h"
#include "sql/ScriptFileText.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

namespace sql {

namespace {

// Returns the set picked, or an empty string on Cancel. The dialog lives on the stack and owns its
// widgets, so the combo box can still be read after the dialog closes.
QString choose(QWidget* parent, const QString& path, const ScriptFileCheck& check, const QString& offered)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("ScriptCharsetDialog"));
    dialog.setWindowTitle(QStringLiteral("Script Character Set"));
    auto* layout = new QVBoxLayout(&dialog);
    QString text = QStringLiteral("The file %1 is not UTF-8 text: line %2 holds bytes that UTF-8 cannot read.")
                       .arg(QFileInfo(path).fileName())
                       .arg(check.firstInvalidLine);
    if (!check.setNames.isEmpty())
        text += QStringLiteral("\nIts SET NAMES %1 is not a character set this program can read.").arg(check.setNames);
    text += QStringLiteral("\n\nChoose the character set the file was written in:");
    auto* label = new QLabel(text, &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* sets = new QComboBox(&dialog);
    sets->setObjectName(QStringLiteral("Charset"));
    sets->addItems(ScriptCharsets());
    // findText gives -1 for a set not in the list; max turns that into 0, so the first entry is
    // preselected instead of none.
    sets->setCurrentIndex(std::max(0, int(sets->findText(offered))));
    layout->addWidget(sets);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // The choice is the user's to make, also under the wait cursor of a load.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int answer = kito::runDialog(dialog);
    // Override cursors stack: this takes off only the arrow, and a load's wait cursor shows again.
    QApplication::restoreOverrideCursor();
    return answer == QDialog::Accepted ? sets->currentText() : QString();
}

} // namespace

std::optional<QString> ChooseScriptFileCharset(QWidget* parent, const QString& path, const ScriptFileCheck& check)
{
    // The set is looked up and remembered under this one resolved name.
    const QString file = kito::FileNamedBy(path);
    const QString remembered = RememberedScriptCharset(file);
    if (const QString charset = ScriptCharsetWithoutAsking(check, remembered); !charset.isEmpty())
        return charset;
    const QString chosen = choose(parent, file, check, check.likelySet);
    // A cancelled choice is not remembered.
    if (chosen.isEmpty())
        return std::nullopt;
    RememberScriptCharset(file, chosen);
    return chosen;
}

// `error` must not be null: it is written on failure and cleared once the file has been read.
std::optional<ScriptFileContents> ReadScriptFile(QWidget* parent, const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // readAll has no failure result of its own, so only this check tells a broken read from a
    // complete one.
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    error->clear();
    const std::optional<QString> charset = ChooseScriptFileCharset(parent, path, CheckScriptBytes(bytes));
    if (!charset)
        return std::nullopt;
    const DecodedScript decoded = DecodeScriptBytes(bytes, *charset);
    // The text is returned even after the warning.
    if (decoded.unreadableLine > 0)
        WarnOfUnreadableScriptBytes(path, *charset, decoded.unreadableLine);
    return ScriptFileContents{decoded.text, *charset};
}

void WarnOfUnreadableScriptBytes(const QString& path, const QString& charset, qint64 line)
{
    kito::KtMessageDlg(QStringLiteral("The file %1 holds bytes that %2 cannot read, first on line %3. They show as "
                                      "\uFFFD, and a statement holding one is not run.")
                           .arg(path, charset)
                           .arg(line),
                       kito::MsgDlgType::Warning, kito::MsgDlgBtn::OK);
}

} // namespace sql
