/*
 * Runs a dialog that writes the rows of an export source to a file as INSERT statements, with a
 * CREATE TABLE text on request. A source fills the two field lists and starts a catalogue read
 * whose answer arrives later; changes in the boxes and lists then lead to the button states and
 * the CREATE TABLE text being worked out again. An export copies the choices on the UI thread and
 * hands them to a run, whose writer works on its own thread and reports back through the record
 * counter and the result. While the run object exists the dialog counts as busy, and the end of
 * the run clears it before anything is reported. The dialect has to be set before the source and
 * the table name, as both use it at once.
 */
#include "TExportAsInsertForm.h"

#include "kito/ui/TkitoFilenameEdit.h"
#include "data/ExportRun.h"
#include "kito/NumberUtils.h"
#include "kito/TkitoMemoryDataSet.h"
#include "model/BackgroundConnection.h"
#include "model/Quoting.h"
#include "kito/ui/MessageBoxes.h"
#include "shell/QuickSaveFile.h"
#include "shell/SqlService.h"
#include "shell/ui/TFieldsAddFrame.h"
#include "shell/ui/TjxDualList.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace data {

namespace {

// The writer looks at a question about the export, and at Stop, after every record.
constexpr int RecordsPerTurn = 1;

// An exception without a text still gives a sentence, so neither the message box nor the comment
// in the CREATE TABLE box comes out empty.
QString errorText(const std::exception& error)
{
    const QString text = QString::fromUtf8(error.what());
    return text.isEmpty() ? QStringLiteral("The export failed") : text;
}

// What the script holds otherwise than the rows had it, one sentence each.
QStringList resultNotes(const InsertScriptResult& result)
{
    // An empty list is the sign of a plain success: finish() shows a warning instead of an
    // information as soon as one note is here.
    QStringList notes;
    if (!result.renamedColumns.isEmpty())
        notes << QStringLiteral("The result has columns of one name, which a table cannot have: the script names them apart (%1).")
                     .arg(result.renamedColumns.join(QStringLiteral(", ")));
    if (result.replacedValues > 0)
        notes << kito::CountedText(result.replacedValues, QStringLiteral("text held"), QStringLiteral("texts held"))
                     + QStringLiteral(" line breaks, tabs or other control characters, written as blanks (\"Replace non-print "
                                      "characters\" is on): the script does not recreate them as they stand.");
    if (result.nulledValues > 0)
        notes << QStringLiteral("%1 value(s) beyond the statement limit were written as NULL (see the comments in the script).")
                     .arg(result.nulledValues);
    // A double holds whole numbers exactly up to 2^53 = 9007199254740992; the next one,
    // 9007199254740993, has no double of its own and would come back as a neighbour.
    if (result.inexactValues > 0)
        notes << QStringLiteral("%1 BIGINT value(s) lie beyond 2^53: a dialect 1 database keeps them as DOUBLE PRECISION, not exactly.")
                     .arg(result.inexactValues);
    return notes;
}

} // namespace

// The widgets get their first values before the signals are connected, so building the dialog does
// not set off the handlers; the one updateState() at the end brings the buttons in line.
TExportAsInsertForm::TExportAsInsertForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExportAsInsertForm"));
    resize(520, 420);
    auto* file = new kito::TkitoFilenameEdit(this);
    file->SetKind(kito::TkitoDialogKind::sdSave);
    file->Filter = QStringLiteral("SQL files(*.sql)|*.sql");
    file->DefaultExt = QStringLiteral("sql");
    m_fileRow = kito::SideButtonRow(file, this);
    m_file = file;
    m_file->setObjectName(QStringLiteral("feExportFile"));
    m_table = new QLineEdit(this);
    m_table->setObjectName(QStringLiteral("TableNameE"));
    m_createTable = new QCheckBox(QStringLiteral("Add CREATE TABLE statement"), this);
    m_createTable->setObjectName(QStringLiteral("cbCreateTable"));

    auto* top = new QFormLayout;
    auto* fileLabel = new QLabel(QStringLiteral("File &Name"), this);
    fileLabel->setBuddy(m_file);
    auto* tableLabel = new QLabel(QStringLiteral("&Table Name"), this);
    tableLabel->setBuddy(m_table);
    top->addRow(fileLabel, m_fileRow);
    top->addRow(tableLabel, m_table);
    top->addRow(QString(), m_createTable);

    m_pages = new QTabWidget(this);
    m_fields = new shell::TjxDualList(m_pages);
    m_pages->addTab(m_fields, QStringLiteral("&Fields"));
    auto* optionsPage = new QWidget(m_pages);
    m_commit = new QSpinBox(optionsPage);
    m_commit->setObjectName(QStringLiteral("seCommitRecs"));
    m_commit->setRange(0, 1000000);
    m_commit->setValue(500);
    auto* commitRow = new QHBoxLayout;
    commitRow->addWidget(new QLabel(QStringLiteral("Insert 'COMMIT' after each"), optionsPage));
    commitRow->addWidget(m_commit);
    commitRow->addWidget(new QLabel(QStringLiteral("records"), optionsPage));
    commitRow->addStretch();
    m_replace = new QCheckBox(QStringLiteral("&Replace non-print characters in strings with spaces"), optionsPage);
    m_replace->setChecked(true);
    m_replace->setToolTip(QStringLiteral("Line breaks, tabs and other control characters in CHAR and VARCHAR values become "
                                         "blanks, and the end of the export says how many texts changed. Off, the script "
                                         "recreates them as they stand."));
    m_loadScript = new QCheckBox(QStringLiteral("&Load script into Script Editor after export"), optionsPage);
    // Decided once, as the dialog is built; finish() asks for the service again before it uses it.
    m_loadScript->setChecked(shell::sqlService() != nullptr);
    m_loadScript->setEnabled(shell::sqlService() != nullptr);
    if (!shell::sqlService())
        m_loadScript->setToolTip(QStringLiteral("The script window is not available"));
    auto* optionsLayout = new QVBoxLayout(optionsPage);
    optionsLayout->addLayout(commitRow);
    optionsLayout->addWidget(m_replace);
    optionsLayout->addWidget(m_loadScript);
    optionsLayout->addStretch();
    m_pages->addTab(optionsPage, QStringLiteral("&Options"));
    m_createPage = new QWidget(m_pages);
    m_createText = new QPlainTextEdit(m_createPage);
    m_createText->setObjectName(QStringLiteral("CreateTableText"));
    m_createText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    (new QVBoxLayout(m_createPage))->addWidget(m_createText);
    m_pages->addTab(m_createPage, QStringLiteral("&Create Table"));
    // Index 2 is the Create Table page because it is added third, after Fields and Options. The
    // check box's handler uses the same number, so a page put in before it must change both.
    m_pages->setTabVisible(2, false);

    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("lbCounter"));
    m_counter->hide();
    m_export = new QPushButton(QStringLiteral("&Export"), this);
    m_export->setObjectName(QStringLiteral("btExport"));
    m_stop = new QPushButton(QStringLiteral("Stop"), this);
    m_stop->setObjectName(QStringLiteral("btStop"));
    m_stop->hide();
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setEnabled(false);
    help->setToolTip(QStringLiteral("Help: not available yet"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_counter);
    bottom->addStretch();
    bottom->addWidget(m_export);
    bottom->addWidget(m_stop);
    bottom->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pages);
    layout->addLayout(bottom);

    connect(m_file, &QLineEdit::textChanged, this, &TExportAsInsertForm::updateState);
    // textChanged also comes from setText(), so a name set by SetTableName() or turned to upper
    // case reaches the CREATE TABLE text in the same way as a typed one.
    connect(m_table, &QLineEdit::textChanged, this, [this] {
        if (m_createTable->isChecked())
            regenerateCreateTable();
        updateState();
    });
    // Dialects 1 and 2 know only upper-case names.
    connect(m_table, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited comes from the user's typing and not from setText(), so the correction does
        // not call itself. setText() moves the cursor to the end, hence the saved position: a "b"
        // typed between A and C gives "AbC" with the cursor at 2, and "ABC" keeps it at 2.
        if (m_dialect < 3 && text != text.toUpper()) {
            const int cursor = m_table->cursorPosition();
            m_table->setText(text.toUpper());
            m_table->setCursorPosition(cursor);
        }
    });
    connect(m_createTable, &QCheckBox::toggled, this, [this](bool on) {
        m_pages->setTabVisible(2, on);
        if (on)
            regenerateCreateTable();
    });
    // The options page does not announce its changes, so the text is made anew on entering this
    // page. Comparing widgets also covers index -1, for which widget() gives null.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_pages->widget(index) == m_createPage)
            regenerateCreateTable();
    });
    // A field moved into or out of the right list shows up here as an inserted or removed row; a
    // reset of the list announces neither, so it has its own connection.
    connect(m_fields->RightList()->model(), &QAbstractItemModel::rowsInserted, this, &TExportAsInsertForm::chosenFieldsChanged);
    connect(m_fields->RightList()->model(), &QAbstractItemModel::rowsRemoved, this, &TExportAsInsertForm::chosenFieldsChanged);
    connect(m_fields->RightList()->model(), &QAbstractItemModel::modelReset, this, &TExportAsInsertForm::chosenFieldsChanged);
    connect(m_export, &QPushButton::clicked, this, &TExportAsInsertForm::startExport);
    // This is a request: the run object stays, and the dialog busy, until the run's end has led to
    // finish().
    connect(m_stop, &QPushButton::clicked, this, [this] {
        if (m_run)
            m_run->Stop();
    });
    // The writer's thread just stores its count in m_records and touches no widget; the label
    // fetches the number ten times a second, however fast the records go.
    auto* counterTimer = new QTimer(this);
    counterTimer->setInterval(100);
    connect(counterTimer, &QTimer::timeout, this, [this] { m_counter->setText(QString::number(m_records.load())); });
    counterTimer->start();
    updateState();
}

// The writer's function holds this form and stores into m_records and m_result, so it must have
// returned before any member goes. The child widgets go later still, in the base class, when this
// class's part no longer exists.
TExportAsInsertForm::~TExportAsInsertForm()
{
    // The run stops and waits for its thread first.
    m_run.reset();
    // The lists empty themselves as the children go; this form is no more to hear it.
    m_fields->RightList()->model()->disconnect(this);
}

// Call it before SetSource(), which passes the dialect of that moment to the catalogue read, and
// before SetTableName(), which chooses the case of the name by it.
void TExportAsInsertForm::SetDialect(int dialect)
{
    m_dialect = dialect;
    if (m_dialect < 3)
        m_table->setText(m_table->text().toUpper());
}

void TExportAsInsertForm::SetDataset(kito::TkitoDataSet* dataset, const QList<fb::ColumnInfo>& columns)
{
    SetSource(ExportSource::Dataset(dataset), columns);
}

// The fields and columns are stored before the lists are touched, because a change in the right
// list can rebuild the CREATE TABLE text from them. Columns given by the caller win over the
// source's own, and the definitions of the earlier source are dropped until new ones arrive.
void TExportAsInsertForm::SetSource(const ExportSource& source, const QList<fb::ColumnInfo>& columns)
{
    m_source = source;
    m_fieldDefs = source.Fields();
    m_columns = columns.isEmpty() ? source.Columns() : columns;
    m_definitions.clear();
    m_fields->ClearItems();
    for (int index = 0; index < m_fieldDefs.size(); ++index) {
        const kito::TkitoFieldDef& field = m_fieldDefs[index];
        // Blob and memo fields start on the left, so they are left out of the script until the
        // user moves them over. Of ID, PHOTO (a blob) and NAME, the right list gets ID and NAME.
        const bool blob = field.type == kito::TFieldType::ftBlob || field.type == kito::TFieldType::ftMemo;
        QListWidgetItem* item = blob ? m_fields->AddLeftItem(field.name, shell::TFieldsAddFrame::FieldImage)
                                     : m_fields->AddRightItem(field.name, shell::TFieldsAddFrame::FieldImage);
        // The index counts through both lists, so it is the field's place in the source: with ID,
        // PHOTO and NAME the right items carry 0 and 2, the left one 1.
        item->setData(shell::TjxDualList::HomeRole, index);
    }
    readColumnDefinitions();
    updateState();
}

void TExportAsInsertForm::readColumnDefinitions()
{
    // Domains, NOT NULL and the stored character sets are the catalogue's: read on the source's
    // connection, they reach the CREATE TABLE text when they arrive.
    model::BackgroundConnection* connection = m_source.Connection();
    // A source without a connection, or a result without column descriptions, leaves m_definitions
    // empty, and the CREATE TABLE text is made without the catalogue.
    if (!connection || m_columns.isEmpty())
        return;
    // The job gets copies and not the form, which may change or be gone by the time the worker
    // runs it.
    const QList<fb::ColumnInfo> columns = m_columns;
    const int dialect = m_dialect;
    const quint64 id = connection->submit([columns, dialect](model::BackgroundJob& job) {
        return QVariant(InsertScriptWriter::ReadColumnDefinitions(job, columns, dialect));
    });
    if (id == 0)
        return;
    // Each handler has to end both connections, and the second one does not exist yet when the
    // first handler is made; the shared handles let both see it once it is assigned. The job
    // number is compared because the connection reports other jobs through the same signals.
    auto finished = std::make_shared<QMetaObject::Connection>();
    auto failed = std::make_shared<QMetaObject::Connection>();
    *finished = connect(connection, &model::BackgroundConnection::finished, this,
                        [this, id, finished, failed](quint64 job, const QVariant& result) {
                            if (job != id)
                                return;
                            disconnect(*finished);
                            disconnect(*failed);
                            SetColumnDefinitions(result.toStringList());
                        });
    *failed = connect(connection, &model::BackgroundConnection::failed, this,
                      [id, finished, failed](quint64 job, const model::BackgroundError&) {
                          // Without the catalogue the types the result describes stay.
                          if (job != id)
                              return;
                          QObject::disconnect(*finished);
                          QObject::disconnect(*failed);
                      });
}

// The answer can come after the text is already on show, so a wanted text is made again at once;
// otherwise the next regeneration picks the definitions up.
void TExportAsInsertForm::SetColumnDefinitions(const QStringList& definitions)
{
    m_definitions = definitions;
    if (m_createTable->isChecked())
        regenerateCreateTable();
}

// The box follows the dialect while the title keeps the name as given: in dialect 1, "orders"
// becomes ORDERS in the box and stays [orders] in the title. A file name already entered is kept.
void TExportAsInsertForm::SetTableName(const QString& name)
{
    m_table->setText(m_dialect < 3 ? name.toUpper() : name);
    setWindowTitle(QStringLiteral("Export Data as INSERT from [") + name + QLatin1Char(']'));
    // A name may hold "/" or start with dots: the file proposed stays one file in the folder.
    if (m_file->text().isEmpty())
        m_file->setText(shell::SanitizeObjectFileName(name) + QStringLiteral(".sql"));
}

// Both the CREATE TABLE text and the export start from this, so they agree on names and field
// order, which is the order of the right list. The createTable member is not set here;
// startExport() fills it.
InsertScriptOptions TExportAsInsertForm::options() const
{
    InsertScriptOptions options;
    options.tableName = m_table->text().trimmed();
    options.dialect = m_dialect;
    for (const shell::DualListItem& item : m_fields->rightItems())
        options.fields << item.caption;
    options.commitEvery = m_commit->value();
    options.replaceNonPrint = m_replace->isChecked();
    options.columnDefinitions = m_definitions;
    return options;
}

// Replaces the whole text of the box, typed changes included. Errors end here because the callers
// are mostly signal handlers, and an exception must not pass through Qt's signal delivery. After
// an error the two stored texts stay as they were, so startExport() sees the comment in the box as
// a typed text and puts it to the writer's check.
void TExportAsInsertForm::regenerateCreateTable()
{
    if (!m_source.IsValid() || !m_createTable->isChecked())
        return;
    try {
        // The text needs the fields only: an empty dataset of them stands for the rows.
        kito::TkitoMemoryDataSet fields(m_fieldDefs);
        fields.Open();
        m_generatedCreateTable = InsertScriptWriter(fields, options(), m_columns).CreateTableText();
        m_createText->setPlainText(m_generatedCreateTable);
        // The box turns a name's lone CR into a line break: while the text stands as made, the
        // script takes the statement as made.
        m_shownCreateTable = m_createText->toPlainText();
    } catch (const std::exception& error) {
        // A name the dialect cannot write, or nothing chosen: say so where the text would be.
        m_createText->setPlainText(QStringLiteral("/* ") + model::CommentText(errorText(error)) + QStringLiteral(" */"));
    }
}

void TExportAsInsertForm::chosenFieldsChanged()
{
    // The CREATE TABLE text names the chosen fields: one chosen later must not be left out.
    if (m_createTable->isChecked())
        regenerateCreateTable();
    updateState();
}

// Reads everything from the present state, so it has to run after each change of m_run. The file
// row stays disabled during a run because runningWork() takes the file name from the box again,
// and it must still name the file being written.
void TExportAsInsertForm::updateState()
{
    const bool idle = !m_run;
    const bool hasFile = !m_file->text().trimmed().isEmpty();
    m_createTable->setEnabled(idle && hasFile);
    m_export->setEnabled(idle && m_source.IsValid() && hasFile && !m_table->text().trimmed().isEmpty()
                         && m_fields->RightList()->count() > 0);
    m_export->setVisible(idle);
    m_stop->setVisible(!idle);
    m_counter->setVisible(!idle);
    m_pages->setEnabled(idle);
    m_fileRow->setEnabled(idle);
    m_table->setEnabled(idle);
}

void TExportAsInsertForm::startExport()
{
    // The button's state already covers this, but a second run here would replace the one at work.
    if (m_run || !m_source.IsValid())
        return;
    InsertScriptOptions chosen;
    try {
        chosen = options();
        if (m_createTable->isChecked()) {
            // An emptied box counts as a wish for the generated statement, not for a script
            // without one.
            if (m_createText->toPlainText().isEmpty())
                regenerateCreateTable();
            const QString text = m_createText->toPlainText();
            // Line breaks are first brought to LF and then to CRLF, so mixed ones come out alike:
            // "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc". In one step the first break
            // would turn into "\r\r\n".
            chosen.createTable = text == m_shownCreateTable ? m_generatedCreateTable
                                                            : QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                                                  .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            // A statement that does not name the columns as the INSERTs do is refused before a
            // script is written.
            kito::TkitoMemoryDataSet fields(m_fieldDefs);
            fields.Open();
            // Making the writer is the check: it throws on a statement it refuses, and the object
            // is dropped unused.
            InsertScriptWriter(fields, chosen, m_columns);
        }
        m_run = m_source.MakeRun(chosen.fields);
    } catch (const std::exception& error) {
        // Listeners get -1 when no script came about through an error; a run that ended without
        // one reports its record count, which may be 0.
        m_run.reset();
        updateState();
        emit exportFinished(-1);
        kito::ShowErrorMsg(errorText(error));
        return;
    }
    // Cleared before Start(), since the writer's thread stores into both from then on; values left
    // from an earlier export would otherwise be reported as this one's.
    m_records = 0;
    m_result = {};
    m_counter->setText(QStringLiteral("0"));
    ExportRun* run = m_run.get();
    // Connected before Start(), so that even a very short run's end is heard. The report goes
    // through m_hold, which lets it wait while a question to the user is open.
    connect(run, &ExportRun::Finished, this, [this](bool stopped, const QString& error) {
        m_hold.tellEnd([this, stopped, error] { finish(stopped, error); });
    });
    updateState();
    // Everything the writer needs from the widgets is read here, on the UI thread. The function
    // below runs on the run's thread and uses this form for m_records and m_result alone.
    const QString fileName = scriptFile();
    const QList<fb::ColumnInfo> columns = m_columns;
    run->Start([this, run, chosen, columns, fileName](kito::TkitoDataSet& dataset) {
        InsertScriptWriter writer(dataset, chosen, columns);
        writer.Begin(fileName);
        while (writer.WriteRecords(RecordsPerTurn)) {
            m_records = writer.RecordCount();
            // A question about the export stands: nothing more is written until it is answered.
            run->WaitWhileHeld();
            if (run->StopRequested())
                writer.Stop();
        }
        // The turn that ends the loop may have changed the count after it was last stored, so it
        // is taken once more.
        m_records = writer.RecordCount();
        // Nor is the script put in the file's place.
        run->WaitWhileHeld();
        // A stop asked for after the last record still counts here, before Finish() completes the
        // script.
        if (run->StopRequested())
            writer.Stop();
        // Stored on the writer's thread without a lock: finish() and stopForClose() read it after
        // the writer has ended.
        m_result = writer.Finish();
    });
}

void TExportAsInsertForm::finish(bool stopped, const QString& error)
{
    // Copied first: once m_run is gone and the button is enabled, the next export may clear
    // m_result.
    const InsertScriptResult result = m_result;
    m_run.reset();
    updateState();
    if (!error.isEmpty()) {
        emit exportFinished(-1);
        kito::ShowErrorMsg(error + QStringLiteral("\r\nNo script was written."));
        return;
    }
    emit exportFinished(result.records);
    // The stop can be known to the run or to the writer, and either is enough. The number shown is
    // m_records, which is kept up even when no result was stored.
    if (stopped || result.stopped) {
        kito::ShowInfoMsg(QStringLiteral("The export was stopped after %1 record(s); no script was written.").arg(m_records.load()));
        return;
    }
    QString text = QStringLiteral("Export completed!\r\n%1 record(s) were exported.").arg(result.records);
    const QStringList notes = resultNotes(result);
    for (const QString& note : notes)
        text += QStringLiteral("\r\n") + note;
    // A script that does not recreate every value as it stands is no plain success.
    if (notes.isEmpty())
        kito::ShowInfoMsg(text);
    else
        kito::KtMessageDlg(text, kito::MsgDlgType::Warning, kito::MsgDlgBtn::OK);
    // The dialog closes itself only when the script is handed to the editor; otherwise it stays
    // open for another export.
    if (m_loadScript->isEnabled() && m_loadScript->isChecked() && shell::sqlService()) {
        shell::sqlService()->openScriptFile(scriptFile());
        accept();
    }
}

QString TExportAsInsertForm::scriptFile() const
{
    // A bare name (the table's at first) goes to the home folder, not wherever the program started.
    // Blanks at the ends of the name belong to it, as they do for the system.
    const QString name = m_file->text();
    // A relative path with folders goes under the home folder as well: "out/orders.sql" becomes
    // out/orders.sql there, while an absolute path is used as it is.
    return QFileInfo(name).isRelative() ? QDir::home().filePath(name) : name;
}

// Runs until its writer returns; the report of that end may still wait for an answer.
bool TExportAsInsertForm::stillRuns() const
{
    return m_run && m_run->IsRunning();
}

// Stays filled until finish() or stopForClose() has cleared m_run, so it can still name an export
// for which stillRuns() is already false.
QString TExportAsInsertForm::runningWork() const
{
    return m_run ? QStringLiteral("The export to \"%1\"").arg(scriptFile()) : QString();
}

// Holds the writing itself: the writer finishes its record and waits at its next WaitWhileHeld(),
// at the latest before the script is completed. holdForQuestion() acts on the report of the end
// instead.
void TExportAsInsertForm::holdRun(bool held)
{
    if (!m_run)
        return;
    if (held)
        m_run->Hold();
    else
        m_run->Release();
}

void TExportAsInsertForm::holdForQuestion(bool held)
{
    m_hold.holdForQuestion(held);
}

// Ends the export for a caller that is closing and returns the sentence to show, empty when there
// was nothing to end. The description is taken first because it needs m_run.
QString TExportAsInsertForm::stopForClose()
{
    const QString work = runningWork();
    if (work.isEmpty())
        return {};
    m_run->Stop();
    // Waits for the writer: a stopped one leaves no script.
    m_run.reset();
    updateState();
    // The result counts only once the script was finished, which a stop prevents.
    const bool ended = !m_result.stopped && m_result.records > 0;
    // If the writer finished 120 records before the stop reached it, m_result holds 120 and the
    // sentence says the export had ended. If it broke off before Finish(), m_result is still the
    // cleared one and the count comes from m_records.
    return ended ? QStringLiteral("%1 had ended: %2 record(s) written.").arg(work).arg(m_result.records)
                 : QStringLiteral("%1 was stopped after %2 record(s); no script was written.").arg(work).arg(m_records.load());
}

// Esc and the window's close button both arrive here. During a run they ask it to stop and leave
// the dialog open, so that finish() can report; once the run is gone they close it.
void TExportAsInsertForm::reject()
{
    if (m_run) {
        m_run->Stop();
        return;
    }
    QDialog::reject();
}

} // namespace data
