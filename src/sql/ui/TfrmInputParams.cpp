/*
 * Builds a dialog with a row for each parameter and writes the values the user enters back into
 * the caller's list. The rows are made once, in the constructor, and editors, Null boxes and
 * captions are kept in parallel lists indexed by parameter number. A change in an editor unticks
 * its Null box. OK runs accept(), which checks the unticked rows and keeps the dialog open at the
 * first problem; once it closes, the finished handler calls storeValues() and then the caller's
 * callback. The second entry point runs the same dialog on a temporary list of texts and converts
 * them back by the types the statement gives.
 */
#include "TfrmInputParams.h"

#include "TDateTimeEditFrame.h"

#include "sql/ShownParameter.h"

#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QValidator>

namespace sql {

namespace {

// The exact text, in the C form, of a whole number or NUMERIC/DECIMAL typed in the box's number
// form (its grouping marks included: "1.000" is 1000 under de_DE); empty when the text is no
// number in that form.
QString ExactNumberText(const QString& typed, const kito::NumberForm& form)
{
    return form.toC(typed).value_or(QString());
}

// Whole numbers and NUMERIC/DECIMAL with their scale. Nothing typed is ever dropped (a dropped
// separator would make "1,5" read 15): a text that is not yet, or never, a number of the kind
// is Intermediate, and OK refuses it with a message.
class ExactNumberValidator final : public QValidator {
public:
    // The number form is held by value, so the validator goes on reading texts by the form the box
    // had when the validator was made.
    ExactNumberValidator(int scale, const kito::NumberForm& form, QObject* parent)
        : QValidator(parent), m_scale(scale), m_form(form)
    {
    }
    State validate(QString& input, int&) const override
    {
        // QLineEdit throws away a key that makes its validator answer Invalid, so Invalid is not
        // used here; otherwise a half-typed number could not stand in the box.
        return IsExactNumberText(ExactNumberText(input, m_form), m_scale, true) ? Acceptable : Intermediate;
    }

private:
    // Zero or more for whole numbers, negative for NUMERIC/DECIMAL, which is how createEditor()
    // tells them apart; -2 stands for two digits after the point.
    int m_scale;
    kito::NumberForm m_form;
};

// Row numbers in the True/False combo box. They must match the order in which createEditor() adds
// the two entries, because storeValues() reads the choice back by index.
constexpr int BooleanTrue = 0;
constexpr int BooleanFalse = 1;

} // namespace

// The list is kept by reference and must outlive the dialog. BuildEditors() reads m_parameters and
// m_showTypes, so it runs after both are set.
TfrmInputParams::TfrmInputParams(model::TjxParamsList& parameters, bool showTypes, QWidget* parent)
    : QDialog(parent), m_parameters(parameters), m_showTypes(showTypes)
{
    setWindowTitle(QStringLiteral("Input Parameters "));
    resize(535, 346);
    BuildEditors();
}

// Goes over the parameters twice: first to collect names and types for one common caption width,
// then to make the rows. The second pass appends one entry to each of m_editors, m_nulls and
// m_captions, a null pointer where a type has no editor, so that index i means parameter i in all
// three.
void TfrmInputParams::BuildEditors()
{
    auto* layout = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sb"));
    scroll->setWidgetResizable(true);
    auto* rows = new QWidget(scroll);
    auto* grid = new QGridLayout(rows);
    const QFontMetrics metrics(font());
    QStringList names, typeTexts;
    for (int i = 0; i < m_parameters.count(); ++i) {
        names << m_parameters.name(i);
        typeTexts << m_parameters.GetTypeText(i);
    }
    m_captionWidth = ParameterCaptionWidth(names, typeTexts,
                                           [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
    // A parameter takes two grid rows, one for its controls and one for the line below, so
    // parameter 3 (counted from 0) sits in row 6 with its line in row 7.
    int row = 0;
    for (int i = 0; i < m_parameters.count(); ++i) {
        const QString text = m_showTypes ? names.at(i) + QStringLiteral("\n (") + typeTexts.at(i) + u')' : names.at(i);
        auto* caption = new QLabel(text, rows);
        caption->setObjectName(QStringLiteral("Caption%1").arg(i));
        caption->setFixedWidth(m_captionWidth);
        caption->setFrameShape(QFrame::Panel);
        caption->setFrameShadow(QFrame::Raised);
        m_captions << caption;
        grid->addWidget(caption, row, 0);
        QWidget* editor = createEditor(i, rows);
        QCheckBox* nullBox = nullptr;
        // A type without an editor still shows its caption, but gets no Null box, so its value
        // cannot be changed here.
        if (editor) {
            const QVariant& value = m_parameters.GetValue(i);
            nullBox = new QCheckBox(QStringLiteral("Null"), rows);
            nullBox->setObjectName(QStringLiteral("Null%1").arg(i));
            // A parameter that never had a value (an invalid QVariant) and one holding a typed
            // null both start as Null.
            nullBox->setChecked(!value.isValid() || value.isNull());
            m_parameters.SetEditControl(i, editor);
            m_parameters.SetNullCheckBox(i, nullBox);
            grid->addWidget(nullBox, row, 1);
            // A box with a side button stands in a row that leaves the button its room.
            auto* typed = qobject_cast<kito::TkitoEdit*>(editor);
            grid->addWidget(typed && typed->RightControl() ? kito::SideButtonRow(typed, rows) : editor, row, 2,
                            Qt::AlignLeft);
        }
        // Appended even when null: skipping an entry would shift the rows after it, and their
        // values would go to the wrong parameters.
        m_editors << editor;
        m_nulls << nullBox;
        auto* separator = new QFrame(rows);
        separator->setFrameShape(QFrame::HLine);
        separator->setFrameShadow(QFrame::Sunken);
        grid->addWidget(separator, row + 1, 0, 1, 3);
        row += 2;
    }
    // Spare width goes to the editor column, and spare height to the empty row after the last
    // parameter, which keeps a short list together at the top.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(row, 1);
    scroll->setWidget(rows);
    layout->addWidget(scroll, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    for (QWidget* editor : std::as_const(m_editors))
        if (editor) {
            editor->setFocus();
            break;
        }
}

// Makes the editor for a parameter, fills it when there is a value and connects it to
// EditControlChange(). The signals textEdited and activated come from the user's actions only, so
// filling a box in code does not count as a change. The caller places the widget in the grid.
QWidget* TfrmInputParams::createEditor(int index, QWidget* parent)
{
    const model::TjxParamInfo& parameter = m_parameters.record(index);
    const QVariant& value = parameter.value;
    const bool hasValue = value.isValid() && !value.isNull();
    switch (ParameterEditorFor(parameter.fieldType)) {
    case ParameterEditor::ExactNumber:
    case ParameterEditor::FloatNumber:
    case ParameterEditor::Text: {
        auto* edit = new kito::TkitoEdit(parent);
        // OK checks the text and names the parameter; leaving the box does not.
        edit->CheckOnLeave = false;
        edit->CenterDialog = false;
        const ParameterEditor kind = ParameterEditorFor(parameter.fieldType);
        if (kind == ParameterEditor::ExactNumber) {
            // Whole numbers take the calculator; NUMERIC/DECIMAL stay exact text without it,
            // since the calculator's doubles would round their eighteen digits.
            if (parameter.scale >= 0) {
                edit->SetValueKind(kito::TValueKind::vkInteger);
                edit->SetRightControl(true);
            }
            edit->setValidator(new ExactNumberValidator(parameter.scale, edit->NumberSettings(), edit));
            edit->setFixedWidth(150);
        } else if (kind == ParameterEditor::FloatNumber) {
            edit->SetValueKind(kito::TValueKind::vkFloat);
            edit->SetRightControl(true);
            edit->setFixedWidth(150);
        } else {
            edit->setMinimumWidth(280);
            // With no positive length the box keeps QLineEdit's own limit.
            if (parameter.fieldLength > 0)
                edit->setMaxLength(parameter.fieldLength);
        }
        // An exact number is stored with a point and shown in the box's form: 12.5 appears as 12,5
        // where the decimal sign is a comma. It stays text all the way, so no digit is lost in a
        // double; storeValues() converts it back. Without a value the box stays empty and Null is
        // ticked.
        if (hasValue) {
            if (kind == ParameterEditor::FloatNumber)
                edit->SetAsFloat(value.toDouble());
            else if (kind == ParameterEditor::ExactNumber)
                edit->setText(edit->NumberSettings().fromC(value.toString())); // as the box reads it
            else
                edit->setText(value.toString());
        }
        // Typing and a value taken from the calculator are changes of the user's.
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { EditControlChange(edit); });
        // A button's pressed signal comes before its clicked signal, so this keeps the text as it
        // was before the button could change it.
        if (edit->SideButton())
            connect(edit->SideButton(), &QAbstractButton::pressed, edit,
                    [edit] { edit->setProperty("textBeforeButton", edit->text()); });
        // Text set by code does not raise textEdited, so a value from the calculator is noticed by
        // comparing with the text kept at the press. If the text is the same, nothing was changed
        // and a ticked Null stays ticked.
        edit->OnRightClick = [this](kito::TkitoCustomEdit* sender) {
            if (sender->text() != sender->property("textBeforeButton").toString())
                EditControlChange(sender);
        };
        return edit;
    }
    case ParameterEditor::DateTime: {
        auto* frame = new TDateTimeEditFrame(parent);
        frame->setObjectName(QStringLiteral("dte%1").arg(index));
        // A TIME parameter takes no date, a DATE no time of day.
        frame->setKind(parameter.fieldType == 12   ? TDateTimeEditFrame::Kind::Date
                       : parameter.fieldType == 13 ? TDateTimeEditFrame::Kind::Time
                                                   : TDateTimeEditFrame::Kind::Timestamp);
        if (hasValue)
            frame->setStoredValue(value);
        // Set after the stored value is in the frame, so that loading it cannot call
        // EditControlChange(), which needs the editor to be in m_editors already.
        frame->OnChange = [this](QObject* sender) { EditControlChange(sender); };
        return frame;
    }
    case ParameterEditor::Boolean: {
        auto* box = new QComboBox(parent);
        box->addItems({QStringLiteral("True"), QStringLiteral("False")});
        box->setFixedWidth(120);
        // Without a value the box shows True, its first entry, but the ticked Null keeps that from
        // being stored until the user picks an entry.
        if (hasValue)
            box->setCurrentIndex(value.toBool() ? BooleanTrue : BooleanFalse);
        // The activated signal also comes when the user picks the entry already shown. That
        // matters for a null parameter: choosing True, which is on display from the start, still
        // unticks Null.
        connect(box, &QComboBox::activated, this, [this, box] { EditControlChange(box); });
        return box;
    }
    case ParameterEditor::None: break;
    }
    return nullptr;
}

// Also null for an index out of range and for a row without an editor, since value() then gives a
// null pointer and the cast passes it on.
kito::TkitoEdit* TfrmInputParams::lineEdit(int index) const
{
    return qobject_cast<kito::TkitoEdit*>(m_editors.value(index));
}

// Finds the row by looking the sender up in m_editors, so the sender has to be the editor widget
// itself and not a child of it; an unknown sender is ignored.
void TfrmInputParams::EditControlChange(QObject* sender)
{
    const int index = int(m_editors.indexOf(qobject_cast<QWidget*>(sender)));
    // The second test covers a null sender, which could match the row of a type without an editor,
    // where the Null box is null too.
    if (index >= 0 && m_nulls.at(index))
        m_nulls.at(index)->setChecked(false);
}

// Copies the rows into the list. Both finished handlers call it after accept() has passed the
// texts; it reports no problem itself. A ticked Null wins over whatever the editor still shows.
void TfrmInputParams::storeValues()
{
    for (int i = 0; i < m_parameters.count() && i < m_editors.size(); ++i) {
        QWidget* editor = m_editors.at(i);
        if (!editor)
            continue; // a type without an editor keeps its value
        if (m_nulls.at(i)->isChecked()) {
            m_parameters.SetValue(i, QVariant());
            continue;
        }
        switch (ParameterEditorFor(m_parameters.GetFieldType(i))) {
        case ParameterEditor::ExactNumber:
            // Stored as text in the C form, so "1,5" typed with a decimal comma becomes "1.5".
            m_parameters.SetValue(i, ExactNumberText(lineEdit(i)->text(), lineEdit(i)->NumberSettings()));
            break;
        case ParameterEditor::Text:
            m_parameters.SetValue(i, lineEdit(i)->text());
            break;
        case ParameterEditor::FloatNumber:
            // accept() let only texts through that read.
            if (const std::optional<double> value = lineEdit(i)->ReadAsFloat())
                m_parameters.SetValue(i, *value);
            break;
        case ParameterEditor::DateTime:
            // This cast and the one for the combo box rely on createEditor() having chosen the
            // widget with the same ParameterEditorFor() call; a change of the field type while the
            // dialog is open would break that.
            m_parameters.SetValue(i, static_cast<TDateTimeEditFrame*>(editor)->storedValue());
            break;
        case ParameterEditor::Boolean:
            m_parameters.SetValue(i, static_cast<QComboBox*>(editor)->currentIndex() == BooleanTrue);
            break;
        case ParameterEditor::None: break;
        }
    }
}

// Checks the rows from the top and stops at the first problem, so the user sees one message at a
// time. Nothing is stored here: QDialog::accept() closes the dialog, and its finished signal leads
// to storeValues().
void TfrmInputParams::accept()
{
    for (int i = 0; i < m_parameters.count() && i < m_editors.size(); ++i) {
        if (!m_editors.at(i) || m_nulls.at(i)->isChecked())
            continue;
        kito::TkitoEdit* edit = lineEdit(i);
        const model::TjxParamInfo& parameter = m_parameters.record(i);
        const ParameterEditor kind = ParameterEditorFor(parameter.fieldType);
        QString problem;
        // The frame judges its own boxes and names the one at fault. That box replaces edit, which
        // is null for a frame, so the focus lines below work for both; a message therefore has to
        // come with a box.
        if (auto* frame = qobject_cast<TDateTimeEditFrame*>(m_editors.at(i))) {
            const TDateTimeEditFrame::Refusal refusal = frame->refusal();
            problem = refusal.message;
            edit = refusal.box;
        } else if (!edit) {
            // A True/False box: either entry is a value, so there is nothing to check.
            continue;
        } else if (kind == ParameterEditor::FloatNumber) {
            problem = edit->ReadAsFloat() ? QString() : QStringLiteral("\"%1\" is not a number.").arg(edit->text());
        } else if (kind == ParameterEditor::ExactNumber) {
            // Read as the box reads it; the reason names the text as typed.
            problem = ParameterTextProblem(kind, edit->text(), parameter.scale, edit->NumberSettings());
        } else if (kind == ParameterEditor::Text && TextProblem) {
            // TextProblem is set by the overload for statement parameters; without it a text
            // passes as typed.
            problem = TextProblem(i, edit->text());
        }
        if (problem.isEmpty())
            continue;
        // The type is named where the dialog shows types; the boxes of a statement's parameters
        // are texts read by the type the statement gives, which the reason names.
        const QString named = m_showTypes ? QStringLiteral("%1 (%2)").arg(m_parameters.name(i), m_parameters.GetTypeText(i))
                                          : m_parameters.name(i);
        // Both texts go into one arg() call, so a "%1" or "%2" that the user typed is not taken
        // for a placeholder.
        kito::ShowErrorMsg(QStringLiteral("The parameter %1 cannot take this value: %2 Correct it or tick Null.")
                               .arg(named, problem));
        edit->setFocus();
        edit->selectAll();
        return;
    }
    QDialog::accept();
}

void ShowInputParamsDialog(model::TjxParamsList& parameters, bool showTypes, QWidget* parent,
                           std::function<void(bool)> done)
{
    if (parameters.isEmpty()) {
        done(true);
        return;
    }
    auto* dialog = new TfrmInputParams(parameters, showTypes, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // WA_DeleteOnClose deletes the dialog through deleteLater(), so its editors can still be read
    // here. The values are stored before done runs, because the caller goes on with them there.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
        if (result == QDialog::Accepted)
            dialog->storeValues();
        done(result == QDialog::Accepted);
    });
    dialog->open();
}

// The caller's parameters are captured by reference and changed only after OK, so they must live
// until done runs. The temporary list is shared with the finished handler, which keeps it alive
// while the dialog, holding only a reference to it, is open.
void ShowInputParamsDialog(QList<QueryParameter>& parameters, QWidget* parent, std::function<void(bool)> done)
{
    // The statement's parameters are typed as texts of up to 1000 characters, in the form the
    // grid shows values; a parameter whose type the statement gives is read by that type here.
    auto list = std::make_shared<model::TjxParamsList>();
    for (const QueryParameter& parameter : std::as_const(parameters)) {
        model::TjxParamInfo info;
        info.fieldType = 37;
        info.fieldLength = 1000;
        // A parameter without a known type, or without a value, goes in unchanged.
        info.value = parameter.type && parameter.value.isValid() ? QVariant(ShownParameterText(parameter.value, *parameter.type))
                                                                 : parameter.value;
        list->append(parameter.name, info);
    }
    QList<std::optional<fb::ColumnInfo>> types;
    for (const QueryParameter& parameter : std::as_const(parameters))
        types << parameter.type;
    // Both forms are read once and captured, so the check on OK and the conversion after it read a
    // text the same way even if the settings change while the dialog is open.
    const kito::NumberForm form = kito::NumberForm::current();
    const model::DateTimeForm dates = model::DateTimeForm::current();
    if (list->isEmpty()) {
        done(true);
        return;
    }
    auto* dialog = new TfrmInputParams(*list, false, parent);
    dialog->TextProblem = [types, form, dates](int index, const QString& text) {
        // A parameter whose type is not known has nothing to be checked against, so its text is
        // accepted.
        const std::optional<fb::ColumnInfo> type = types.value(index);
        return type ? ReadShownParameter(text, *type, form, dates).problem : QString();
    };
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, list, types, form, dates, &parameters, done = std::move(done)](int result) {
                         const bool accepted = result == QDialog::Accepted;
                         if (accepted) {
                             // First into the temporary list, as texts; the loop then converts
                             // them into the caller's parameters.
                             dialog->storeValues();
                             for (int i = 0; i < list->count() && i < parameters.size(); ++i) {
                                 const QVariant typed = list->GetValue(i);
                                 const std::optional<fb::ColumnInfo> type = types.value(i);
                                 // Reads again the text that TextProblem accepted, this time for
                                 // its value. Without a known type the text itself is the value,
                                 // and a ticked Null passes on as an invalid QVariant.
                                 parameters[i].value = type && typed.isValid() && !typed.isNull()
                                                           ? ReadShownParameter(typed.toString(), *type, form, dates).value
                                                           : typed;
                             }
                         }
                         done(accepted);
                     });
    dialog->open();
}

} // namespace sql
