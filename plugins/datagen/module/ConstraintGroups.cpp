/*
 * Shows one rule at a time in the settings group that fits it and writes the user's changes
 * straight back into it. The constructor builds all six groups hidden; showRule() keeps the
 * pointer, shows the matching group and has loadRule() fill the boxes of every group. From then on
 * the boxes' signals call the store methods, which write through m_rule. They do nothing while
 * m_rule is null or m_loading is set, because filling a box sends the same signals as a user's
 * change.
 */
#include "ConstraintGroups.h"

#include "datagen/core/RuleCheck.h"
#include "PluginBoxes.h"
#include "PluginGuard.h"
#include "kito/KtDate.h"
#include "kito/ui/TkitoEdit.h"
#include "kito/ui/TkitoSpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <limits>

namespace datagen {

namespace {

// The character lists start at this code, so a list index is the code minus 32. loadRule() and the
// store methods convert with the same constant.
constexpr int FirstCharCode = 32;
constexpr int LastCharCode = 255;
// Used both to write a date into its box and as the box's own date setting, so that a text written
// by dateText() can be read back by storeDate().
const QString dateFormat = QStringLiteral("yyyy-MM-dd");
const QString dateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QGroupBox* newGroup(const QString& caption, const QString& name, QWidget* parent)
{
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(name);
    // Hidden until showRule() finds a rule that calls for this group.
    group->setVisible(false);
    return group;
}

// Hands back the same pointer with its own type, so a widget can be created, named and assigned in
// one expression.
template <class Widget> Widget* named(Widget* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

QComboBox* newCharList(const QString& name, QWidget* parent)
{
    auto* list = named(new QComboBox(parent), name);
    // Entries are added in code order without gaps, which the index conversion relies on: "A (65)"
    // stands at index 33, which is 65 - 32.
    for (int code = FirstCharCode; code <= LastCharCode; ++code)
        list->addItem(QString(QChar(char16_t(code))) + QStringLiteral(" (") + QString::number(code) + QLatin1Char(')'));
    return list;
}

// A label whose mnemonic moves the focus to its field.
void addRow(QFormLayout* form, const QString& caption, QWidget* field)
{
    auto* label = new QLabel(caption);
    label->setBuddy(field);
    form->addRow(label, field);
}

} // namespace

ConstraintGroups::ConstraintGroups(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // All groups are built up front, since loadRule() fills the boxes of every group, not only of
    // the one shown.
    for (QGroupBox* group : {buildIntegerGroup(), buildStringGroup(), buildDateGroup(), buildFloatGroup(),
                             buildTimeGroup(), buildListGroup()})
        layout->addWidget(group);
    // The stretch takes the spare height below, so the visible group stays at the top.
    layout->addStretch();
}

QGroupBox* ConstraintGroups::buildIntegerGroup()
{
    m_integerGroup = newGroup(QStringLiteral(" Integer Constraints  "), QStringLiteral("gbIntCon"), this);
    auto* form = new QFormLayout(m_integerGroup);
    // Created without a parent; adding the rows to the form makes the group the owner.
    m_minInt = named(new kito::TkitoSpinEdit, QStringLiteral("seMinInt"));
    m_maxInt = named(new kito::TkitoSpinEdit, QStringLiteral("seMaxInt"));
    for (kito::TkitoSpinEdit* spin : {m_minInt, m_maxInt}) {
        spin->SetValueType(kito::TValueType::vtInt64);
        spin->setMinimumWidth(180);
        // Stored when editing ends, not at each keystroke, so a half-typed number such as a lone
        // minus sign is not refused. The box is captured because storeInteger() picks the limit to
        // write by it.
        connect(spin, &QAbstractSpinBox::editingFinished, this,
                pluginmodule::Guarded(this, [this, spin] { storeInteger(spin); }));
    }
    addRow(form, QStringLiteral("M&in Value"), m_minInt);
    addRow(form, QStringLiteral("Ma&x Value"), m_maxInt);
    return m_integerGroup;
}

QGroupBox* ConstraintGroups::buildStringGroup()
{
    m_stringGroup = newGroup(QStringLiteral(" String Constraints  "), QStringLiteral("gbStrCon"), this);
    auto* form = new QFormLayout(m_stringGroup);
    m_minLength = named(new QSpinBox, QStringLiteral("seLen1"));
    m_maxLength = named(new QSpinBox, QStringLiteral("seLen2"));
    for (QSpinBox* spin : {m_minLength, m_maxLength}) {
        // The upper end for the maximum length is narrowed in loadRule() to what the column holds.
        spin->setRange(0, 32765);
        connect(spin, &QSpinBox::valueChanged, this, pluginmodule::Guarded(this, [this] { storeStrings(); }));
    }
    m_startChar = newCharList(QStringLiteral("cbStartChar"), this);
    m_endChar = newCharList(QStringLiteral("cbEndChar"), this);
    // activated comes only from a choice by the user, not from setCurrentIndex(), so one list can
    // move the other without being called back.
    connect(m_startChar, &QComboBox::activated, this, [this](int index) {
        pluginmodule::RunGuarded(this, [this, index] { startCharChosen(index); });
    });
    connect(m_endChar, &QComboBox::activated, this, [this](int index) {
        pluginmodule::RunGuarded(this, [this, index] { endCharChosen(index); });
    });
    // Other groups use the same mnemonics, which do not clash because only one group is visible at
    // a time.
    addRow(form, QStringLiteral("M&in Length"), m_minLength);
    addRow(form, QStringLiteral("Ma&x Length"), m_maxLength);
    addRow(form, QStringLiteral("&Start Char"), m_startChar);
    addRow(form, QStringLiteral("&End Char"), m_endChar);
    return m_stringGroup;
}

QGroupBox* ConstraintGroups::buildDateGroup()
{
    m_dateGroup = newGroup(QStringLiteral(" Date Constraints  "), QStringLiteral("gbDatCon"), this);
    auto* form = new QFormLayout(m_dateGroup);
    m_minDate = named(new kito::TkitoEdit, QStringLiteral("deMinDate"));
    m_maxDate = named(new kito::TkitoEdit, QStringLiteral("deMaxDate"));
    for (kito::TkitoEdit* edit : {m_minDate, m_maxDate}) {
        kito::DateFormatSettings settings = edit->DateSettings().WithShortDateFormat(dateFormat);
        settings.TimeFormat = QStringLiteral("HH:mm:ss");
        edit->SetDateSettings(settings);
        edit->SetValueKind(kito::TValueKind::vkDate);
        edit->SetRightControl(true);
        edit->CenterDialog = false;
        // "It is not date!" comes from storing the date as the box is left, once.
        edit->CheckOnLeave = false;
        // The target date is looked up when the handler runs, not when it is connected, because
        // m_rule changes with the selected column. The null test must come first, as the reference
        // is taken from the rule before storeDate() makes its own test.
        const auto store = pluginmodule::Guarded(this, [this, edit] {
            if (m_rule)
                storeDate(edit, edit == m_minDate ? m_rule->minimumDate : m_rule->maximumDate);
        });
        connect(edit, &QLineEdit::editingFinished, this, store);
        // A date chosen in the calendar is stored at once.
        edit->OnRightClick = [store](kito::TkitoCustomEdit*) { store(); };
    }
    m_includeTime = named(new QCheckBox(QStringLiteral("In&clude Time")), QStringLiteral("deIncludeTime"));
    // toggled also comes from setChecked() in loadRule(), where m_loading keeps it from changing
    // the rule.
    connect(m_includeTime, &QCheckBox::toggled, this, [this](bool on) {
        pluginmodule::RunGuarded(this, [this, on] { includeTimeToggled(on); });
    });
    addRow(form, QStringLiteral("M&in Date"), kito::SideButtonRow(m_minDate, m_dateGroup));
    addRow(form, QStringLiteral("Ma&x Date"), kito::SideButtonRow(m_maxDate, m_dateGroup));
    form->addRow(m_includeTime);
    return m_dateGroup;
}

QGroupBox* ConstraintGroups::buildFloatGroup()
{
    m_floatGroup = newGroup(QStringLiteral(" Float Constraints "), QStringLiteral("gbFltCon"), this);
    auto* form = new QFormLayout(m_floatGroup);
    m_fixedFloat = named(new QCheckBox(QStringLiteral("Fi&xed float number")), QStringLiteral("fltFixed"));
    m_digits = named(new QSpinBox, QStringLiteral("fltDigits"));
    m_precision = named(new QSpinBox, QStringLiteral("fltPrecision"));
    for (QSpinBox* spin : {m_digits, m_precision}) {
        // The box keeps every number typed: a range as narrow as the rule's would drop the
        // keystroke that leaves it (18 would stay 1). The rule check refuses a number beyond
        // the rule's limit before a run, naming the field.
        spin->setRange(0, std::numeric_limits<int>::max());
        // One handler serves both numbers and the check box, as storeFloats() writes all three
        // together.
        connect(spin, &QSpinBox::valueChanged, this, pluginmodule::Guarded(this, [this] { storeFloats(); }));
    }
    connect(m_fixedFloat, &QCheckBox::toggled, this, pluginmodule::Guarded(this, [this] { storeFloats(); }));
    form->addRow(m_fixedFloat);
    addRow(form, QStringLiteral("Di&gits"), m_digits);
    addRow(form, QStringLiteral("&Precision"), m_precision);
    return m_floatGroup;
}

QGroupBox* ConstraintGroups::buildTimeGroup()
{
    m_timeGroup = newGroup(QStringLiteral(" Time Constraints  "), QStringLiteral("gbTimeCon"), this);
    auto* form = new QFormLayout(m_timeGroup);
    m_minTime = named(new QTimeEdit, QStringLiteral("tmMinTime"));
    m_maxTime = named(new QTimeEdit, QStringLiteral("tmMaxTime"));
    for (QTimeEdit* edit : {m_minTime, m_maxTime}) {
        // Whole seconds, the same step in which the generator draws times.
        edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        connect(edit, &QTimeEdit::timeChanged, this, pluginmodule::Guarded(this, [this] { storeTimes(); }));
    }
    addRow(form, QStringLiteral("M&in Time"), m_minTime);
    addRow(form, QStringLiteral("Ma&x Time"), m_maxTime);
    return m_timeGroup;
}

QGroupBox* ConstraintGroups::buildListGroup()
{
    m_listGroup = newGroup(QStringLiteral(" Get From List  "), QStringLiteral("gbList"), this);
    auto* layout = new QVBoxLayout(m_listGroup);
    m_list = named(new QPlainTextEdit, QStringLiteral("lvList"));
    // Sent at every edit, so the rule's list is rebuilt from the whole text each time.
    connect(m_list, &QPlainTextEdit::textChanged, this, pluginmodule::Guarded(this, [this] { storeList(); }));
    layout->addWidget(m_list);
    return m_listGroup;
}

// The rule is not copied: the store methods write into the caller's object until another rule or
// nullptr is shown. The group is worked out only here, so after a change of the rule's generation
// type this must be called again to switch between the list and the limits.
void ConstraintGroups::showRule(TTestField* rule)
{
    m_rule = rule;
    const ConstraintGroup group = rule ? rule->group() : ConstraintGroup::None;
    m_integerGroup->setVisible(group == ConstraintGroup::Integer);
    m_stringGroup->setVisible(group == ConstraintGroup::String);
    m_dateGroup->setVisible(group == ConstraintGroup::Date);
    m_floatGroup->setVisible(group == ConstraintGroup::Float);
    m_timeGroup->setVisible(group == ConstraintGroup::Time);
    m_listGroup->setVisible(group == ConstraintGroup::List);
    if (rule)
        loadRule();
}

void ConstraintGroups::loadRule()
{
    // The setters below send change signals, and each store method writes several fields at once.
    // Without the flag, setting the minimum length would run storeStrings() and overwrite the new
    // rule's maximum length and characters with those still shown from the previous column.
    m_loading = true;
    for (kito::TkitoSpinEdit* spin : {m_minInt, m_maxInt}) {
        // The range goes in before the values, so that they meet this column's limits and not
        // those of the column shown before.
        spin->SetMinValue(static_cast<long double>(integerTypeMinimum(m_rule->typeCode)));
        spin->SetMaxValue(static_cast<long double>(integerTypeMaximum(m_rule->typeCode)));
    }
    m_minInt->SetAsInteger(m_rule->integerMinimum);
    m_maxInt->SetAsInteger(m_rule->integerMaximum);
    m_minLength->setValue(m_rule->minimumLength);
    // The maximum must be set before the value, because a spin box cuts a value to its present
    // range: after a column of 10 characters, a length of 50 would otherwise show as 10. A column
    // without a character length gets the full range.
    m_maxLength->setMaximum(m_rule->charLength > 0 ? m_rule->charLength : 32765);
    m_maxLength->setValue(m_rule->maximumLength);
    m_startChar->setCurrentIndex(m_rule->startCharCode - FirstCharCode);
    // An end code above 255 has no entry, so it shows as the last one, index 223. The usual 127 is
    // index 95.
    m_endChar->setCurrentIndex(std::min(m_rule->endCharCode, LastCharCode) - FirstCharCode);
    m_includeTime->setEnabled(m_rule->includeTimeAllowed());
    m_includeTime->setChecked(m_rule->includeTime);
    loadDates();
    m_fixedFloat->setChecked(m_rule->fixedFloat);
    m_digits->setValue(m_rule->floatDigits);
    m_precision->setValue(m_rule->floatPrecision);
    m_digits->setToolTip(QStringLiteral("From 0 to %1").arg(maximumFloatDigits(*m_rule)));
    m_precision->setToolTip(QStringLiteral("From 0 to %1").arg(maximumFloatPrecision(*m_rule)));
    // Digits and precision apply to drawn numbers only, so they are greyed out while the fixed
    // number is chosen.
    m_digits->setEnabled(!m_rule->fixedFloat);
    m_precision->setEnabled(!m_rule->fixedFloat);
    m_minTime->setTime(m_rule->minimumTime);
    m_maxTime->setTime(m_rule->maximumTime);
    // Joined with the same newline at which storeList() splits.
    m_list->setPlainText(m_rule->listLines.join(QLatin1Char('\n')));
    m_loading = false;
}

QString ConstraintGroups::dateText(const QDateTime& value) const
{
    return m_rule->includeTime ? value.toString(dateTimeFormat) : value.date().toString(dateFormat);
}

void ConstraintGroups::loadDates()
{
    // Both boxes change kind together with their texts, so that a text with a time stands in a box
    // that expects one. Setting the text does not send editingFinished, so nothing is stored from
    // here, also when includeTimeToggled() calls this outside of loading.
    const kito::TValueKind kind = m_rule->includeTime ? kito::TValueKind::vkDateTime : kito::TValueKind::vkDate;
    m_minDate->SetValueKind(kind);
    m_maxDate->SetValueKind(kind);
    m_minDate->setText(dateText(m_rule->minimumDate));
    m_maxDate->setText(dateText(m_rule->maximumDate));
}

void ConstraintGroups::storeInteger(kito::TkitoSpinEdit* spin)
{
    if (m_loading || !m_rule)
        return;
    // A number beyond the column's type is brought to its nearest limit, in sight (the box does
    // so as the focus leaves); a text that is no whole number is refused with the box's message
    // and stays as typed, and the rule keeps its value.
    const std::optional<long double> value = spin->ReadValue();
    if (!value) {
        spin->ConfirmValue();
        return;
    }
    // Typing 40000 for a SMALLINT stores 32767, and since that differs from the number typed, the
    // box is rewritten below. A number within the limits, such as 120, is stored and the box is
    // left alone.
    const qint64 taken = qint64(spin->CheckValue(*value));
    (spin == m_minInt ? m_rule->integerMinimum : m_rule->integerMaximum) = taken;
    if (static_cast<long double>(taken) != *value)
        spin->SetAsInteger(taken);
}

void ConstraintGroups::storeStrings()
{
    if (m_loading || !m_rule)
        return;
    m_rule->minimumLength = m_minLength->value();
    m_rule->maximumLength = m_maxLength->value();
    // Index 33 becomes code 65 again, the reverse of the subtraction in loadRule().
    m_rule->startCharCode = m_startChar->currentIndex() + FirstCharCode;
    m_rule->endCharCode = m_endChar->currentIndex() + FirstCharCode;
}

void ConstraintGroups::startCharChosen(int index)
{
    // Keeps the range in order by pulling the end along: with an end of Z (90), choosing a (97) as
    // the start moves the end to 97 too. storeStrings() comes last so that it writes both lists as
    // they now stand.
    if (index > m_endChar->currentIndex())
        m_endChar->setCurrentIndex(index);
    storeStrings();
}

void ConstraintGroups::endCharChosen(int index)
{
    // The mirror case: an end chosen below the start pulls the start down to it.
    if (index < m_startChar->currentIndex())
        m_startChar->setCurrentIndex(index);
    storeStrings();
}

void ConstraintGroups::storeDate(kito::TkitoEdit* edit, QDateTime& target)
{
    if (m_loading || !m_rule)
        return;
    // A text that is no date is refused with the box's message naming the forms it takes, and
    // stays as typed with the focus back in the box; the rule keeps its date.
    const QDateTime value = kito::TextToDateTime(edit->text(), edit->ValueDateSettings());
    if (!value.isValid()) {
        refuseDate(edit);
        return;
    }
    // Without Include Time the date is stored at midnight, even if the text read had a time.
    target = m_rule->includeTime ? value : QDateTime(value.date(), QTime(0, 0));
    // Shows the stored date in the standard form, whatever form was typed. setText() does not send
    // editingFinished, so this does not store again.
    edit->setText(dateText(target));
}

void ConstraintGroups::refuseDate(kito::TkitoEdit* edit)
{
    // The box's kind follows Include Time through loadDates(), so the hint names the forms this
    // box takes at the moment.
    const bool withTime = edit->ValueKind() == kito::TValueKind::vkDateTime;
    pluginmodule::ShowBox(this, QMessageBox::Warning, window()->windowTitle(),
                          QStringLiteral("It is not date! ") + kito::DateFormsHint(edit->ValueDateSettings(), withTime));
    edit->setFocus(Qt::OtherFocusReason);
    // With the whole text selected, the next keystroke replaces the refused date.
    edit->selectAll();
}

void ConstraintGroups::includeTimeToggled(bool on)
{
    if (m_loading || !m_rule)
        return;
    // Only a timestamp can have this set. Turning it off takes the times out of the boxes, while
    // the rule's dates keep theirs until a box is stored again.
    m_rule->includeTime = on && m_rule->includeTimeAllowed();
    loadDates();
}

void ConstraintGroups::storeFloats()
{
    if (m_loading || !m_rule)
        return;
    m_rule->fixedFloat = m_fixedFloat->isChecked();
    // Stored even while the fixed number is chosen, so the digits and precision are still there
    // when it is turned off.
    m_rule->floatDigits = m_digits->value();
    m_rule->floatPrecision = m_precision->value();
    m_digits->setEnabled(!m_rule->fixedFloat);
    m_precision->setEnabled(!m_rule->fixedFloat);
}

void ConstraintGroups::storeTimes()
{
    if (m_loading || !m_rule)
        return;
    // Both times are written whichever box changed, and neither is moved to keep them in order.
    // The generator treats a maximum before the minimum as an empty range.
    m_rule->minimumTime = m_minTime->time();
    m_rule->maximumTime = m_maxTime->time();
}

void ConstraintGroups::storeList()
{
    if (m_loading || !m_rule)
        return;
    // The text "1\n2\n" splits into "1", "2" and an empty part, which is dropped below. An empty
    // box splits into one empty part and so gives an empty list, while an empty line between two
    // values stays as a value.
    QStringList lines = m_list->toPlainText().split(QLatin1Char('\n'));
    // The newline after the last value does not make an empty value.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    m_rule->listLines = lines;
}

} // namespace datagen
