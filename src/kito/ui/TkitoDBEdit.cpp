#include "TkitoDBEdit.h"

#include "GuardedCall.h"
#include "kito/KitoError.h"
#include "kito/KtDate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTimer>

namespace kito {

namespace {

// The value's own text ("yyyy-MM-dd HH:mm:ss.ffff" or "HH:mm:ss.ffff") in the box's date and
// time formats, with every digit of the fraction; empty when the value is no such text.
QString exactDateTimeText(const QVariant& value, bool withDate, const DateFormatSettings& settings)
{
    if (value.typeId() != QMetaType::QString)
        return {};
    const QString text = value.toString().trimmed();
    const TimeFraction split = SplitTimeFraction(text);
    if (split.whole == text)
        return {};
    const qsizetype blank = split.whole.lastIndexOf(QLatin1Char(' '));
    const QTime time = QTime::fromString(split.whole.mid(blank + 1), QStringLiteral("H:mm:ss"));
    const QString datePart = blank < 0 ? QString() : split.whole.left(blank).trimmed();
    const QDate date = QDate::fromString(datePart, Qt::ISODate);
    if (!time.isValid() || (withDate ? !date.isValid() : !datePart.isEmpty()))
        return {};
    DateFormatSettings exact = settings;
    exact.TimeFormat = TimeFormatWithFraction(settings.TimeFormat, split.digits);
    return withDate ? DateTimeToText(QDateTime(date, time), exact) : TimeToText(time, exact);
}

} // namespace

TkitoDBEdit::TkitoDBEdit(QWidget* parent) : TkitoCustomEdit(parent)
{
    setReadOnly(true);
    connect(this, &QLineEdit::textEdited, this, [this] { m_modified = true; });
}

TkitoDBEdit::~TkitoDBEdit()
{
    if (m_dataSet)
        m_dataSet->RemoveUpdateHandler(this);
}

void TkitoDBEdit::SetDataSource(TkitoDataSet* dataSet)
{
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet) {
        disconnect(m_dataSet, nullptr, this, nullptr);
        m_dataSet->RemoveUpdateHandler(this);
    }
    m_dataSet = dataSet;
    if (dataSet) {
        connect(dataSet, &TkitoDataSet::dataChanged, this, [this](int field) { RunGuarded([&] { DataChange(field); }); });
        connect(dataSet, &TkitoDataSet::stateChanged, this, [this] { RunGuarded([this] { ActiveChange(); }); });
        connect(dataSet, &QObject::destroyed, this, [this] { ActiveChange(); });
        dataSet->AddUpdateHandler(this, [this] { UpdateData(); });
    }
    ActiveChange();
}

void TkitoDBEdit::SetDataField(const QString& name)
{
    m_dataField = name;
    ActiveChange();
}

void TkitoDBEdit::SetDataFieldIndex(int index)
{
    m_fieldIndex = index;
    ActiveChange();
}

TkitoField* TkitoDBEdit::Field() const
{
    if (!m_dataSet)
        return nullptr;
    if (m_fieldIndex >= 0)
        return m_fieldIndex < m_dataSet->FieldCount() ? m_dataSet->Field(m_fieldIndex) : nullptr;
    return !m_dataField.isEmpty() ? m_dataSet->FindField(m_dataField) : nullptr;
}

void TkitoDBEdit::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    EditingChange();
}

bool TkitoDBEdit::CanModify() const
{
    return !m_readOnly && Field() && m_dataSet->CanModify();
}

bool TkitoDBEdit::EditDataSet()
{
    if (!CanModify())
        return false;
    if (!m_dataSet->Editing())
        m_dataSet->Edit();
    return m_dataSet->Editing();
}

void TkitoDBEdit::setTextQuietly(const QString& value)
{
    if (value == text())
        return; // keeps the caret and the selection
    setText(value);
    SaveOldValue();
}

void TkitoDBEdit::ActiveChange()
{
    TkitoField* field = Field();
    if (field && AutoSetValueKind)
        SetValueKind(ValueKindOfField(field->DataType()));
    if (field && field->IsStringField() && field->Size() > 0 && maxLength() != field->Size())
        setMaxLength(field->Size()); // a new limit resets the text and with it the selection
    EditingChange();
    DataChange(-1);
}

void TkitoDBEdit::EditingChange()
{
    setReadOnly(!(m_dataSet && m_dataSet->Editing() && CanModify()));
}

void TkitoDBEdit::DataChange(int fieldIndex)
{
    TkitoField* field = Field();
    if (!field) {
        setTextQuietly(QString());
        m_modified = false;
        return;
    }
    if (fieldIndex >= 0 && fieldIndex != field->Index())
        return;
    // The user's text stays while the record is still in edit and only told its controls to
    // look again (another field of the record changed, or its position marks moved): it is
    // written by the post, or dropped when the edit ends. Whether the box still holds the
    // focus does not matter; a click on a button that takes no focus must not lose it.
    if (m_modified && m_dataSet->Editing() && fieldIndex == -1)
        return;
    setTextQuietly(fieldText(*field, m_focused && CanModify()));
    m_modified = false;
}

QString TkitoDBEdit::fieldText(const TkitoField& field, bool forEditing) const
{
    // Dates and times are written the way the box reads them back.
    const QVariant value = field.Value();
    if (!value.isNull()) {
        const TValueKind kind = ValueKind();
        if (kind == TValueKind::vkTime || kind == TValueKind::vkDateTime) {
            const QString exact = exactDateTimeText(value, kind == TValueKind::vkDateTime, ValueDateSettings());
            if (!exact.isEmpty())
                return exact;
        }
        switch (kind) {
        case TValueKind::vkDate: return DateToText(value.toDate(), ValueDateSettings());
        case TValueKind::vkTime: return TimeToText(value.toTime(), ValueDateSettings());
        case TValueKind::vkDateTime: return DateTimeToText(value.toDateTime(), ValueDateSettings());
        default: break;
        }
    }
    // A number as the dataset shows it, and while it is edited as its exact value in the box's
    // number form: both read back as the value.
    if (!forEditing)
        return field.DisplayText();
    const QString text = field.EditText();
    return IsNumberField(field.DataType()) ? NumberSettings().fromC(text) : text;
}

void TkitoDBEdit::writeField(TkitoField& field)
{
    const QString value = text().trimmed();
    const TValueKind kind = ValueKind();
    if (IsNumberField(field.DataType())) {
        if (value.isEmpty()) {
            field.SetEditText(QString());
            return;
        }
        // Read in the number form the box shows: under de_DE "1.000" is 1000 and "1.5" no
        // number, as the point groups thousands there; under C "1,500" is 1500 and "1,5" none.
        const std::optional<QString> number = NumberSettings().toC(value);
        if (!number)
            throw KitoError(refusal(value, field.FieldName()).toStdString());
        try {
            field.SetEditText(*number);
        } catch (const KitoError& error) {
            // The field's message names the text as the user typed it.
            throw KitoError(QString::fromUtf8(error.what())
                                .replace(QLatin1Char('\'') + *number + QLatin1Char('\''),
                                         QLatin1Char('\'') + value + QLatin1Char('\''))
                                .toStdString());
        }
        return;
    }
    if (kind != TValueKind::vkDate && kind != TValueKind::vkTime && kind != TValueKind::vkDateTime) {
        field.SetEditText(text());
        return;
    }
    if (value.isEmpty() || IsEmptyDate(value, ValueDateSettings())) {
        field.SetValue(QVariant());
        return;
    }
    if (DateReader) {
        const DateReading reading = DateReader(value, kind);
        if (!reading.value.isValid())
            throw KitoError(QStringLiteral("'%1' is not a valid value for field '%2'. %3")
                                .arg(value, field.FieldName(), reading.refusal)
                                .toStdString());
        field.SetValue(reading.value);
        return;
    }
    // A fraction of a second is kept apart: QTime would round it to milliseconds.
    QString whole = value;
    QString fraction;
    if (kind != TValueKind::vkDate) {
        const TimeFraction split = SplitTimeFraction(value);
        whole = split.whole;
        fraction = split.digits;
    }
    QVariant parsed;
    if (kind == TValueKind::vkDate)
        parsed = ParseDate(whole, ValueDateSettings());
    else if (kind == TValueKind::vkTime)
        parsed = ParseTime(whole, ValueDateSettings());
    else
        parsed = TextToDateTime(whole, ValueDateSettings());
    const bool valid = kind == TValueKind::vkDate ? parsed.toDate().isValid()
                     : kind == TValueKind::vkTime ? parsed.toTime().isValid()
                                                  : parsed.toDateTime().isValid();
    // Times are kept to the ten-thousandth of a second.
    if (!valid || fraction.size() > 4)
        throw KitoError(refusal(value, field.FieldName()).toStdString());
    if (fraction.isEmpty()) {
        field.SetValue(parsed);
        return;
    }
    // The exact value as text, which the field reads without rounding.
    const QString time = (kind == TValueKind::vkTime ? parsed.toTime() : parsed.toDateTime().time())
                             .toString(QStringLiteral("HH:mm:ss.")) + fraction;
    field.SetValue(kind == TValueKind::vkTime ? time
                                              : parsed.toDateTime().date().toString(Qt::ISODate) + QLatin1Char(' ') + time);
}

QString TkitoDBEdit::refusal(const QString& value, const QString& fieldName) const
{
    const QString message = QStringLiteral("'%1' is not a valid value for field '%2'.").arg(value, fieldName);
    const TkitoField* field = Field();
    if (field && IsNumberField(field->DataType()))
        return message + QStringLiteral(" Numbers are written as %1.").arg(NumberSettings().example());
    if (ValueKind() != TValueKind::vkDate && ValueKind() != TValueKind::vkDateTime)
        return message;
    return message + QLatin1Char(' ') + DateFormsHint(ValueDateSettings(), ValueKind() == TValueKind::vkDateTime);
}

void TkitoDBEdit::Reset()
{
    m_modified = false;
    DataChange(-1);
}

void TkitoDBEdit::UpdateData()
{
    TkitoField* field = Field();
    if (!m_modified || !field)
        return;
    EditDataSet();
    writeField(*field);
    m_modified = false;
}

void TkitoDBEdit::ButtonClick()
{
    const QString before = text();
    // The chosen value must survive the focus coming back to the box before it is written.
    m_inButtonClick = true;
    TkitoCustomEdit::ButtonClick();
    m_inButtonClick = false;
    const QString chosen = text();
    if (chosen == before || !CanModify())
        return;
    RunGuarded([this, &chosen] {
        // Entering edit shows the field's value again; the chosen one goes back in and is written.
        EditDataSet();
        setText(chosen);
        writeField(*Field());
        m_modified = false;
    });
}

void TkitoDBEdit::keyPressEvent(QKeyEvent* event)
{
    const bool guarded = RunGuarded([&] {
        TkitoField* field = Field();
        const QString typed = event->text();
        const bool character = typed.size() == 1 && typed.at(0).isPrint()
                               && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (event->key() == Qt::Key_Escape) {
            Reset();
            selectAll();
            event->accept();
            return;
        }
        if (character && field && !field->IsValidChar(typed.at(0))) {
            QApplication::beep();
            event->accept();
            return;
        }
        const bool changes = character || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete
                          || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)
                          || (event->key() == Qt::Key_Insert && (event->modifiers() & Qt::ShiftModifier));
        if (changes)
            EditDataSet();
        TkitoCustomEdit::keyPressEvent(event);
    });
    if (!guarded)
        event->accept();
}

void TkitoDBEdit::focusInEvent(QFocusEvent* event)
{
    m_focused = true;
    TkitoCustomEdit::focusInEvent(event);
    if (!m_modified && !m_inButtonClick)
        RunGuarded([this] { DataChange(-1); });
}

void TkitoDBEdit::focusOutEvent(QFocusEvent* event)
{
    // The field's own rules check the text here, not the typed box's exit check.
    TkitoFlatEdit::focusOutEvent(event);
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (QApplication::focusWidget() == SideButton())
        return;
    exitRecord();
}

void TkitoDBEdit::exitRecord()
{
    try {
        UpdateData();
    } catch (const std::exception& error) {
        // The box takes the focus back with its text selected, and the error follows.
        const QString message = QString::fromUtf8(error.what());
        QTimer::singleShot(0, this, [this, message] {
            setFocus(Qt::OtherFocusReason);
            selectAll();
            ShowError(message);
        });
        return;
    }
    m_focused = false;
    RunGuarded([this] { DataChange(-1); });
}

} // namespace kito
