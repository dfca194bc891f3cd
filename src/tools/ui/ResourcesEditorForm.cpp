/*
 * Edits the numbered texts of a message file in a list above a memo. The list is the working copy:
 * loading fills it, the memo writes into its current row, an import overwrites rows by position,
 * and saving or exporting collects the rows again. The save action's enabled state is the record
 * of unsaved changes, which the question at closing reads. A flag tells text put into the memo by
 * the program from text typed by the user, and loading waits for a timer started when the window
 * shows.
 */
#include "ResourcesEditorForm.h"

#include "MessageEditorSupport.h"
#include "tools/MessageEditorRules.h"
#include "tools/ResourcesEditorRules.h"

#include "kito/DataFolder.h"
#include "kito/ui/MessageBoxes.h"
#include "shell/ui/ShellWindowServices.h"
#include "kito/ui/FileDialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>

namespace tools {

namespace {

const QString Caption = QStringLiteral("Orvandale Resources Editor");
const QString ArchiveFilter = QStringLiteral("Orvandale Language Archive (*.lna)");
const QString FileName = QStringLiteral("Orvandale.lng");

} // namespace

ResourcesEditorForm::ResourcesEditorForm(shell::MessageFile& file, QWidget* parent)
    : shell::TjxChildForm(parent), m_file(file)
{
    setObjectName(Caption);
    SetObjectName(Caption);
    setWindowTitle(Caption);
    setScreenCentred(true);

    auto* toolbar = addToolBar(QStringLiteral("Resources"));
    toolbar->setObjectName(QStringLiteral("ResourcesToolbar"));
    QAction* save = addObjectAction(QStringLiteral("tbSave"), QStringLiteral("Save changes"), QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction* exportAction = addObjectAction(QStringLiteral("ExportB"), QStringLiteral("Export to text"), {});
    QAction* importAction = addObjectAction(QStringLiteral("ImportB"), QStringLiteral("Import from text"), {});
    toolbar->addAction(save);
    toolbar->addAction(exportAction);
    toolbar->addAction(importAction);
    toolbar->addSeparator();
    m_charsets = new QComboBox(toolbar);
    m_charsets->setObjectName(QStringLiteral("cbCharset"));
    for (const FontCharset& charset : ResourcesCharsets())
        m_charsets->addItem(QString::fromLatin1(charset.name), int(charset.value));
    m_charsets->setCurrentIndex(0);
    toolbar->addWidget(m_charsets);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    m_list = new QTreeWidget(splitter);
    m_list->setObjectName(QStringLiteral("lv"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("Item Text")});
    m_list->setColumnWidth(0, 70);
    m_list->installEventFilter(this);
    m_memo = new QPlainTextEdit(splitter);
    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setFont(m_list->font());
    m_memo->installEventFilter(this);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    setCentralWidget(splitter);

    // Wraps a handler so that an exception becomes a message box instead of leaving a Qt slot. The
    // handler is copied into the returned lambda because it runs long after the constructor has
    // ended.
    const auto guarded = [](auto run) {
        return [run] {
            try {
                run();
            } catch (const std::exception& error) {
                kito::ShowErrorMsg(QString::fromUtf8(error.what()));
            }
        };
    };
    connect(save, &QAction::triggered, this, guarded([this] { SaveChanges(); }));
    connect(exportAction, &QAction::triggered, this, guarded([this] { exportClicked(); }));
    connect(importAction, &QAction::triggered, this, guarded([this] { importClicked(); }));
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { showSelectedText(); });
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] { memoChanged(); });
    // The activated signal comes from the user's choice and not from setCurrentIndex(), so
    // selecting the file's character set during a load does not arrive here.
    connect(m_charsets, &QComboBox::activated, this, [this] { charsetChosen(); });
    m_loadTimer.setSingleShot(true);
    m_loadTimer.setInterval(200);
    connect(&m_loadTimer, &QTimer::timeout, this, guarded([this] { LoadMessages(); }));
    setUnsaved(false);
    resize(640, 560);
}

void ResourcesEditorForm::FormShow()
{
    shell::TjxChildForm::FormShow();
    // Once loaded, a further show does not read the file again, which would replace the user's
    // unsaved rows.
    if (!m_loaded && m_file.isOpen())
        m_loadTimer.start();
}

QTreeWidgetItem* ResourcesEditorForm::addRow(const QString& text, quint32 value)
{
    auto* item = new QTreeWidgetItem(m_list);
    // The item is already in the list when its number is taken, because its constructor appended
    // it. The first row thus sees a count of 1 and gets number 0.
    item->setText(0, QString::number(m_list->topLevelItemCount() - 1));
    item->setText(1, text);
    // The value stays out of sight in a data role, as the visible number is the row's position;
    // messages() reads it back when the file is written.
    item->setData(0, ValueRole, value);
    return item;
}

void ResourcesEditorForm::LoadMessages()
{
    {
        BusyCursor busy;
        // Painting is held back while the rows are added, so a long list is drawn once and not row
        // by row.
        m_list->setUpdatesEnabled(false);
        m_list->clear();
        for (const shell::MessageFile::Message& message : WithBuiltInTexts(m_file.ReadMessages(), shell::BuiltInMessageTexts()))
            addRow(message.text, message.id);
        m_list->setUpdatesEnabled(true);
    }
    const int index = CharsetIndex(m_file.GetMessageFileCharset());
    // A character set the combo does not offer gives a negative index, and the present choice
    // stays.
    if (index >= 0)
        m_charsets->setCurrentIndex(index);
    charsetChosen();
    m_loaded = true;
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    showSelectedText();
    // On a repeated load m_loaded is already true, so charsetChosen() marks the form as changed.
    // Clearing the mark has to come last.
    setUnsaved(false);
}

std::vector<shell::MessageFile::Message> ResourcesEditorForm::messages() const
{
    std::vector<shell::MessageFile::Message> result;
    result.reserve(size_t(m_list->topLevelItemCount()));
    // List order must be kept: a message's number is its position here, and only its value and
    // text are passed on.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        result.push_back({item->data(0, ValueRole).toUInt(), item->text(1)});
    }
    return result;
}

quint8 ResourcesEditorForm::charset() const
{
    return quint8(m_charsets->currentData().toInt());
}

bool ResourcesEditorForm::SaveChanges()
{
    BusyCursor busy;
    const QString path = m_file.path();
    // The whole list is written each time. On failure the save action stays enabled, so the edits
    // remain in the window and can be saved again.
    if (path.isEmpty() || !m_file.WriteLanguageFile(path, charset(), messages())) {
        kito::ShowErrorMsg(m_file.errorText().isEmpty() ? QStringLiteral("No message file is open.") : m_file.errorText());
        return false;
    }
    setUnsaved(false);
    // The open windows show the saved texts at once.
    shell::LocalizeOpenWindows();
    return true;
}

bool ResourcesEditorForm::ExportArchive(const QString& path)
{
    // WriteWholeFile() answers with an error text, empty on success. Exporting leaves the unsaved
    // mark alone, since the message file itself has not been written.
    const QString error = WriteWholeFile(path, WriteLanguageArchive(messages()));
    if (!error.isEmpty())
        kito::ShowErrorMsg(error);
    return error.isEmpty();
}

bool ResourcesEditorForm::ImportArchive(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        kito::ShowErrorMsg(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        return false;
    }
    const ArchiveContents archive = ReadLanguageArchive(file.readAll(), charset());
    std::vector<shell::MessageFile::Message> rows = messages();
    std::vector<quint32> skipped;
    // Works on a copy of the rows and reports how many records were applied and which were
    // skipped; the list itself is changed in the loop below.
    const int applied = ApplyLanguageArchive(rows, archive.records, &skipped);
    for (const ArchiveRecord& record : archive.records) {
        // Record numbers are row positions from 0: with 10 rows, number 9 changes the last row and
        // number 10 is passed over. When two records carry the same number, the later one stays in
        // the list.
        if (record.number >= rows.size())
            continue;
        QTreeWidgetItem* item = m_list->topLevelItem(int(record.number));
        item->setText(1, record.message.text);
        item->setData(0, ValueRole, record.message.id);
    }
    // The current row's text may have changed without a change of selection. Left with the old
    // text, the memo would write it back over the import at the next keystroke.
    showSelectedText();
    if (applied > 0)
        setUnsaved(true);
    // Records the list has no row for are named, not dropped without a word.
    QStringList problems;
    if (!archive.error.isEmpty())
        problems << archive.error + QStringLiteral("\n\nThe texts read before it were taken.");
    if (!skipped.empty())
        problems << SkippedArchiveText(skipped);
    if (!problems.isEmpty()) {
        kito::ShowErrorMsg(problems.join(QStringLiteral("\n\n")));
        // False does not mean that nothing was taken: rows applied before the problem stay in the
        // list and are marked as unsaved.
        return false;
    }
    return true;
}

void ResourcesEditorForm::AppendRow()
{
    // The new row carries the value 0 and an empty text. Making it current empties the memo
    // through currentItemChanged, ready for typing.
    QTreeWidgetItem* item = addRow(QString(), 0);
    m_list->setCurrentItem(item);
    m_list->scrollToItem(item);
    m_list->setFocus();
    setUnsaved(true);
}

void ResourcesEditorForm::SelectNextRow()
{
    QTreeWidgetItem* current = m_list->currentItem();
    // Without a current row the first one is chosen. On the last row nothing happens: with 5 rows
    // and row 4 current, next is 5 and fails the test below.
    const int next = current ? m_list->indexOfTopLevelItem(current) + 1 : 0;
    if (next < m_list->topLevelItemCount())
        m_list->setCurrentItem(m_list->topLevelItem(next));
}

void ResourcesEditorForm::showSelectedText()
{
    const QTreeWidgetItem* item = m_list->currentItem();
    // setPlainText() emits textChanged before it returns. Without the flag, merely selecting a row
    // would pass through memoChanged() and enable saving.
    m_showingText = true;
    m_memo->setPlainText(item ? item->text(1) : QString());
    m_showingText = false;
}

void ResourcesEditorForm::memoChanged()
{
    if (m_showingText)
        return;
    if (QTreeWidgetItem* item = m_list->currentItem())
        item->setText(1, m_memo->toPlainText());
    setUnsaved(true);
}

void ResourcesEditorForm::charsetChosen()
{
    // Qt fonts cover every script: the character set is only stored for the file.
    m_memo->setFont(m_list->font());
    // Before the first load has finished, the call comes from LoadMessages() and is no edit.
    if (m_loaded)
        setUnsaved(true);
}

void ResourcesEditorForm::setUnsaved(bool unsaved)
{
    saveAction()->setEnabled(unsaved);
}

void ResourcesEditorForm::exportClicked()
{
    const QString path = AskExchangeFileName(this, QStringLiteral("Export to text"), ArchiveFilter, QStringLiteral("lna"));
    if (!path.isEmpty())
        ExportArchive(path);
}

void ResourcesEditorForm::importClicked()
{
    const QString path = kito::FileDialog::getOpenFileName(this, QStringLiteral("Import from text"), QString(), ArchiveFilter);
    if (!path.isEmpty())
        ImportArchive(path);
}

// The base class may refuse first. With nothing unsaved, or with CloseSilently set, the form
// closes without a question; otherwise Yes closes only if the save succeeds, and No drops the
// edits.
bool ResourcesEditorForm::FormCloseQuery()
{
    if (!shell::TjxChildForm::FormCloseQuery())
        return false;
    if (!saveAction()->isEnabled() || CloseSilently)
        return true;
    if (kito::AskYesNo(QStringLiteral("The content was changed. Save it?")))
        return SaveChanges();
    return true;
}

bool ResourcesEditorForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must match exactly, so Ctrl+Insert and Shift+Insert still reach the list.
        if (watched == m_list && key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            AppendRow();
            return true;
        }
        // Returning true consumes the key, so the memo does not extend its selection while the
        // list moves to the next row.
        if (watched == m_memo && key->key() == Qt::Key_Down
            && key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
            SelectNextRow();
            return true;
        }
    }
    return shell::TjxChildForm::eventFilter(watched, event);
}

// Returns null, after showing an error, when no file could be opened or created.
ResourcesEditorForm* ShowResourcesEditor()
{
    try {
        shell::MessageFile& file = shell::GlobalMessageFile();
        const QString own = kito::dataFilePath(FileName);
        // Skipped when the shared file object already stands on the user's copy. Otherwise the
        // installed file has to be copied before open(), because path() names the installed one
        // only until then.
        if (file.path() != own) {
            // The installed texts are the start of the user's own copy.
            if (!QFile::exists(own) && file.isOpen())
                QFile::copy(file.path(), own);
            // A damaged copy of the user's is kept aside before an empty file replaces it.
            if (!file.open(own) && QFile::exists(own))
                QFile::copy(own, own + QStringLiteral(".damaged"));
            // An empty file is created only if opening the user's copy failed, so readable texts
            // are not replaced.
            if (!file.isOpen() && !file.CreateLanguageFile(own)) {
                kito::ShowErrorMsg(file.errorText());
                return nullptr;
            }
        }
        auto* editor = new ResourcesEditorForm(file);
        editor->setWindowModality(Qt::ApplicationModal);
        QObject::connect(editor, &QObject::destroyed, [] { shell::LocalizeOpenWindows(); });
        editor->show();
        return editor;
    } catch (const std::exception& error) {
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
        return nullptr;
    }
}

} // namespace tools
