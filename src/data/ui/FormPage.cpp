#include "FormPage.h"

#include "BlobFile.h"
#include "data/BlobContent.h"
#include "data/FieldDefinition.h"
#include "data/ResultModel.h"
#include "fb/FbError.h"
#include "kito/DisplayMask.h"
#include "kito/KtDate.h"
#include "kito/TkitoDataSet.h"
#include "kito/ui/KtVCLUtils.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoCheckBox.h"
#include "kito/ui/TkitoDBEdit.h"
#include "kito/ui/TkitoLabel.h"
#include "kito/ui/TkitoMultiLineEdit.h"
#include "model/Options.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ShellWindowServices.h"

#include <QEvent>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace data {

namespace {

// The value an unchecked "Null" box puts into its field.
QVariant emptyValueOf(kito::TFieldType type)
{
    using kito::TFieldType;
    switch (type) {
    case TFieldType::ftString:
    case TFieldType::ftMemo:
    case TFieldType::ftBlob: return QString();
    case TFieldType::ftBoolean: return false;
    // Day 0 of the dataset calendar, as an integer 0 reads in a date field.
    case TFieldType::ftDate: return QDate(1899, 12, 30);
    case TFieldType::ftTime: return QTime(0, 0);
    case TFieldType::ftDateTime: return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    default: return qint64(0);
    }
}

// The formats a date or time box of the column writes and reads: the grid's masks, so that the
// form shows a value as the grid does and takes what the grid shows ("03/04/2024 10:00:00").
// The box always shows the seconds, and the fraction of a second the value holds, which a mask
// without them would hide.
kito::DateFormatSettings gridDateSettings(const DisplayFormats& formats, int sqlType)
{
    kito::DateFormatSettings settings = kito::DateFormatSettings::FromLocale(QLocale());
    QString date = formats.dateMask;
    QString time = formats.timeMask;
    if (sqlType == SQL_TIMESTAMP) {
        // A date and time mask is the date, a blank and the time.
        const QString mask = formats.dateTimeMask.trimmed();
        const qsizetype blank = mask.indexOf(QLatin1Char(' '));
        if (blank > 0) {
            date = mask.left(blank);
            time = mask.mid(blank + 1).trimmed();
        }
    }
    if (!date.trimmed().isEmpty())
        settings = settings.WithShortDateFormat(kito::WidenTwoDigitYear(kito::DateTimeMaskFormat(date)));
    if (!time.trimmed().isEmpty()) {
        static const QRegularExpression milliseconds(QStringLiteral("[.,]?z+"));
        settings.TimeFormat = kito::TimeFormatWithFraction(kito::DateTimeMaskFormat(time).remove(milliseconds), {});
    }
    return settings;
}

bool isBlobRow(FormRowKind kind)
{
    return kind == FormRowKind::Memo || kind == FormRowKind::BinaryBlob;
}

// The lines of a text box as its document holds them, each break counted once.
QStringList linesOf(const QPlainTextEdit& edit)
{
    return edit.document()->toRawText().split(QChar::ParagraphSeparator);
}

} // namespace

FormPage::FormPage(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(false);
    m_panel = new QWidget;
    m_panel->setObjectName(QStringLiteral("FormPanel"));
    m_scroll->setWidget(m_panel);
    layout->addWidget(m_scroll);
}

void FormPage::ClearFormPage()
{
    m_rows.clear();
    m_blobLengths.clear();
    m_memoLineEnds.clear();
    m_geometry.clear();
    m_panel->hide();
    const QList<QWidget*> children = m_panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        delete *it;
}

void FormPage::BuildFormPage(ResultModel* model, int row, kito::TkitoDataSet* record)
{
    ClearFormPage();
    m_panel->show();
    m_model = model;
    m_record = record;
    m_row = row;
    if (!model || !model->isOpen())
        return;
    m_panel->hide();
    // However the build ends, the panel is shown again.
    struct Show {
        QWidget* panel;
        ~Show() { panel->show(); }
    } show{m_panel};
    const model::Options& options = model::GlobalOptions();
    QFont font(options.SystemFontName);
    font.setPointSize(std::max(1, options.SystemFontSize));
    m_panel->setFont(font);
    m_blobLengths.clear();
    const QFontMetrics metrics(font);
    const FormMetrics formMetrics{.labelHeight = metrics.height() + 4,
                                  .focusOffset = kito::TkitoLabel().FocusOffset(),
                                  .editHeight = metrics.height() + 8,
                                  .checkHeight = metrics.height() + 4,
                                  // The widest value an edit shows whole: a timestamp with its
                                  // fraction of a second, the box's frame and button aside.
                                  .editWidth = metrics.horizontalAdvance(QStringLiteral("30 MMM 9999 23:59:59.9999")) + 16};
    QList<FormRowKind> kinds;
    const ResultColumns& columns = model->columns();
    for (int column = 0; column < model->columnCount() && column < columns.size(); ++column) {
        const kito::TkitoFieldDef field = FieldDefinitionOf(columns[column]);
        Row entry;
        entry.column = column;
        entry.field = field.name;
        entry.kind = FormRowKindOf(field.type);
        kinds << entry.kind;
        m_rows << entry;
    }
    m_geometry = LayoutFormRows(kinds, formMetrics);
    int bottom = 0;
    int right = 0;
    for (int index = 0; index < m_rows.size(); ++index) {
        buildRow(m_rows[index], m_geometry[index], true);
        bottom = std::max(bottom, m_geometry[index].top + m_geometry[index].height);
        // A typed edit's side button stands right of it, as wide as the edit is high.
        const QRect editor = m_geometry[index].editor;
        right = std::max({right, editor.right() + 2 + editor.height(), m_geometry[index].nullBox.right()});
    }
    m_panel->resize(right + 10, bottom + 10);
    RefreshNullChecks();
}

void FormPage::buildRow(Row& row, const FormRowGeometry& geometry, bool)
{
    if (row.kind == FormRowKind::None)
        return;
    const int column = row.column;
    if (!geometry.label.isNull()) {
        const model::Options& options = model::GlobalOptions();
        auto* label = new kito::TkitoLabel(row.field, m_panel);
        QFont bold = m_panel->font();
        bold.setBold(true);
        label->setFont(bold);
        label->SetAlive(options.AliveLabels);
        label->SetColorActive(kito::TColorToQColor(options.AliveLabelColor));
        label->SetHeight3D(options.Labels3D ? 1 : 0);
        label->SetLightColor(kito::TColorToQColor(options.LabelLightColor));
        label->SetShadowColor(kito::TColorToQColor(options.LabelShadowColor));
        label->SetBevel(options.BevelLabels);
        label->SetTransparent(false);
        label->setGeometry(geometry.label);
        row.label = label;
        row.nullBox = new kito::TkitoCheckBox(QStringLiteral("Null"), m_panel);
        row.nullBox->setObjectName(QStringLiteral("Null_") + row.field);
        row.nullBox->setProperty("fieldColumn", column);
        row.nullBox->setGeometry(geometry.nullBox);
        connect(row.nullBox, &QAbstractButton::clicked, this, [this, column](bool checked) { NullCheckClick(column, checked); });
    }
    switch (row.kind) {
    case FormRowKind::Edit: {
        // The typed edit of the field's kind, bound to the frame's record: numbers open the
        // calculator and dates and times the calendar from the side button, below the box.
        auto* edit = new kito::TkitoDBEdit(m_panel);
        edit->CenterDialog = false;
        if (m_model && column < m_model->columns().size()) {
            edit->SetDateSettings(gridDateSettings(m_model->displayFormats(), m_model->columns()[column].sqlType));
            // A date or time typed is read as a cell reads it: by the grid's masks first.
            edit->DateReader = [form = m_model->dateTimeForm()](const QString& text, kito::TValueKind kind) {
                using Reading = kito::TkitoDBEdit::DateReading;
                switch (kind) {
                case kito::TValueKind::vkDate:
                    if (const auto date = form.readDate(text))
                        return Reading{QVariant(*date), {}};
                    return Reading{{}, form.refusal(text, model::TemporalKind::Date)};
                case kito::TValueKind::vkTime:
                    if (const auto time = form.readTime(text))
                        return Reading{QVariant(time->toString()), {}};
                    return Reading{{}, form.refusal(text, model::TemporalKind::Time)};
                default:
                    if (const auto stamp = form.readTimestamp(text))
                        return Reading{QVariant(stamp->toString()), {}};
                    return Reading{{}, form.refusal(text, model::TemporalKind::Timestamp)};
                }
            };
        }
        edit->SetDataSource(m_record);
        edit->SetDataFieldIndex(column);
        edit->SetRightControl(edit->ValueKind() != kito::TValueKind::vkString);
        connect(edit, &QLineEdit::textEdited, this, [this, column] { showTyped(column); });
        row.editor = edit;
        break;
    }
    case FormRowKind::TextEdit:
    case FormRowKind::Memo: {
        auto* edit = new kito::TkitoMultiLineEdit(m_panel);
        edit->setTabChangesFocus(true);
        edit->installEventFilter(this);
        // The record enters edit at the first key, not when the text is handed over.
        connect(edit->document(), &QTextDocument::modificationChanged, this, [this, column](bool modified) {
            if (modified && !m_loading) {
                beginEditing();
                showTyped(column);
            }
        });
        if (row.kind == FormRowKind::Memo && shell::MainFormInstance()) {
            // The main window's BLOB menu takes the place of the text menu.
            edit->setContextMenuPolicy(Qt::NoContextMenu);
            edit->viewport()->installEventFilter(this);
        }
        row.editor = edit;
        break;
    }
    case FormRowKind::Boolean: {
        auto* box = new kito::TkitoCheckBox(row.field, m_panel);
        connect(box, &QAbstractButton::clicked, this, [this, column](bool checked) {
            if (m_model && !m_loading)
                m_model->setData(m_model->index(m_row, column), int(checked ? Qt::Checked : Qt::Unchecked),
                                 Qt::CheckStateRole);
        });
        row.editor = box;
        break;
    }
    case FormRowKind::BinaryBlob: {
        auto* holder = new QWidget(m_panel);
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* state = new QLabel(holder);
        state->setObjectName(QStringLiteral("BlobState"));
        layout->addWidget(state, 1);
        auto* open = new QToolButton(holder);
        open->setText(QStringLiteral("..."));
        open->setToolTip(QStringLiteral("BLOB Viewer/Editor"));
        open->setVisible(bool(editBlob));
        connect(open, &QToolButton::clicked, this, [this, column] {
            if (editBlob)
                editBlob(column);
        });
        layout->addWidget(open);
        // The main window's BLOB menu saves or loads the value.
        if (shell::MainFormInstance())
            holder->installEventFilter(this);
        row.editor = holder;
        break;
    }
    case FormRowKind::None: break;
    }
    row.editor->setObjectName(QStringLiteral("Edit_") + row.field);
    row.editor->setGeometry(geometry.editor);
}

void FormPage::setCurrentRow(int row)
{
    // The typed edits were handed over before the record moved (they write to the record that
    // is current); the text boxes write to the row they show.
    commitTextEdits();
    if (row != m_row) {
        m_blobLengths.clear();
        m_memoLineEnds.clear();
    }
    m_row = row;
    RefreshNullChecks();
}

void FormPage::RefreshNullChecks()
{
    refreshFromModel(false);
}

void FormPage::refreshFromModel(bool keepPendingEdits)
{
    if (!m_model || m_rows.isEmpty())
        return;
    m_loading = true;
    m_keepPending = keepPendingEdits;
    for (const Row& row : std::as_const(m_rows))
        showValue(row);
    m_loading = false;
    m_keepPending = false;
}

void FormPage::showValue(const Row& row)
{
    if (row.kind == FormRowKind::None)
        return;
    const bool valid = m_row >= 0 && m_row < m_model->rowCount();
    const QModelIndex index = valid ? m_model->index(m_row, row.column) : QModelIndex();
    const bool null = !valid || m_model->data(index, IsNullRole).toBool();
    // The grid's cell editor takes no BLOB; the form edits them whole.
    const Qt::ItemFlags flags = valid ? m_model->flags(index) : Qt::ItemFlags();
    const bool editable = isBlobRow(row.kind) ? valid && m_model->blobEditable(m_row, row.column)
                                              : bool(flags & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
    if (row.nullBox) {
        // What the box holds and has not handed over yet is no NULL.
        row.nullBox->SetChecked(null && !(m_keepPending && holdsTypedText(row)));
        row.nullBox->setEnabled(editable);
        colorNullBox(row);
    }
    const bool shown = valid && !null && !isBlobRow(row.kind);
    const QString text = shown ? m_model->data(index, Qt::EditRole).toString() : QString();
    switch (row.kind) {
    case FormRowKind::Edit: {
        auto* edit = static_cast<kito::TkitoDBEdit*>(row.editor);
        edit->SetReadOnly(!editable);
        if (!(m_keepPending && edit->Modified()))
            edit->Reset();
        break;
    }
    case FormRowKind::Memo: showMemo(row, !valid || null, editable); break;
    case FormRowKind::TextEdit: {
        auto* edit = static_cast<QPlainTextEdit*>(row.editor);
        if (m_keepPending && edit->document()->isModified())
            break;
        if (edit->toPlainText() != text)
            edit->setPlainText(text);
        edit->document()->setModified(false);
        edit->setReadOnly(!editable);
        break;
    }
    case FormRowKind::Boolean: {
        auto* box = static_cast<kito::TkitoCheckBox*>(row.editor);
        // NULL is neither True nor False: grayed, as the grid's box shows it; a click makes it True.
        const bool checked = valid && !null && m_model->data(index, Qt::CheckStateRole).toInt() == Qt::Checked;
        box->SetState(valid && null ? kito::TCheckBoxState::cbGrayed
                      : checked     ? kito::TCheckBoxState::cbChecked
                                    : kito::TCheckBoxState::cbUnchecked);
        box->setEnabled(editable);
        break;
    }
    case FormRowKind::BinaryBlob: showBlobLength(row, null); break;
    case FormRowKind::None: break;
    }
}

void FormPage::showMemo(const Row& row, bool null, bool editable)
{
    auto* edit = static_cast<QPlainTextEdit*>(row.editor);
    if (m_keepPending && edit->document()->isModified())
        return;
    edit->document()->setModified(false);
    edit->setPlaceholderText(QString());
    // Another record's value goes at once.
    if (!m_memoLineEnds.contains(row.column))
        edit->clear();
    if (null || !editable || !m_memoLineEnds.contains(row.column))
        edit->setReadOnly(true);
    if (null) {
        takeMemoBytes(row.column, {});
        return;
    }
    // The memo edits the whole value, not the grid's shortened text: it stays read-only until
    // the value is there.
    QPointer<FormPage> self(this);
    const int recordRow = m_row;
    const int column = row.column;
    const QPointer<QWidget> editor = row.editor;
    const auto current = [self, recordRow, column, editor] {
        return self && editor && self->m_row == recordRow && column < self->m_rows.size()
            && self->m_rows[column].editor == editor;
    };
    m_model->readBlob(
        m_row, column, [self, column, current](const QByteArray& bytes) {
            if (current())
                self->takeMemoBytes(column, bytes);
        },
        [edit, current](const QString& error) {
            if (!current())
                return;
            edit->setReadOnly(true);
            edit->setPlaceholderText(QStringLiteral("(BLOB: %1)").arg(error));
        });
}

void FormPage::takeMemoBytes(int column, const QByteArray& bytes)
{
    auto* edit = static_cast<QPlainTextEdit*>(m_rows[column].editor);
    // What the user typed meanwhile is not overwritten.
    if (edit->document()->isModified())
        return;
    const QScopedValueRollback loading(m_loading, true);
    const BlobText value = BlobText::decode(bytes, m_model->charset());
    const BlobLineEnds lineEnds = BlobLineEnds::of(value.text);
    // The same text keeps its cursor; the value's breaks are the new line ends.
    if (lineEnds.join(linesOf(*edit)) != value.text)
        edit->setPlainText(value.text);
    edit->document()->setModified(false);
    m_memoLineEnds.insert(column, lineEnds);
    // The editor takes some characters for breaks of its own: such a text would not come back.
    const bool kept = lineEnds.join(linesOf(*edit)) == value.text;
    edit->setReadOnly(!m_model->blobEditable(m_row, column) || !value.exact || !kept);
    edit->setToolTip(!value.exact ? QStringLiteral("Not valid text in %1: read only").arg(m_model->charset())
                     : !kept      ? QStringLiteral("The text holds characters the editor cannot keep: read only")
                                  : QString());
}

QString FormPage::memoText(int column) const
{
    return m_memoLineEnds.value(column).join(linesOf(*static_cast<QPlainTextEdit*>(m_rows[column].editor)));
}

void FormPage::beginEditing()
{
    if (m_model && m_row >= 0)
        m_model->beginEdit(m_row);
}

void FormPage::showBlobLength(const Row& row, bool null)
{
    auto* state = row.editor->findChild<QLabel*>(QStringLiteral("BlobState"));
    const auto known = m_blobLengths.constFind(row.column);
    if (null || (known != m_blobLengths.constEnd() && *known < 0)) {
        state->setText(null ? QStringLiteral("(Blob)") : QStringLiteral("(BLOB)"));
        return;
    }
    if (known != m_blobLengths.constEnd()) {
        state->setText(QStringLiteral("%1 bytes").arg(*known));
        return;
    }
    state->setText(QStringLiteral("(BLOB)"));
    m_blobLengths.insert(row.column, -1);
    QPointer<FormPage> self(this);
    const int recordRow = m_row;
    const int column = row.column;
    m_model->requestBlobLength(recordRow, column, [self, recordRow, column](qint64 length) {
        if (!self || self->m_row != recordRow || column >= self->m_rows.size() || !self->m_rows[column].editor)
            return;
        self->m_blobLengths.insert(column, length);
        if (length >= 0)
            self->m_rows[column].editor->findChild<QLabel*>(QStringLiteral("BlobState"))
                ->setText(QStringLiteral("%1 bytes").arg(length));
    });
}

void FormPage::colorNullBox(const Row& row)
{
    if (!row.nullBox)
        return;
    QPalette palette = row.nullBox->palette();
    palette.setColor(QPalette::WindowText, row.nullBox->isChecked() ? m_nullColor : QPalette().color(QPalette::WindowText));
    row.nullBox->setPalette(palette);
}

void FormPage::storeText(const Row& row, const QString& text)
{
    if (!m_model || m_loading || m_row < 0)
        return;
    m_model->setData(m_model->index(m_row, row.column), text, Qt::EditRole);
}

bool FormPage::commitEdits()
{
    for (const Row& row : std::as_const(m_rows)) {
        if (row.kind != FormRowKind::Edit)
            continue;
        auto* edit = static_cast<kito::TkitoDBEdit*>(row.editor);
        if (!edit->Modified())
            continue;
        try {
            edit->UpdateData();
        } catch (const std::exception& error) {
            // The text stays in its box for the user to mend.
            edit->setFocus(Qt::OtherFocusReason);
            edit->selectAll();
            kito::ShowErrorMsg(QString::fromUtf8(error.what()));
            return false;
        }
    }
    return commitTextEdits();
}

bool FormPage::commitTextEdits()
{
    for (const Row& row : std::as_const(m_rows)) {
        const QString refused = handOver(row);
        if (!refused.isEmpty()) {
            // The text stays in its memo for the user to mend.
            row.editor->setFocus(Qt::OtherFocusReason);
            kito::ShowErrorMsg(refused);
            return false;
        }
    }
    return true;
}

QString FormPage::handOver(const Row& row)
{
    if (row.kind != FormRowKind::TextEdit && row.kind != FormRowKind::Memo)
        return {};
    auto* edit = static_cast<QPlainTextEdit*>(row.editor);
    if (!m_model || m_row < 0 || !edit->document()->isModified() || edit->isReadOnly())
        return {};
    if (row.kind == FormRowKind::TextEdit) {
        // A text the field cannot take (no hexadecimal bytes) stays in its box.
        if (const QString problem = m_model->textProblem(row.column, edit->toPlainText()); !problem.isEmpty())
            return QStringLiteral("%1: %2").arg(row.field, problem);
        edit->document()->setModified(false);
        storeText(row, edit->toPlainText());
        return {};
    }
    QByteArray bytes;
    try {
        bytes = BlobText::encode(memoText(row.column), m_model->charset());
    } catch (const fb::FbError& error) {
        return QStringLiteral("%1: %2").arg(row.field, error.message());
    }
    edit->document()->setModified(false);
    if (!m_model->setBlobValue(m_row, row.column, bytes)) {
        edit->document()->setModified(true);
        return QStringLiteral("%1: the record cannot take the text now.").arg(row.field);
    }
    return {};
}

bool FormPage::holdsTypedText(const Row& row) const
{
    if (row.kind == FormRowKind::Edit)
        return static_cast<kito::TkitoDBEdit*>(row.editor)->Modified();
    if (row.kind != FormRowKind::TextEdit && row.kind != FormRowKind::Memo)
        return false;
    const auto* edit = static_cast<QPlainTextEdit*>(row.editor);
    return edit->document()->isModified() && !edit->isReadOnly();
}

bool FormPage::hasPendingEdits() const
{
    return std::any_of(m_rows.begin(), m_rows.end(), [this](const Row& row) { return holdsTypedText(row); });
}

void FormPage::showTyped(int column)
{
    if (column < 0 || column >= m_rows.size())
        return;
    const Row& row = m_rows[column];
    if (row.nullBox && row.nullBox->isChecked()) {
        row.nullBox->SetChecked(false);
        colorNullBox(row);
    }
}

int FormPage::blobColumnOf(const QWidget* widget) const
{
    for (const Row& row : m_rows)
        if (isBlobRow(row.kind) && widget && (row.editor == widget || row.editor->isAncestorOf(widget)))
            return row.column;
    return -1;
}

bool FormPage::canLoadBlob(int column) const
{
    return m_model && column >= 0 && column < m_rows.size() && isBlobRow(m_rows[column].kind)
        && m_model->blobEditable(m_row, column);
}

void FormPage::saveBlobToFile(int column, const QString& fileName, std::function<void(const QString& error)> done)
{
    if (!m_model || column < 0 || column >= m_rows.size() || !isBlobRow(m_rows[column].kind)) {
        done(QStringLiteral("No BLOB field is chosen."));
        return;
    }
    // What the memo shows is what is saved.
    const QString refused = handOver(m_rows[column]);
    if (!refused.isEmpty()) {
        done(refused);
        return;
    }
    WriteBlobToFile(*m_model, m_row, column, fileName, std::move(done));
}

QString FormPage::loadBlobFromFile(int column, const QString& fileName)
{
    if (!canLoadBlob(column))
        return QStringLiteral("The record cannot take a value now.");
    QByteArray bytes;
    const QString error = ReadBlobFile(fileName, bytes);
    if (!error.isEmpty())
        return error;
    // The file's value takes the place of what the memo held.
    if (m_rows[column].kind == FormRowKind::Memo)
        static_cast<QPlainTextEdit*>(m_rows[column].editor)->document()->setModified(false);
    if (!m_model->setBlobValue(m_row, column, bytes))
        return QStringLiteral("The record cannot take a value now.");
    m_blobLengths.remove(column);
    refreshFromModel(true);
    return {};
}

bool FormPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        shell::MainForm* mainForm = shell::MainFormInstance();
        for (const Row& row : std::as_const(m_rows)) {
            auto* memo = row.kind == FormRowKind::Memo ? static_cast<QPlainTextEdit*>(row.editor) : nullptr;
            const bool blobRow = (memo && memo->viewport() == watched)
                              || (row.kind == FormRowKind::BinaryBlob && row.editor == watched);
            if (blobRow && mouse->button() == Qt::RightButton && mainForm)
                mainForm->BlobMemoMouseUp(row.editor, mouse->button(), mouse->globalPosition().toPoint());
        }
    }
    // A memo whose text its character set refuses keeps it: the post or the commit says why.
    if (event->type() == QEvent::FocusOut) {
        for (const Row& row : std::as_const(m_rows))
            if (row.editor == watched)
                handOver(row);
    }
    return QWidget::eventFilter(watched, event);
}

void FormPage::NullCheckClick(int column, bool checked)
{
    if (!m_model || m_row < 0 || column < 0 || column >= m_rows.size())
        return;
    const Row& row = m_rows[column];
    const QModelIndex index = m_model->index(m_row, column);
    const QVariant value = checked ? QVariant() : emptyValueOf(FieldDefinitionOf(m_model->columns()[column]).type);
    // A BLOB's switch: NULL, or an empty value; what its memo held goes with it. A ticked box
    // drops what the row's box typed too, which would else be handed over in place of NULL.
    if (row.kind == FormRowKind::Memo || (checked && row.kind == FormRowKind::TextEdit))
        static_cast<QPlainTextEdit*>(row.editor)->document()->setModified(false);
    if (checked && row.kind == FormRowKind::Edit)
        static_cast<kito::TkitoDBEdit*>(row.editor)->Reset();
    const QByteArray blobValue = checked ? QByteArray() : QByteArray("", 0);
    const bool stored = isBlobRow(row.kind) ? m_model->setBlobValue(m_row, column, blobValue)
                                            : m_model->setData(index, value, Qt::EditRole);
    if (!stored) {
        // Not editable after all: the box shows the value again.
        RefreshNullChecks();
        return;
    }
    if (row.nullBox) {
        row.nullBox->SetChecked(checked);
        colorNullBox(row);
    }
}

QAbstractButton* FormPage::nullCheck(const QString& fieldName) const
{
    for (const Row& row : m_rows)
        if (row.field == fieldName)
            return row.nullBox;
    return nullptr;
}

QWidget* FormPage::editorOf(const QString& fieldName) const
{
    for (const Row& row : m_rows)
        if (row.field == fieldName)
            return row.editor;
    return nullptr;
}

} // namespace data
