/*
 * Asks for the value of one procedure argument in an editor chosen by the parameter's type.
 * SetItem comes first, once for a dialog, since it creates the editor and adds it to the layout
 * the constructor built. From then on the two check boxes decide through updateEnabling whether
 * the editor can be used. OK runs accept, which lets storeValue write the answer into the row and
 * closes the dialog only if that succeeded. The row belongs to the caller and must outlive the
 * dialog's use of it.
 */
#include "TfrmProcParam.h"

#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoEdit.h"
#include "querybuilder/ProcArguments.h"
#include "sql/ui/TDateTimeEditFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace querybuilder {

// Chooses the editor from the value type alone. The switch has no default, so a compiler that
// checks enum switches can point out a newly added type; until it is listed, such a type ends at
// the last return and gets no editor.
TfrmProcParam::EditorKind ProcParamEditorKind(kito::TFieldType type)
{
    using kito::TFieldType;
    switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftLargeint: return TfrmProcParam::EditorKind::Number;
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime: return TfrmProcParam::EditorKind::DateTime;
    case TFieldType::ftBoolean: return TfrmProcParam::EditorKind::Boolean;
    case TFieldType::ftUnknown: return TfrmProcParam::EditorKind::None;
    case TFieldType::ftString:
    case TFieldType::ftMemo:
    case TFieldType::ftBlob: return TfrmProcParam::EditorKind::Text;
    }
    return TfrmProcParam::EditorKind::None;
}

TfrmProcParam::TfrmProcParam(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmProcParam"));
    setWindowTitle(QStringLiteral("Procedure parameter"));
    resize(367, 191);
    lblName = new QLabel(this);
    lblName->setAlignment(Qt::AlignCenter);
    QFont larger = lblName->font();
    larger.setPointSize(larger.pointSize() + 2);
    larger.setBold(true);
    lblName->setFont(larger);
    chUndefined = new QCheckBox(QStringLiteral("Undefined value"), this);
    chIsNull = new QCheckBox(QStringLiteral("Null"), this);
    connect(chUndefined, &QCheckBox::toggled, this, &TfrmProcParam::updateEnabling);
    connect(chIsNull, &QCheckBox::toggled, this, &TfrmProcParam::updateEnabling);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(ok, &QPushButton::clicked, this, &TfrmProcParam::accept);
    connect(cancel, &QPushButton::clicked, this, &TfrmProcParam::reject);

    auto* nullRow = new QHBoxLayout;
    nullRow->addSpacing(20);
    nullRow->addWidget(chIsNull);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblName);
    layout->addWidget(chUndefined);
    layout->addLayout(nullRow);
    layout->addStretch();
    layout->addLayout(buttons);
}

// SetItem makes at most one editor, so the first pointer that is set is the right one. The result
// is null before SetItem and for a type without an editor, and callers have to test for that.
QWidget* TfrmProcParam::editor() const
{
    if (numberEdit)
        return numberEdit;
    if (textEdit)
        return textEdit;
    if (dateTimeEdit)
        return dateTimeEdit;
    return booleanBox;
}

void TfrmProcParam::SetItem(TnoxJXListItem* row)
{
    m_row = row;
    lblName->setText(row->Name);
    // The box is the inverse of the row's flag: Checked means the parameter has a defined value or
    // NULL. Setting either box can already run updateEnabling while no editor exists, so that
    // method is called again at the end.
    chUndefined->setChecked(!row->Checked);
    chIsNull->setChecked(row->IsNull);
    m_kind = ProcParamEditorKind(row->ValueType);
    // The old value is shown only when it is defined, not null and valid. Otherwise a number or
    // text box starts empty, the True/False choice starts at True and the date frame at the
    // current time.
    const bool showValue = row->Checked && !row->IsNull && row->Value.isValid();
    QWidget* created = nullptr;
    switch (m_kind) {
    case EditorKind::Number:
        numberEdit = new kito::TkitoEdit(this);
        numberEdit->setFixedWidth(150);
        numberEdit->CenterDialog = false;
        // OK checks the text and names the parameter; leaving the box does not.
        numberEdit->CheckOnLeave = false;
        // Whole numbers and floats take the calculator; exact decimals stay text without it,
        // since the calculator's doubles would round them.
        if (row->ValueType == kito::TFieldType::ftFloat) {
            numberEdit->SetValueKind(kito::TValueKind::vkFloat);
            numberEdit->SetRightControl(true);
        } else if (row->ValueType != kito::TFieldType::ftBCD && row->ValueType != kito::TFieldType::ftCurrency) {
            numberEdit->SetValueKind(kito::TValueKind::vkInteger);
            numberEdit->SetRightControl(true);
        }
        if (showValue)
            numberEdit->setText(ProcArgumentShownText(*row, 0, numberEdit->NumberSettings()));
        // What goes into the layout may be a row holding the box and its calculator button, while
        // numberEdit stays the widget that is read, enabled and disabled.
        created = numberEdit->RightControl() ? kito::SideButtonRow(numberEdit, this) : numberEdit;
        break;
    case EditorKind::Text:
        textEdit = new QPlainTextEdit(this);
        textEdit->setFixedSize(300, 60);
        if (showValue)
            textEdit->setPlainText(row->Value.toString());
        created = textEdit;
        break;
    case EditorKind::DateTime: {
        dateTimeEdit = new sql::TDateTimeEditFrame(this);
        dateTimeEdit->setFixedWidth(std::max(150, dateTimeEdit->sizeHint().width()));
        // A TIME parameter takes no date, a DATE no time of day.
        using Kind = sql::TDateTimeEditFrame::Kind;
        dateTimeEdit->setKind(row->ValueType == kito::TFieldType::ftTime   ? Kind::Time
                              : row->ValueType == kito::TFieldType::ftDate ? Kind::Date
                                                                           : Kind::Timestamp);
        const QDateTime now = QDateTime::currentDateTime();
        // The time is rebuilt from hours, minutes and seconds to drop the milliseconds:
        // 10:15:30.250 is offered as 10:15:30.
        dateTimeEdit->setStoredValue(showValue ? row->Value
                                               : QVariant(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(),
                                                                                      now.time().second()))));
        created = dateTimeEdit;
        break;
    }
    case EditorKind::Boolean:
        booleanBox = new QComboBox(this);
        booleanBox->addItems({QStringLiteral("True"), QStringLiteral("False")});
        if (showValue)
            booleanBox->setCurrentIndex(row->Value.toBool() ? 0 : 1);
        created = booleanBox;
        break;
    case EditorKind::None: break;
    }
    if (created) {
        auto* valueRow = new QHBoxLayout;
        valueRow->addSpacing(20);
        valueRow->addWidget(new QLabel(QStringLiteral("Value:"), this));
        valueRow->addWidget(created);
        valueRow->addStretch();
        // Index 3 is the place of the stretch, after the name (0), the Undefined box (1) and the
        // Null row (2), so the value row lands right below Null and pushes the stretch down. A
        // change to the constructor's layout has to change this number too.
        static_cast<QVBoxLayout*>(layout())->insertLayout(3, valueRow);
    }
    updateEnabling();
}

// Undefined outranks Null, and both outrank the editor. With both boxes ticked, Null and the
// editor are disabled; clearing Undefined frees the Null box, but the editor stays disabled until
// Null is cleared as well.
void TfrmProcParam::updateEnabling()
{
    chIsNull->setEnabled(!chUndefined->isChecked());
    if (QWidget* widget = editor())
        widget->setEnabled(chIsNull->isEnabled() && !chIsNull->isChecked());
}

bool TfrmProcParam::storeValue()
{
    // Without a row there is nothing to store, and true lets OK close the dialog.
    if (!m_row)
        return true;
    // Tested before Null, as in updateEnabling: a Null box that is still ticked but disabled has
    // no effect.
    if (chUndefined->isChecked())
        return assignProcArgument(*m_row, QStringLiteral(":"));
    if (chIsNull->isChecked())
        return assignProcArgument(*m_row, QStringLiteral("NULL"));
    const auto refuse = [this](const QString& message) {
        kito::ShowErrorMsg(message);
        return false;
    };
    QVariant value;
    switch (m_kind) {
    case EditorKind::None:
        return refuse(QStringLiteral("A value of parameter %1 cannot be entered here: leave it undefined or null.")
                          .arg(m_row->Name));
    case EditorKind::Number: {
        // The text is converted on a copy, so a text that fails leaves the real row untouched. A
        // conversion that ends in null is refused too, because here null is chosen only with its
        // check box.
        TnoxJXListItem converted = *m_row;
        if (!assignTypedProcArgument(converted, numberEdit->text().trimmed(), numberEdit->NumberSettings())
            || converted.IsNull)
            return refuse(QStringLiteral("\"%1\" is not a number for parameter %2").arg(numberEdit->text(), m_row->Name));
        value = converted.Value;
        break;
    }
    case EditorKind::Text: value = textEdit->toPlainText(); break;
    case EditorKind::DateTime: {
        // When the frame does not confirm its input the dialog stays open, and no message is added
        // here.
        if (!dateTimeEdit->ConfirmValue())
            return false;
        value = dateTimeEdit->storedValue();
        break;
    }
    case EditorKind::Boolean: value = booleanBox->currentIndex() == 0; break;
    }
    // Reached only once the value has been obtained, so the three fields change together or not at
    // all. Clearing IsNull matters for a row that held NULL before.
    m_row->Checked = true;
    m_row->IsNull = false;
    m_row->Value = value;
    return true;
}

void TfrmProcParam::accept()
{
    // A refused value skips the base call, so the dialog stays open with what the user typed.
    if (storeValue())
        QDialog::accept();
}

} // namespace querybuilder
