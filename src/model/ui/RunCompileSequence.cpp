#include "RunCompileSequence.h"

#include "CompileDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace model {

namespace {
void report(const CompileTarget& target, const QString& message)
{
    if (target.report)
        target.report(message);
    else
        QMessageBox::critical(target.parent, QApplication::applicationName(), message);
}

QString commitFailureText(const QString& error)
{
    return error + QStringLiteral("\r\n\r\nChanges will be rolled back...");
}

// Shows the dialog modally; true when it closed with a successful commit. A run that the
// dialog starts itself reaches the hook when it has ended.
bool execDialog(CompileDialog& dialog, const CompileTarget& target, bool runsOnShow)
{
    if (target.onDialogShown) {
        auto hook = [&dialog, &target] { target.onDialogShown(dialog); };
        if (runsOnShow)
            QObject::connect(&dialog, &CompileDialog::runFinished, &dialog, hook, Qt::SingleShotConnection);
        else
            QTimer::singleShot(0, &dialog, hook);
    }
    dialog.exec();
    if (!dialog.commitError().isEmpty())
        report(target, commitFailureText(dialog.commitError()));
    return dialog.committed();
}
} // namespace

bool RunCompileSequence(TCompileSequence& sequence, const QString& caption, bool showDialog,
                        const CompileRunner::ErrorCallback& onError, const CompileTarget& target)
{
    if (sequence.isEmpty())
        return true;
    CompileRunner runner(*target.attachment, sequence, target.transactionParameters);
    runner.setErrorCallback(onError);
    CompileDialog dialog(runner, caption, target.parent);
    bool committed = false;
    if (showDialog) {
        dialog.runWhenShown();
        committed = execDialog(dialog, target, true);
    } else if (runner.run()) {
        const kito::Result<> commit = runner.commit();
        committed = commit.ok();
        if (!committed)
            report(target, commitFailureText(commit.errorMessage()));
    } else {
        dialog.showRunResult();
        committed = execDialog(dialog, target, false);
    }
    if (committed && target.host) {
        if (const kito::Result<> logged = RecordCommittedSequence(sequence, *target.host); !logged)
            report(target, logged.errorMessage());
    }
    return committed;
}

} // namespace model
