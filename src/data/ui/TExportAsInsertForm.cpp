#include "TExportAsInsertForm.h"

#include "SaveFileEdit.h"
#include "kito/ui/MessageBoxes.h"
#include "shell/SqlService.h"
#include "shell/ui/TFieldsAddFrame.h"
#include "shell/ui/TjxDualList.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace data {

namespace {

constexpr int RecordsPerTurn = 200;

QString errorText(const std::exception& error)
{
    const QString text = QString::fromUtf8(error.what());
    return text.isEmpty() ? QStringLiteral("The export failed") : text;
}

} // namespace

TExportAsInsertForm::TExportAsInsertForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExportAsInsertForm"));
    resize(520, 420);
    m_fileEdit = new SaveFileEdit(this);
    m_fileEdit->setDialog(QStringLiteral("Browse"), QStringLiteral("SQL files(*.sql)"), QStringLiteral("sql"));
    m_file = m_fileEdit->edit();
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
    top->addRow(fileLabel, m_fileEdit);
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
    m_loadScript = new QCheckBox(QStringLiteral("&Load script into Script Editor after export"), optionsPage);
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
    connect(m_table, &QLineEdit::textChanged, this, [this] {
        if (m_createTable->isChecked())
            regenerateCreateTable();
        updateState();
    });
    // Dialects 1 and 2 know only upper-case names.
    connect(m_table, &QLineEdit::textEdited, this, [this](const QString& text) {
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
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_pages->widget(index) == m_createPage)
            regenerateCreateTable();
    });
    connect(m_fields->RightList()->model(), &QAbstractItemModel::rowsInserted, this, &TExportAsInsertForm::updateState);
    connect(m_fields->RightList()->model(), &QAbstractItemModel::rowsRemoved, this, &TExportAsInsertForm::updateState);
    connect(m_fields->RightList()->model(), &QAbstractItemModel::modelReset, this, &TExportAsInsertForm::updateState);
    connect(m_export, &QPushButton::clicked, this, &TExportAsInsertForm::startExport);
    connect(m_stop, &QPushButton::clicked, this, [this] {
        if (m_writer)
            m_writer->Stop();
    });
    updateState();
}

TExportAsInsertForm::~TExportAsInsertForm()
{
    // The lists empty themselves as the children go; this form is no more to hear it.
    m_fields->RightList()->model()->disconnect(this);
}

void TExportAsInsertForm::SetDialect(int dialect)
{
    m_dialect = dialect;
    if (m_dialect < 3)
        m_table->setText(m_table->text().toUpper());
}

void TExportAsInsertForm::SetDataset(kito::TkitoDataSet* dataset, const QList<fb::ColumnInfo>& columns)
{
    m_dataset = dataset;
    m_columns = columns;
    m_fields->ClearItems();
    for (int index = 0; dataset && index < dataset->FieldCount(); ++index) {
        const kito::TkitoField& field = *dataset->Field(index);
        const bool blob = field.DataType() == kito::TFieldType::ftBlob || field.DataType() == kito::TFieldType::ftMemo;
        QListWidgetItem* item = blob ? m_fields->AddLeftItem(field.FieldName(), shell::TFieldsAddFrame::FieldImage)
                                     : m_fields->AddRightItem(field.FieldName(), shell::TFieldsAddFrame::FieldImage);
        item->setData(shell::TjxDualList::HomeRole, index);
    }
    updateState();
}

void TExportAsInsertForm::SetTableName(const QString& name)
{
    m_table->setText(m_dialect < 3 ? name.toUpper() : name);
    setWindowTitle(QStringLiteral("Export Data as INSERT from [") + name + QLatin1Char(']'));
    if (m_file->text().isEmpty())
        m_file->setText(name + QStringLiteral(".sql"));
}

InsertScriptOptions TExportAsInsertForm::options() const
{
    InsertScriptOptions options;
    options.tableName = m_table->text().trimmed();
    options.dialect = m_dialect;
    for (const shell::DualListItem& item : m_fields->rightItems())
        options.fields << item.caption;
    options.commitEvery = m_commit->value();
    options.replaceNonPrint = m_replace->isChecked();
    return options;
}

void TExportAsInsertForm::regenerateCreateTable()
{
    if (!m_dataset || !m_createTable->isChecked())
        return;
    try {
        m_createText->setPlainText(InsertScriptWriter(*m_dataset, options(), m_columns).CreateTableText());
    } catch (const std::exception& error) {
        // A name the dialect cannot write, or nothing chosen: say so where the text would be.
        m_createText->setPlainText(QStringLiteral("/* ") + errorText(error) + QStringLiteral(" */"));
    }
}

void TExportAsInsertForm::updateState()
{
    const bool idle = !m_writer;
    const bool hasFile = !m_file->text().trimmed().isEmpty();
    m_createTable->setEnabled(idle && hasFile);
    m_export->setEnabled(idle && m_dataset && hasFile && !m_table->text().trimmed().isEmpty()
                         && m_fields->RightList()->count() > 0);
    m_export->setVisible(idle);
    m_stop->setVisible(!idle);
    m_counter->setVisible(!idle);
    m_pages->setEnabled(idle);
    m_fileEdit->setEnabled(idle);
    m_table->setEnabled(idle);
}

void TExportAsInsertForm::startExport()
{
    if (m_writer || !m_dataset)
        return;
    try {
        InsertScriptOptions chosen = options();
        if (m_createTable->isChecked()) {
            if (m_createText->toPlainText().isEmpty())
                regenerateCreateTable();
            chosen.createTable = m_createText->toPlainText().replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                     .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        }
        m_writer = std::make_unique<InsertScriptWriter>(*m_dataset, chosen, m_columns);
        m_writer->Begin(m_file->text().trimmed());
    } catch (const std::exception& error) {
        m_writer.reset();
        updateState();
        emit exportFinished(-1);
        kito::ShowErrorMsg(errorText(error));
        return;
    }
    m_counter->setText(QStringLiteral("0"));
    updateState();
    QTimer::singleShot(0, this, &TExportAsInsertForm::step);
}

void TExportAsInsertForm::step()
{
    if (!m_writer)
        return;
    try {
        const bool more = m_writer->WriteRecords(RecordsPerTurn);
        m_counter->setText(QString::number(m_writer->RecordCount()));
        if (more) {
            QTimer::singleShot(0, this, &TExportAsInsertForm::step);
            return;
        }
        finish({});
    } catch (const std::exception& error) {
        finish(errorText(error));
    }
}

void TExportAsInsertForm::finish(const QString& error)
{
    InsertScriptResult result;
    QString failure = error;
    try {
        if (failure.isEmpty())
            result = m_writer->Finish();
    } catch (const std::exception& closing) {
        failure = errorText(closing);
    }
    m_writer.reset();
    updateState();
    if (!failure.isEmpty()) {
        emit exportFinished(-1);
        kito::ShowErrorMsg(failure);
        return;
    }
    emit exportFinished(result.records);
    QString text = QStringLiteral("Export completed!\r\n%1 record(s) were exported.").arg(result.records);
    if (result.stopped)
        text += QStringLiteral("\r\nThe export was stopped; the script ends with COMMIT WORK.");
    if (result.nulledValues > 0)
        text += QStringLiteral("\r\n%1 value(s) beyond the statement limit were written as NULL (see the comments in the script).")
                    .arg(result.nulledValues);
    if (result.inexactValues > 0)
        text += QStringLiteral("\r\n%1 BIGINT value(s) lie beyond 2^53: a dialect 1 database keeps them as DOUBLE PRECISION, not exactly.")
                    .arg(result.inexactValues);
    kito::ShowInfoMsg(text);
    if (m_loadScript->isEnabled() && m_loadScript->isChecked() && shell::sqlService()) {
        shell::sqlService()->openScriptFile(m_file->text().trimmed());
        accept();
    }
}

void TExportAsInsertForm::reject()
{
    if (m_writer) {
        m_writer->Stop();
        return;
    }
    QDialog::reject();
}

} // namespace data
