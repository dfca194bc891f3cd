/*
 * Carries a compile from the check of its definitions to the bookkeeping after the commit. The
 * runner's transaction must begin first: beginUnchanged() repeats that until the expected
 * definitions match what is stored, or the user gives up. Then either the dialog runs the steps,
 * or the runner does so directly and the dialog appears only for a failed run. Both ways end in
 * one committed flag, and the log, the host and the definition source hear of the sequence only
 * when it is true. The text builders and AskChangedDefinition() supply the wording and the default
 * question for that check.
 */
#include "RunCompileSequence.h"

#include "CompileDialog.h"

#include "kito/ui/MessageBoxes.h"
#include "model/LoadedDefinitions.h"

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
    // The hook holds references to the dialog and the target, which is sound because exec() blocks
    // until the dialog closes. The connection is single-shot since runFinished comes again after
    // each recompile, and the hook is meant for the first run. With no run to wait for, a zero
    // timer is used: it fires once the event loop of exec() is turning, so the dialog is already
    // up.
    if (target.onDialogShown) {
        auto hook = [&dialog, &target] { target.onDialogShown(dialog); };
        if (runsOnShow)
            QObject::connect(&dialog, &CompileDialog::runFinished, &dialog, hook, Qt::SingleShotConnection);
        else
            QTimer::singleShot(0, &dialog, hook);
    }
    dialog.exec();
    // Read after exec() has returned, so the message box does not open on top of the dialog. A
    // plain rollback leaves the text empty and reports nothing.
    if (!dialog.commitError().isEmpty())
        report(target, commitFailureText(dialog.commitError()));
    return dialog.committed();
}
ChangedDefinitionAnswer ask(const CompileTarget& target, const QString& question)
{
    if (target.askChangedDefinitions)
        return target.askChangedDefinitions(question);
    return AskChangedDefinition(question);
}

// Starts the runner's transaction once the definitions it expects are those the user chose to
// write over; false when the user reloads or cancels.
bool beginUnchanged(CompileRunner& runner, TCompileSequence& sequence, const CompileTarget& target)
{
    // Each pass compares again, because another connection may commit a further change while the
    // question is open. The loop ends with a transaction begun, a failed first step to show, or
    // the user backing out.
    while (!runner.begin()) {
        const std::vector<DefinitionKey> changed = sequence.changedDefinitions();
        // A read that failed has failed the first step: the run shows it.
        if (changed.empty())
            return true;
        std::vector<DefinitionKey> altered;
        std::vector<DefinitionKey> dropped;
        // A definition counts as dropped only if it existed when loaded and is gone now. One that
        // did not exist when loaded but does now, such as a table created meanwhile under the same
        // name, goes to the altered list, so Reload has something to show.
        for (const DefinitionExpectation& expectation : sequence.expectations())
            if (expectation.changed)
                (expectation.changed->exists || !expectation.loaded.exists ? altered : dropped).push_back(expectation.key);
        // Called before the question, so that lists refresh even if the user then cancels.
        if (target.changedElsewhere)
            target.changedElsewhere(changed);
        switch (ask(target, ChangedDefinitionsQuestion(altered, dropped))) {
        case ChangedDefinitionAnswer::Overwrite:
            // A non-empty text means the sequence cannot take over the stored definitions; the
            // compile stops here with nothing run.
            if (const QString refusal = sequence.AcceptChangedDefinitions(); !refusal.isEmpty()) {
                kito::ShowErrorMsg(refusal);
                return false;
            }
            // Leaves the switch, not the loop: begin() runs again against the definitions just
            // accepted.
            break;
        case ChangedDefinitionAnswer::Reload:
            // What was dropped cannot be shown again: the window keeps the edits rather than
            // show an empty object as if it were stored.
            if (!dropped.empty()) {
                kito::ShowInfoMsg(DroppedReloadText(dropped));
                return false;
            }
            // The source is optional. False is returned either way, as the edits the sequence was
            // built from are to be replaced by what is stored.
            if (LoadedDefinitions* source = sequence.definitionSource())
                source->reload();
            return false;
        case ChangedDefinitionAnswer::Cancel: return false;
        }
    }
    return true;
}

} // namespace

// Builds the text from whichever lists are filled. With table A altered and B dropped it reads
// "changed ... and dropped ...", and the Reload sentence switches to keeping the edits as soon as
// one definition was dropped, matching what beginUnchanged() does.
QString ChangedDefinitionsQuestion(const std::vector<DefinitionKey>& keys, const std::vector<DefinitionKey>& dropped)
{
    const auto labelsOf = [](const std::vector<DefinitionKey>& list) {
        QStringList labels;
        for (const DefinitionKey& key : list)
            labels << DefinitionLabel(key);
        return labels.join(QStringLiteral(", "));
    };
    QString what;
    if (!keys.empty() && !dropped.empty())
        what = QStringLiteral("changed %1 and dropped %2").arg(labelsOf(keys), labelsOf(dropped));
    else if (!dropped.empty())
        what = QStringLiteral("dropped %1").arg(labelsOf(dropped));
    else
        what = QStringLiteral("changed %1").arg(labelsOf(keys));
    const QString reload = dropped.empty() ? QStringLiteral("Reload shows what is stored now and drops your edits")
                                           : QStringLiteral("Reload keeps your edits, as nothing of what was dropped "
                                                            "is stored to show");
    // Both values go into one arg() call, which replaces the markers in a single pass. Chained
    // calls would also replace a "%2" that happens to stand in an object's name.
    return QStringLiteral("Another connection has %1 since this window read it.\n\n"
                          "%2; Overwrite compiles your version over the other change; Cancel keeps your edits and "
                          "compiles nothing.")
        .arg(what, reload);
}

QString DroppedReloadText(const std::vector<DefinitionKey>& dropped)
{
    QStringList labels;
    for (const DefinitionKey& key : dropped)
        labels << DefinitionLabel(key);
    QString what = labels.join(QStringLiteral(", "));
    // The label opens the sentence, so its first letter is made a capital. The test keeps an empty
    // list from writing to a character that does not exist.
    if (!what.isEmpty())
        what[0] = what.at(0).toUpper();
    return QStringLiteral("%1 was dropped by another connection since this window read it: nothing of it is stored "
                          "to reload. Your edits stay in the window, and nothing was compiled.")
        .arg(what);
}

QString ChangedDescriptionQuestion(const QString& label)
{
    return QStringLiteral("Another connection has changed %1 since this window read it.\n\n"
                          "Reload shows what is stored now and drops your edits; Overwrite writes your text over "
                          "the other change; Cancel keeps your edits and writes nothing.")
        .arg(label);
}

ChangedDefinitionAnswer AskChangedDefinition(const QString& question)
{
    // Cancel is the default button: Enter neither drops the edits nor writes over the change.
    switch (kito::KtMessageDlgCustom(question, kito::MsgDlgType::Warning,
                                     {QStringLiteral("&Reload"), QStringLiteral("Cancel"), QStringLiteral("&Overwrite")})) {
    // The result is the button's position counted from 1, so these numbers must follow the order
    // of the captions above. Position 2 and every other result, such as that of a closed box,
    // count as Cancel.
    case 1: return ChangedDefinitionAnswer::Reload;
    case 3: return ChangedDefinitionAnswer::Overwrite;
    default: return ChangedDefinitionAnswer::Cancel;
    }
}

bool RunCompileSequence(TCompileSequence& sequence, const QString& caption, bool showDialog,
                        const CompileRunner::ErrorCallback& onError, const CompileTarget& target)
{
    // Nothing to compile counts as success; neither the attachment nor the host is touched. Past
    // this point target.attachment must be set, as it is dereferenced.
    if (sequence.isEmpty())
        return true;
    CompileRunner runner(*target.attachment, sequence, target.transactionParameters);
    runner.setErrorCallback(onError);
    if (!beginUnchanged(runner, sequence, target))
        return false;
    // Created in unattended mode too, but executed there only when the run fails.
    CompileDialog dialog(runner, caption, target.parent);
    bool committed = false;
    if (showDialog) {
        dialog.runWhenShown();
        committed = execDialog(dialog, target, true);
    } else if (runner.run()) {
        // Reached only when every step succeeded without the dialog, so the commit is made here
        // instead of by the dialog's button.
        const kito::Result<> commit = runner.commit();
        committed = commit.ok();
        if (!committed)
            report(target, commitFailureText(commit.errorMessage()));
    } else {
        // The failed run is shown as it stands; the user can still edit the statement, recompile
        // and commit, so the result comes from the dialog again.
        dialog.showRunResult();
        committed = execDialog(dialog, target, false);
    }
    // A log that cannot be written is reported but leaves the result true, since the database has
    // already committed.
    if (committed && target.host) {
        if (const kito::Result<> logged = RecordCommittedSequence(sequence, *target.host); !logged)
            report(target, logged.errorMessage());
    }
    // Done only after a commit, so that after a rollback the source keeps the definitions it had
    // read.
    if (committed)
        if (LoadedDefinitions* source = sequence.definitionSource())
            source->takeWritten(sequence);
    return committed;
}

} // namespace model
