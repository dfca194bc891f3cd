#include "DatabaseSequence.h"

#include "kito/ui/MessageBoxes.h"
#include "model/DatabaseCompileHost.h"
#include "model/DatabaseWindow.h"
#include "model/NameFormat.h"
#include "model/ObjectKind.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "model/ui/RunCompileSequence.h"
#include "shell/ExplorerService.h"
#include "shell/FieldDuplication.h"

#include <QApplication>
#include <QSet>
#include <QWidget>

namespace shell {

namespace {

CompileDialogDriver& dialogDriver()
{
    static CompileDialogDriver driver;
    return driver;
}

QStringList transactionParameters(const QString& option)
{
    QStringList lines;
    for (const QString& line : option.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    return lines.isEmpty() ? model::CompileRunner::defaultTransactionParameters() : lines;
}

} // namespace

// Dialect 3 quotes a name that needs it, and the database's reserved words whatever the quoting
// setting says; dialects 1 and 2 know no quoted names, so there a name stands bare or is refused
// (one of the server's reserved words, or no plain identifier), and no word is quoted after.
model::TCompileSequence MakeDatabaseSequence(const model::TjxDatabase& database)
{
    const model::IdentifierOptions options = database.identifierOptions();
    const QSet<QString> reservedWords = options.dialect < 3 ? QSet<QString>() : database.reservedWords();
    return model::TCompileSequence(
        [options](const QString& name) { return model::FormatName(name, options); }, reservedWords);
}

bool RunDatabaseSequence(model::TCompileSequence& sequence, const QString& caption, model::TjxDatabase& database,
                         QWidget* parent, const model::CompileRunner::ErrorCallback& onError)
{
    fb::Attachment* attachment = database.IsConnected() ? database.connection().mainAttachment() : nullptr;
    if (!attachment || !attachment->isAttached())
        return false;
    const model::Options& options = model::GlobalOptions();
    model::DatabaseCompileHost host(database);
    host.setRunningWindow(dynamic_cast<const model::DatabaseWindow*>(parent));
    model::CompileTarget target;
    target.attachment = attachment;
    target.transactionParameters = transactionParameters(options.MetadataTPB);
    target.host = &host;
    target.parent = parent ? parent : QApplication::activeWindow();
    target.report = [](const QString& text) { kito::ShowErrorMsg(text); };
    target.onDialogShown = dialogDriver();
    // The explorer lists what is stored: the groups of what another connection changed or
    // dropped are read again, so that it shows neither a dropped object nor its old parts.
    target.changedElsewhere = [&database](const std::vector<model::DefinitionKey>& keys) {
        ExplorerService* explorer = explorerService();
        if (!explorer)
            return;
        QSet<int> images;
        for (const model::DefinitionKey& key : keys) {
            // A column, a constraint or an index is listed under its table.
            const bool underTable = !key.table.isEmpty() || key.kind == model::ObjectKind::Index;
            const std::optional<int> image = model::imageIndexOf(underTable ? model::ObjectKind::Table : key.kind);
            if (image && !images.contains(*image)) {
                images.insert(*image);
                explorer->reloadGroup(&database, *image);
            }
        }
    };
    return model::RunCompileSequence(sequence, caption, options.ConfirmCompileSuccess, onError, target);
}

CompileDialogDriver setCompileDialogDriver(CompileDialogDriver driver)
{
    return std::exchange(dialogDriver(), std::move(driver));
}

bool RunDuplicateFieldSteps(model::TjxDatabase& database, const std::vector<DuplicateFieldStep>& steps,
                            const QString& caption)
{
    model::TCompileSequence sequence = MakeDatabaseSequence(database);
    for (const DuplicateFieldStep& step : steps) {
        if (step.kind == DuplicateFieldStep::Kind::Duplicate)
            sequence.AddDuplicate(step.name, step.text);
        else
            sequence.AddQuery(step.name, step.text);
    }
    return RunDatabaseSequence(sequence, caption, database);
}

} // namespace shell
