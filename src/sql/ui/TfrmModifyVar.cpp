/*
 * Lets the user change the value of one PSQL variable and hands the new value to a callback. The
 * constructor creates at most one editor, chosen by the variable's type, and value() tests which
 * one exists to know how to read it. accept() closes the dialog only when value() gives a result;
 * the accepted handler then reads it once more and passes it on. The dialog does not write to the
 * variable, so applying the value is up to the callback.
 */
#include "TfrmModifyVar.h"

#include "TDateTimeEditFrame.h"

#include "kito/ui/TkitoEdit.h"
#include "model/PsqlParser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sql {

namespace {

// The types edited in ceNumEdit and read back with ValueFromText(). A type missing here, and not a
// date, time, BOOLEAN or BLOB, ends up in the plain text editor.
bool isNumber(int type)
{
    return type == model::PsqlSmallInt || type == model::PsqlInteger || type == model::PsqlBigInt
           || type == model::PsqlFloat || type == model::PsqlDouble;
}

bool isDateTime(int type)
{
    return type == model::PsqlDate || type == model::PsqlTime || type == model::PsqlTimestamp;
}

// The frame takes a full date and time, so the missing half is filled in: a DATE gets midnight, a
// TIME gets today's date. A null or a value of another kind starts at today, midnight.
QDateTime dateTimeOf(const fb::ParameterValue& value)
{
    const auto& storage = value.storage();
    if (const auto* date = std::get_if<QDate>(&storage))
        return QDateTime(*date, QTime(0, 0));
    if (const auto* time = std::get_if<fb::TimeOfDay>(&storage))
        return QDateTime(QDate::currentDate(), time->toQTime());
    if (const auto* stamp = std::get_if<fb::Timestamp>(&storage))
        return stamp->toQDateTime();
    return QDateTime(QDate::currentDate(), QTime(0, 0));
}

// The time to the ten-thousandth of a second that a TIME or TIMESTAMP value holds.
std::optional<fb::TimeOfDay> exactTimeOf(const fb::ParameterValue& value)
{
    if (const auto* time = std::get_if<fb::TimeOfDay>(&value.storage()))
        return *time;
    if (const auto* stamp = std::get_if<fb::Timestamp>(&value.storage()))
        return stamp->time;
    return std::nullopt;
}

} // namespace

TfrmModifyVar::TfrmModifyVar(const TVarInfo& variable, QWidget* parent) : QDialog(parent), m_variable(variable)
{
    setObjectName(QStringLiteral("frmModifyVar"));
    setWindowTitle(QStringLiteral("Modify variable"));
    auto* layout = new QVBoxLayout(this);
    pVarName = new QLabel(QStringLiteral("  ") + variable.Name + QStringLiteral(" (") + TypeText(variable)
                              + QLatin1Char(')'),
                          this);
    pVarName->setObjectName(QStringLiteral("pVarName"));
    QFont bold = pVarName->font();
    bold.setBold(true);
    pVarName->setFont(bold);
    layout->addWidget(pVarName);
    cbNull = new QCheckBox(QStringLiteral("&Null"), this);
    cbNull->setObjectName(QStringLiteral("cbNull"));
    cbNull->setChecked(variable.Value.isNull());
    // Run when the user changes an editor. The textEdited and activated signals do not come from
    // filling an editor in code, so Null starts as the variable has it.
    auto unNull = [this] { cbNull->setChecked(false); };
    const int type = variable.VarType;
    QWidget* editor = nullptr;
    const QString shown = variable.Value.isNull() ? QString() : ValueText(variable);
    if (isNumber(type)) {
        ceNumEdit = new QLineEdit(shown, this);
        ceNumEdit->setObjectName(QStringLiteral("ceNumEdit"));
        connect(ceNumEdit, &QLineEdit::textEdited, this, unNull);
        editor = ceNumEdit;
    } else if (isDateTime(type)) {
        dtf = new TDateTimeEditFrame(this);
        dtf->setObjectName(QStringLiteral("dtf"));
        // QDateTime holds milliseconds only: a time of 10:00:00.1234 would come back as
        // 10:00:00.123. The exact time is therefore handed over beside it.
        dtf->setValue(dateTimeOf(variable.Value), exactTimeOf(variable.Value));
        // A hidden half still has its filled-in value; value() leaves it out by picking the date
        // or the time according to the type.
        dtf->DateEdit->setVisible(type != model::PsqlTime);
        dtf->TimeEdit->setVisible(type != model::PsqlDate);
        dtf->OnChange = [this](QObject*) { cbNull->setChecked(false); };
        editor = dtf;
    } else if (type == model::PsqlBoolean) {
        cbBoolean = new QComboBox(this);
        cbBoolean->setObjectName(QStringLiteral("cbBoolean"));
        cbBoolean->addItems({QStringLiteral("TRUE"), QStringLiteral("FALSE")});
        // Anything but FALSE selects TRUE, a null variable included; there the ticked Null decides
        // until the user picks an entry.
        cbBoolean->setCurrentIndex(shown == QLatin1String("FALSE") ? 1 : 0);
        connect(cbBoolean, &QComboBox::activated, this, unNull);
        editor = cbBoolean;
    } else if (type != model::PsqlBlob) {
        // Characters, and domains whose type the text does not tell: their text, a number in
        // the C form the server reads the text in.
        const auto* text = std::get_if<QString>(&variable.Value.storage());
        eStringEdit = new QLineEdit(text ? *text
                                         : variable.Value.isNull()
                                         ? QString()
                                         : ValueText(variable, QStringLiteral("mm/dd/yyyy hh:mm:ss"), kito::NumberForm::c()),
                                    this);
        eStringEdit->setObjectName(QStringLiteral("eStringEdit"));
        // Only CHAR and VARCHAR with a known length limit the typing; for other types a length
        // says nothing about the number of characters.
        if (variable.Length > 0 && (type == model::PsqlChar || type == model::PsqlVarChar))
            eStringEdit->setMaxLength(variable.Length);
        connect(eStringEdit, &QLineEdit::textEdited, this, unNull);
        editor = eStringEdit;
    }
    // A BLOB has no editor, so the dialog shows just the Null box for it.
    if (editor)
        layout->addWidget(editor);
    layout->addWidget(cbNull);
    lError = new QLabel(this);
    lError->setObjectName(QStringLiteral("lError"));
    lError->setStyleSheet(QStringLiteral("color: #b00000"));
    lError->hide();
    layout->addWidget(lError);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* modify = buttons->addButton(QStringLiteral("&Modify"), QDialogButtonBox::AcceptRole);
    modify->setObjectName(QStringLiteral("bModify"));
    modify->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    if (editor) {
        // Focus given to the dialog itself goes on to the editor, so the user can type at once.
        setFocusProxy(editor);
        editor->setFocus();
    }
}

// Reads the editor into a value that fits the variable's type. Null and failure are different
// answers: a ticked Null gives an empty ParameterValue, which is a result, while nullopt means the
// text does not fit, and lError then says so. An earlier error is hidden first, so a corrected
// text does not leave it standing.
std::optional<fb::ParameterValue> TfrmModifyVar::value()
{
    lError->hide();
    if (cbNull->isChecked())
        return fb::ParameterValue();
    std::optional<fb::ParameterValue> result;
    const int type = m_variable.VarType;
    if (ceNumEdit) {
        result = ValueFromText(m_variable, ceNumEdit->text());
    } else if (eStringEdit) {
        result = ValueForVariable(m_variable, fb::ParameterValue(eStringEdit->text()));
    } else if (cbBoolean) {
        // Index 0 is TRUE, by the order in which the constructor adds the entries.
        result = fb::ParameterValue(cbBoolean->currentIndex() == 0);
    } else if (dtf) {
        const QDateTime stamp = dtf->value();
        const fb::TimeOfDay time = dtf->exactTime();
        if (type == model::PsqlDate)
            result = fb::ParameterValue(stamp.date());
        else if (type == model::PsqlTime)
            result = fb::ParameterValue(time);
        else
            result = fb::ParameterValue(fb::Timestamp{stamp.date(), time});
    } else {
        result = m_variable.Value; // a BLOB: only Null can be chosen
    }
    if (!result) {
        lError->setText(QStringLiteral("The value does not fit %1.").arg(TypeText(m_variable)));
        lError->show();
    }
    return result;
}

// The date frame is asked first, because value() takes whatever date and time it holds and has no
// refusal of its own for them. With Null ticked the frame's content does not matter and is not
// checked.
void TfrmModifyVar::accept()
{
    if (dtf && !cbNull->isChecked() && !dtf->ConfirmValue())
        return;
    if (value())
        QDialog::accept();
}

// Returns while the dialog is still open; the callback runs later, and not at all after Cancel.
void ShowModifyVarDialog(const TVarInfo& variable, QWidget* parent,
                         std::function<void(const fb::ParameterValue& value)> accepted)
{
    auto* dialog = new TfrmModifyVar(variable, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog is deleted later, through deleteLater(), so value() can still read the editors
    // here.
    QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, accepted = std::move(accepted)] {
        if (const auto value = dialog->value())
            accepted(*value);
    });
    dialog->open();
}

} // namespace sql
