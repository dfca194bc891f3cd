/*
 * Keeps the value as the edit's own text and converts that text whenever it is read, checked or
 * shown, by the current kind and, for dates and times, by the formats ValueDateSettings derives
 * from the mask. Setters for another kind are refused; the others first keep the previous text in
 * m_oldValue. A typed key passes the DirectEnter test, the character substitution and the decimal
 * limit before it reaches the mask or the base edit. Leaving the box queues CheckOnExit, which
 * validates, substitutes, asks CanExit, reports a change and then moves m_oldValue on. The side
 * button is a sibling widget, so the box's own events have to carry it along.
 */
#include "TkitoCustomEdit.h"

#include "kito/FormatFloat.h"
#include "kito/NumberUtils.h"
#include "kito/TextUtils.h"
#include "kito/TkitoCalendar.h"
#include "kito/WholeArithmetic.h"
#include "kito/ui/EditButtonGlyphs.h"
#include "kito/ui/KtCalendarForm.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoBitBtn.h"
#include "kito/ui/TkitoCalculator.h"
#include "kito/ui/TkitoSound.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <charconv>
#include <cmath>
#include <limits>

namespace kito {

namespace {

QString integerText(qint64 value)
{
    // QString::number does not use the locale, so the digits come out without grouping marks.
    return QString::number(value);
}

// Every digit the value needs to read back the same, a negative zero's sign included, without
// an exponent sign the box would refuse.
QString floatText(double value, QChar decimalSeparator)
{
    char buffer[32];
    // to_chars picks the shortest text that reads back the same, fixed or with an exponent: 0.5
    // gives "0.5", while 1e21 gives "1e+21" and leaves here as "1e21". The longest double takes 24
    // characters, so 32 are enough and the result needs no error check.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, written.ptr - buffer)
        .remove(QLatin1Char('+'))
        .replace(QLatin1Char('.'), decimalSeparator);
}

} // namespace

TkitoCustomEdit::TkitoCustomEdit(QWidget* parent) : TkitoFlatEdit(parent)
{
    m_dateSettings = DateFormatSettings::FromLocale(QLocale());
    m_highLight = palette().color(QPalette::Dark);
    m_shadow = palette().color(QPalette::Light);
    m_oldValue = text();
    // The button gets the box's parent, not the box, because it stands beside the box and a child
    // would be clipped to it. It starts hidden; ShowButton brings it out once RightControl is on
    // and the box is visible.
    auto* button = new TkitoBitBtn(parent);
    button->setFocusPolicy(Qt::ClickFocus);  // not in the tab order; a click still takes the focus
    button->SetParentColor(true);
    button->SetDrawFocus(false);
    button->SetNumGlyphs(2);
    button->setVisible(false);
    // An exception must not travel through Qt's signal delivery, so whatever ButtonClick or a
    // handler it calls throws ends here as a message.
    connect(button, &QAbstractButton::clicked, this, [this] {
        try {
            ButtonClick();
        } catch (const std::exception& error) {
            ShowError(QString::fromStdString(error.what()));
        }
    });
    m_button = button;
    // The button is the box's sibling: it goes with the box.
    connect(this, &QObject::destroyed, button, &QObject::deleteLater);
}

TkitoCustomEdit::~TkitoCustomEdit()
{
    // Cuts the click connection before the box's members go. m_button is a QPointer and is already
    // null if the shared parent deleted the button first. The connection from destroyed to
    // deleteLater runs the other way and stays in force.
    if (m_button)
        m_button->disconnect(this);
}

// Changing the kind converts the text at once for numbers: text that does not parse becomes 0,
// without a message. For dates and times the text stays as it is unless AutoFill puts the current
// moment in. The same kind again changes nothing.
void TkitoCustomEdit::SetValueKind(TValueKind kind)
{
    if (kind == m_valueKind)
        return;
    SaveOldValue();
    // The new kind has to be in place before the switch, because SetAsDate, SetAsTime and
    // SetAsDateTime refuse a value while the box has another kind.
    m_valueKind = kind;
    switch (kind) {
    case TValueKind::vkString: setAlignment(Qt::AlignLeft | Qt::AlignVCenter); break;
    case TValueKind::vkInteger: {
        bool error = false;
        const qint64 value = ParseInteger(text(), error, m_numberForm);
        setText(integerText(error ? 0 : value));
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        break;
    }
    case TValueKind::vkFloat: {
        bool error = false;
        const double value = ParseFloat(text(), error, m_numberForm);
        setText(floatText(error ? 0.0 : value, m_numberForm.decimalMark()));
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        break;
    }
    case TValueKind::vkDate:
    case TValueKind::vkTime:
    case TValueKind::vkDateTime:
        if (AutoFill) {
            const QDateTime now = QDateTime::currentDateTime();
            if (kind == TValueKind::vkDate)
                SetAsDate(now.date());
            else if (kind == TValueKind::vkTime)
                SetAsTime(now.time());
            else
                SetAsDateTime(now);
        }
        setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        break;
    }
    // Hiding and showing again gives the button the glyph of the new kind; without RightControl,
    // ShowButton returns at once and the button stays hidden.
    HideButton();
    ShowButton();
}

void TkitoCustomEdit::SetMultiLine(bool on)
{
    // A multi-line box is forced to the text kind. Switching multi-line off again does not bring
    // the earlier kind back.
    TkitoFlatEdit::SetMultiLine(on);
    if (on)
        SetValueKind(TValueKind::vkString);
}

void TkitoCustomEdit::refreshMask()
{
    // The mask is rebuilt from its own text so that it takes up the current blank character and
    // am/pm texts. If it is in use, the box's text is then replaced by the blank form: whatever
    // was typed is lost, so set masks before values.
    m_mask = EditMask(m_mask.mask(), m_blankChar, m_dateSettings.AmText, m_dateSettings.PmText);
    if (!m_mask.isEmpty() && !m_blankChar.isNull() && m_useMask) {
        setText(m_mask.blankText());
        setMaxLength(int(m_mask.blankText().size()));
    }
}

void TkitoCustomEdit::SetMask(const QString& mask)
{
    if (mask == m_mask.mask())
        return;
    m_mask = EditMask(mask, m_blankChar, m_dateSettings.AmText, m_dateSettings.PmText);
    m_useMask = !mask.isEmpty();
    // 32767 is QLineEdit's default length limit; it replaces the limit the former mask had set.
    if (!m_useMask)
        setMaxLength(32767);
    refreshMask();
}

void TkitoCustomEdit::SetUseMask(bool on)
{
    // A mask can be switched on only when there is one; otherwise the flag keeps its value and the
    // user gets the message.
    if (on && m_mask.isEmpty()) {
        ShowError(QStringLiteral("Error of mask use"));
        return;
    }
    m_useMask = on;
    refreshMask();
}

void TkitoCustomEdit::SetBlankChar(QChar blank)
{
    m_blankChar = blank;
    refreshMask();
}

QString TkitoCustomEdit::GetBlankText() const
{
    return m_useMask ? m_mask.blankText() : QString();
}

void TkitoCustomEdit::SetMayBeEmpty(bool on)
{
    m_mayBeEmpty = on;
    if (on || !text().isEmpty())
        return;
    // Reached only when an empty box has just become one that must be filled. CanExit may still
    // allow the empty text by setting the flag.
    bool allowExit = false;
    if (CanExit)
        CanExit(this, allowExit);
    // A box that has no parent or is not visible yet stays quiet, so a form can set this property
    // while it is being built.
    if (!allowExit && parentWidget() && isVisible()) {
        ShowError(QStringLiteral("Edit value is empty!"));
        setFocus();
    }
}

TkitoSound* TkitoCustomEdit::Sound() const
{
    return m_sound;
}

void TkitoCustomEdit::SetSound(TkitoSound* sound)
{
    m_sound = sound;
}

void TkitoCustomEdit::SetRightControl(bool on)
{
    // The flag must be set first, since ShowButton does nothing while it is false.
    m_rightControl = on;
    if (on)
        ShowButton();
    else
        HideButton();
}

void TkitoCustomEdit::SetEditStyle(TkitoEditStyle style)
{
    m_editStyle = style;
    // The flat style keeps two pixel rows free below the text, the two rows DrawFrame draws the
    // underline in.
    setTextMargins(style == TkitoEditStyle::weFlat ? QMargins(0, 0, 0, 2) : QMargins(3, 2, 3, 2));
    QPalette colours = palette();
    // Flat gives the box the window colour of its parent, so that only the underline stands out.
    // Going back to normal takes the parent's (or the application's) whole palette, which also
    // drops colours set on the box itself.
    if (style == TkitoEditStyle::weFlat)
        colours.setColor(QPalette::Base, parentWidget() ? parentWidget()->palette().color(QPalette::Window)
                                                        : palette().color(QPalette::Window));
    else
        colours = parentWidget() ? parentWidget()->palette() : QApplication::palette();
    setPalette(colours);
    update();
}

void TkitoCustomEdit::SetHighLight(const QColor& color)
{
    m_highLight = color;
    update();
}

void TkitoCustomEdit::SetShadow(const QColor& color)
{
    m_shadow = color;
    update();
}

// ---- values

namespace {

// A time mask as a time format: its am/pm endings in the format's letters.
QString timeFormatOfMask(const QString& mask)
{
    // The replacements are case-sensitive: "hh:mm am/pm" becomes "hh:mm ap", while "AM/PM" in
    // capitals stays as it is.
    return QString(mask)
        .replace(QLatin1String("am/pm"), QLatin1String("ap"))
        .replace(QLatin1String("a/p"), QLatin1String("a"))
        .replace(QLatin1String("ampm"), QLatin1String("AP"));
}

} // namespace

DateFormatSettings TkitoCustomEdit::ValueDateSettings() const
{
    // Without a mask in use the box's own settings apply unchanged.
    if (!m_useMask || m_mask.isEmpty())
        return m_dateSettings;
    switch (m_valueKind) {
    case TValueKind::vkDate: return m_dateSettings.WithShortDateFormat(m_mask.mask());
    case TValueKind::vkTime: {
        DateFormatSettings settings = m_dateSettings;
        settings.TimeFormat = timeFormatOfMask(m_mask.mask());
        return settings;
    }
    case TValueKind::vkDateTime: {
        // The first blank-separated word is the date, the rest the time.
        const QString mask = m_mask.mask();
        // For "dd.MM.yyyy hh:mm" the blank is at 10, so the date format is "dd.MM.yyyy" and the
        // time format "hh:mm". Without a blank the whole mask is the date format and the time
        // format of the settings stays.
        const qsizetype blank = mask.indexOf(QLatin1Char(' '));
        DateFormatSettings settings = m_dateSettings.WithShortDateFormat(blank < 0 ? mask : mask.left(blank));
        if (blank >= 0)
            settings.TimeFormat = timeFormatOfMask(mask.mid(blank + 1).trimmed());
        return settings;
    }
    default: return m_dateSettings;
    }
}

qint64 TkitoCustomEdit::GetAsInteger()
{
    bool error = false;
    const qint64 value = ParseInteger(text(), error, m_numberForm);
    if (error) {
        ShowError(QStringLiteral("It is not integer number!"));
        return 0;
    }
    return value;
}

double TkitoCustomEdit::GetAsFloat()
{
    bool error = false;
    const double value = ParseFloat(text(), error, m_numberForm);
    if (error) {
        ShowError(QStringLiteral("It is not float number!"));
        return 0;
    }
    return value;
}

QDate TkitoCustomEdit::GetAsDate()
{
    // An empty box or an untouched mask gives a null date without a message; text that cannot be
    // read also gives an invalid date, but after a message. The caller sees no difference in the
    // result.
    const DateFormatSettings settings = ValueDateSettings();
    if (IsEmptyDate(text(), settings) || text() == GetBlankText())
        return {};
    const QDate date = ParseDate(text(), settings);
    if (!date.isValid())
        ShowError(withDateForms(QStringLiteral("It is not date!")));
    return date;
}

QTime TkitoCustomEdit::GetAsTime()
{
    // Blank characters are turned into spaces first, so that unfilled places of the mask do not
    // count as typed.
    if (FilledPercent(QString(text()).replace(m_blankChar, QLatin1Char(' '))) == 0)
        return {};
    const QTime time = ParseTime(text(), ValueDateSettings());
    if (!time.isValid())
        ShowError(QStringLiteral("It is not time!"));
    return time;
}

QDateTime TkitoCustomEdit::GetAsDateTime()
{
    const DateFormatSettings settings = ValueDateSettings();
    if (IsEmptyDate(text(), settings) || text() == GetBlankText())
        return {};
    const QDateTime moment = TextToDateTime(text(), settings);
    if (!moment.isValid())
        ShowError(withDateForms(QStringLiteral("It is not date!")));
    return moment;
}

void TkitoCustomEdit::SetAsString(const QString& value)
{
    // The setters share one pattern: refuse a wrong kind and leave the text alone, else save the
    // old text and set the new one. As m_oldValue then holds the text before the call, the next
    // accepted exit reports the change made by code through OnModify too.
    if (m_valueKind != TValueKind::vkString)
        return ShowError(QStringLiteral("Can not set string value! Wrong type of argument!"));
    SaveOldValue();
    setText(value);
}

void TkitoCustomEdit::SetAsInteger(qint64 value)
{
    if (m_valueKind != TValueKind::vkInteger)
        return ShowError(QStringLiteral("Can not set integer value! Wrong type of argument!"));
    SaveOldValue();
    setText(integerText(value));
}

void TkitoCustomEdit::SetAsFloat(double value)
{
    if (m_valueKind != TValueKind::vkFloat)
        return ShowError(QStringLiteral("Can not set float value! Wrong type of argument!"));
    SaveOldValue();
    setText(floatText(value, m_numberForm.decimalMark()));
}

void TkitoCustomEdit::SetAsDate(const QDate& value)
{
    if (m_valueKind != TValueKind::vkDate)
        return ShowError(QStringLiteral("Can not set date value! Wrong type of argument!"));
    SaveOldValue();
    setText(DateToText(value, ValueDateSettings()));
}

void TkitoCustomEdit::SetAsTime(const QTime& value)
{
    if (m_valueKind != TValueKind::vkTime)
        return ShowError(QStringLiteral("Can not set time value! Wrong type of argument!"));
    SaveOldValue();
    setText(TimeToText(value, ValueDateSettings()));
}

void TkitoCustomEdit::SetAsDateTime(const QDateTime& value)
{
    if (m_valueKind != TValueKind::vkDateTime)
        return ShowError(QStringLiteral("Can not set date and time value! Wrong type of argument!"));
    SaveOldValue();
    setText(DateTimeToText(value, ValueDateSettings()));
}

void TkitoCustomEdit::ShowError(const QString& message)
{
    // With ShowMessage off both the sound and the message are dropped, so callers that need the
    // refusal seen must not rely on this method alone.
    if (!ShowMessage)
        return;
    if (m_sound && !ErrorSound.isEmpty())
        m_sound->PlaySound(ErrorSound);
    ShowErrorMsg(message);
}

// ---- exit check

QString TkitoCustomEdit::validationError() const
{
    // An empty result means the text is acceptable. Parsing goes through the functions and formats
    // the getters use, so a text that passes here is one they can read.
    const QString value = text();
    const DateFormatSettings settings = ValueDateSettings();
    bool error = false;
    switch (m_valueKind) {
    case TValueKind::vkInteger:
        ParseInteger(value, error, m_numberForm);
        return error ? QStringLiteral("Enter integer value!") : QString();
    case TValueKind::vkFloat:
        ParseFloat(value, error, m_numberForm);
        return error ? QStringLiteral("Enter float value!") : QString();
    case TValueKind::vkDate:
        if (!IsEmptyDate(value, settings) && !ParseDate(value, settings).isValid())
            return withDateForms(QStringLiteral("Enter date!"));
        return {};
    // Unlike the date kinds, a time has no separate test for emptiness here; the callers decide
    // beforehand whether an empty text needs checking at all.
    case TValueKind::vkTime:
        return ParseTime(value, settings).isValid() ? QString() : QStringLiteral("Enter time!");
    case TValueKind::vkDateTime:
        if (!IsEmptyDate(value, settings) && !TextToDateTime(value, settings).isValid())
            return withDateForms(QStringLiteral("Enter date and time!"));
        return {};
    case TValueKind::vkString: break;
    }
    return {};
}

QString TkitoCustomEdit::withDateForms(const QString& message) const
{
    // A box with a mask in use names only its own form in the hint; one without a mask also names
    // the ISO form.
    const DateForms forms = m_useMask && !m_mask.isEmpty() ? DateForms::OwnOnly : DateForms::IsoAndOwn;
    return message + QLatin1Char(' ') + DateFormsHint(ValueDateSettings(), m_valueKind == TValueKind::vkDateTime, forms);
}

QString TkitoCustomEdit::substituted(const QString& value) const
{
    QString result = value;
    // The pairs run one after another over the whole text, so a later pair also changes what an
    // earlier one wrote: with FromChars "ab" and ToChars "bc", "a" becomes "b" and then "c".
    // Characters without a partner in the other string are ignored.
    for (qsizetype i = 0; i < FromChars.size() && i < ToChars.size(); ++i)
        result.replace(FromChars.at(i), ToChars.at(i));
    return result;
}

std::optional<qint64> TkitoCustomEdit::ReadAsInteger() const
{
    bool error = false;
    const qint64 value = ParseInteger(text(), error, m_numberForm);
    return error ? std::nullopt : std::optional<qint64>(value);
}

std::optional<double> TkitoCustomEdit::ReadAsFloat() const
{
    bool error = false;
    const double value = ParseFloat(text(), error, m_numberForm);
    return error ? std::nullopt : std::optional<double>(value);
}

bool TkitoCustomEdit::ConfirmValue()
{
    // Only the conversion is checked here: CanExit is not asked, nothing is substituted, and
    // m_oldValue stays, so the exit check still has its own work to do.
    if (m_mayBeEmpty && text().isEmpty())
        return true;
    const QString message = validationError();
    if (message.isEmpty())
        return true;
    // ShowError would say nothing while ShowMessage is off, so in that case the message box is
    // called directly, without the error sound.
    if (ShowMessage)
        ShowError(message);
    else
        ShowErrorMsg(message);
    setFocus(Qt::OtherFocusReason);
    return false;
}

void TkitoCustomEdit::RejectValue(const QString& message)
{
    ShowError(message);
    setFocus(Qt::OtherFocusReason);
}

void TkitoCustomEdit::CheckOnExit()
{
    // An allowed empty text skips the validation, and so does a mask with nothing typed. The
    // second half of the inner test matters without a mask: the blank text is then empty too, and
    // an empty text that is not allowed would otherwise count as an untouched mask.
    if (!m_mayBeEmpty || !text().isEmpty()) {
        if (text() != GetBlankText() || GetBlankText().isEmpty()) {
            const QString message = validationError();
            if (!message.isEmpty())
                return RejectValue(message);
        }
    }
    const QString changed = substituted(text());
    if (changed != text())
        setText(changed);
    // CanExit gets the box's own verdict and has the last word: it can let a forbidden empty text
    // pass or hold back a valid one.
    bool allowExit = m_mayBeEmpty || !text().isEmpty();
    if (CanExit)
        CanExit(this, allowExit);
    if (!allowExit)
        return RejectValue(QStringLiteral("Edit value is empty!"));
    // A refused exit returns before this point and leaves m_oldValue alone, so OnModify compares
    // with the last saved text and not with a rejected one. Saving afterwards keeps the same
    // change from being reported again at the next exit.
    if (m_oldValue != text() && OnModify)
        OnModify(this, m_oldValue, text());
    SaveOldValue();
    update();
}

void TkitoCustomEdit::focusInEvent(QFocusEvent* event)
{
    TkitoFlatEdit::focusInEvent(event);
    // Under a mask the caret is shown as a selection of one character, the place the next key will
    // overwrite; entry starts at the first place.
    if (m_useMask && !MultiLine())
        setSelection(0, 1);
}

void TkitoCustomEdit::focusOutEvent(QFocusEvent* event)
{
    TkitoFlatEdit::focusOutEvent(event);
    if (!CheckOnLeave)
        return;
    // Leaving the window or opening a menu is no exit; nor is moving to the box's own button.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // ButtonClick gives the focus back to the box, so the check is only put off until the focus
    // goes elsewhere.
    if (QApplication::focusWidget() == m_button)
        return;
    // The check and its message come after the focus has moved.
    QTimer::singleShot(0, this, [this] {
        // CanExit and OnModify run inside this call; what they throw must not reach Qt's event
        // loop. With the box as the timer's context, the call is dropped if the box is destroyed
        // first.
        try {
            CheckOnExit();
        } catch (const std::exception& error) {
            ShowError(QString::fromStdString(error.what()));
        }
    });
}

// ---- keys

void TkitoCustomEdit::typeMaskChar(QChar key)
{
    QString value = text();
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    // One selected character is just the caret; a longer selection is blanked before the key is
    // tried. Blanking keeps the literals in place, and the blanked text stays even if the key is
    // then refused.
    if (hasSelectedText() && selectedText().size() > 1)
        value = m_mask.blankSelection(value, selectionStart(), int(selectedText().size()));
    if (caret >= value.size() || !m_mask.acceptsKey(value, caret, key, m_valueKind)) {
        if (value != text())
            setText(value);
        return;
    }
    // The key overwrites and does not insert, so the text keeps the mask's length: "1_.__.____"
    // with the caret at 1 and key 2 becomes "12.__.____". The selection comes after setText, which
    // moves the caret.
    value[caret] = key;
    setText(value);
    const int next = m_mask.caretAfterKey(value, caret + 1);
    setSelection(next, 1);
}

bool TkitoCustomEdit::handleMaskKey(QKeyEvent* event)
{
    // True means the key is dealt with; false passes it on to the base edit.
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const QString value = text();
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    switch (event->key()) {
    case Qt::Key_Backspace: {
        // The selected characters (or the one before the caret) become blank; the caret then
        // selects the position before, over literals.
        QString blanked = value;
        // With '.' as a literal, take "12.__.____" with position 3 selected. The first Backspace
        // blanks 3, steps from 2 over the dot and selects 1; the second blanks the "2" and selects
        // 0.
        int position = caret;
        if (hasSelectedText()) {
            blanked = m_mask.blankSelection(value, selectionStart(), int(selectedText().size()));
        } else {
            position = caret - 1;
            while (position > 0 && m_mask.isLiteral(value.at(position)))
                --position;
            // The caret stands before the first character and nothing is selected: there is
            // nothing to blank, but the key is still used up.
            if (position < 0)
                return true;
            blanked = m_mask.blankSelection(value, position, 1);
        }
        int previous = position - 1;
        while (previous > 0 && m_mask.isLiteral(value.at(previous)))
            --previous;
        setText(blanked);
        setSelection(qMax(0, previous), 1);
        return true;
    }
    case Qt::Key_Delete:
        if (hasSelectedText() && selectedText().size() > 1)
            setText(m_mask.blankSelection(value, selectionStart(), int(selectedText().size())));
        else
            setText(m_mask.blankSelection(value, caret, 1));
        setSelection(caret, 1);
        return true;
    case Qt::Key_Left:
        // With Shift the arrow goes to the base edit, which extends the selection as usual.
        if (shift)
            return false;
        setSelection(m_mask.caretAfterLeft(value, caret), 1);
        return true;
    case Qt::Key_Right:
        if (shift)
            return false;
        // Keeps the one-character selection on the last character instead of behind it.
        setSelection(qMin(int(value.size()) - 1, m_mask.caretAfterRight(value, caret)), 1);
        return true;
    default: break;
    }
    const QString typed = event->text();
    if (typed.size() == 1 && typed.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        typeMaskChar(typed.at(0));
        return true;
    }
    return false;
}

void TkitoCustomEdit::keyPressEvent(QKeyEvent* event)
{
    try {
        QString typed = event->text();
        const bool character = typed.size() == 1 && typed.at(0).isPrint()
                               && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // Only keys that change the text are stopped; arrows, Tab and copying go on to the code
        // below. The event stays accepted, so the parent does not get the key either.
        if (DirectEnter && (character || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete
                            || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut))) {
            return;
        }
        if (character) {
            // The first matching pair decides and the search stops, so a typed character is
            // replaced once.
            for (qsizetype i = 0; i < FromChars.size() && i < ToChars.size(); ++i) {
                if (typed.at(0) == FromChars.at(i)) {
                    typed = ToChars.at(i);
                    break;
                }
            }
            if (m_valueKind == TValueKind::vkFloat && m_floatDigits > 0 && typed.at(0).isDigit()) {
                // With FloatDigits 2 and the text "3.14" the mark is at 1 and 4 - 1 - 1 = 2 digits
                // follow it, so a further digit is swallowed. The test comes after the
                // substitution and looks at the character that would be entered.
                const qsizetype point = text().indexOf(m_numberForm.decimalMark());
                if (point >= 0 && text().size() - point - 1 >= m_floatDigits)
                    return;
            }
        }
        // Under a mask no printable character reaches the base edit, which would insert it and
        // shift the literals. Keys that handleMaskKey declines still go there.
        if (m_useMask && !MultiLine()) {
            if (character) {
                typeMaskChar(typed.at(0));
                return;
            }
            if (handleMaskKey(event))
                return;
        }
        if (character && typed != event->text()) {
            // The substitute travels as a new event with key code 0, so that the base edit works
            // from its text and not from the key really pressed. Its accepted state is copied
            // back, since Qt decides by the original event whether the parent gets the key.
            QKeyEvent replaced(event->type(), 0, event->modifiers(), typed);
            TkitoFlatEdit::keyPressEvent(&replaced);
            event->setAccepted(replaced.isAccepted());
            return;
        }
        TkitoFlatEdit::keyPressEvent(event);
    } catch (const std::exception& error) {
        ShowError(QString::fromStdString(error.what()));
    }
}

// ---- display

double TkitoCustomEdit::roundedForDisplay(double value) const
{
    return RoundTo(RoundDigits, value);
}

QString TkitoCustomEdit::GetDisplayText() const
{
    QString display = text();
    // While the user edits, the plain text is shown. The formatting below affects only the
    // picture: the stored text stays as it is, and text that does not parse is shown unformatted.
    if (hasFocus())
        return display;
    if (!DisplayFormat().isEmpty()) {
        bool error = false;
        switch (m_valueKind) {
        case TValueKind::vkString: display = FormatMaskText(DisplayFormat(), text()); break;
        case TValueKind::vkInteger: {
            const qint64 value = ParseInteger(text(), error, m_numberForm);
            if (!error)
                display = FormatFloat(DisplayFormat(), RoundValue ? std::trunc(roundedForDisplay(double(value))) : double(value),
                                      m_numberForm.decimalMark(), m_numberForm.groupMark());
            break;
        }
        case TValueKind::vkFloat: {
            const double value = ParseFloat(text(), error, m_numberForm);
            if (!error)
                display = FormatFloat(DisplayFormat(), RoundValue ? roundedForDisplay(value) : value,
                                      m_numberForm.decimalMark(), m_numberForm.groupMark());
            break;
        }
        default: {
            const QDateTime moment = TextToDateTime(text(), ValueDateSettings());
            // The C locale gives English month and day names whatever the user's language is.
            if (moment.isValid())
                display = QLocale::c().toString(moment, DisplayFormat());
            break;
        }
        }
    } else if (RoundValue && (m_valueKind == TValueKind::vkInteger || m_valueKind == TValueKind::vkFloat)) {
        bool error = false;
        const double value = ParseFloat(text(), error, m_numberForm);
        if (!error) {
            const double rounded = roundedForDisplay(value);
            display = m_valueKind == TValueKind::vkInteger ? QString::number(RoundHalfAway(rounded))
                                                           : QString::number(rounded, 'g', 15).replace(QLatin1Char('.'), m_numberForm.decimalMark());
        }
    }
    // Stars replace the finished display text one for one, and before the hook is called, so
    // DoGetDisplayText is handed the stars and not the value.
    if (echoMode() == QLineEdit::Password)
        display = QString(display.size(), QLatin1Char('*'));
    DoGetDisplayText(display);
    return display;
}

void TkitoCustomEdit::drawUnderline(QPainter& painter, const QRect& strip) const
{
    // The two colours change places with the active look, which makes the line appear to switch
    // between raised and sunken.
    const QColor top = isActiveLook() ? m_shadow : m_highLight;
    const QColor bottom = isActiveLook() ? m_highLight : m_shadow;
    painter.setPen(top);
    painter.drawLine(strip.left(), strip.top(), strip.right(), strip.top());
    painter.setPen(bottom);
    painter.drawLine(strip.left(), strip.bottom(), strip.right(), strip.bottom());
}

bool TkitoCustomEdit::DrawFrame(QPainter& painter, const QRect& rect)
{
    if (m_editStyle == TkitoEditStyle::weNormal)
        return false;
    // For a box 22 pixels high, bottom() is 21 and the strip covers rows 20 and 21, the two that
    // the flat text margins leave free.
    drawUnderline(painter, QRect(rect.left(), rect.bottom() - 1, rect.width(), 2));
    return true;
}

void TkitoCustomEdit::paintEvent(QPaintEvent* event)
{
    TkitoFlatEdit::paintEvent(event);
}

// ---- side button

void TkitoCustomEdit::PlaceButton()
{
    if (!m_button)
        return;
    // If the box has been moved to another parent the button follows, as its position is given in
    // the parent's coordinates. setParent hides a widget, so ShowButton sets the visibility after
    // this call.
    if (m_button->parentWidget() != parentWidget())
        m_button->setParent(parentWidget());
    // A box at x 10, 100 wide and 22 high gets a 22 by 22 button at x 112.
    m_button->setGeometry(x() + width() + 2, y(), height(), height());
}

void TkitoCustomEdit::ShowButton()
{
    if (!m_rightControl || !m_button)
        return;
    PlaceButton();
    // The cast holds because the constructor is the only place that sets m_button, and it creates
    // a TkitoBitBtn.
    auto* button = static_cast<TkitoBitBtn*>(m_button.data());
    // m_libraryGlyph remembers that the present glyph was put there by this method, so that a
    // change to the text kind removes only such a glyph.
    if (m_valueKind != TValueKind::vkString) {
        button->SetGlyph(EditButtonGlyph(m_valueKind));
        button->SetNumGlyphs(2);
        m_libraryGlyph = true;
    } else if (m_libraryGlyph) {
        button->SetGlyph(QPixmap());  // a text box's button keeps a glyph of its own
        m_libraryGlyph = false;
    }
    m_button->setEnabled(isEnabled());
    // Before the box is on screen isVisible() is false and the button stays hidden; showEvent
    // calls this method again when the box appears.
    m_button->setVisible(isVisible());
}

void TkitoCustomEdit::HideButton()
{
    if (m_button)
        m_button->hide();
}

void TkitoCustomEdit::moveEvent(QMoveEvent* event)
{
    TkitoFlatEdit::moveEvent(event);
    if (m_rightControl)
        PlaceButton();
}

void TkitoCustomEdit::resizeEvent(QResizeEvent* event)
{
    TkitoFlatEdit::resizeEvent(event);
    if (m_rightControl)
        PlaceButton();
}

void TkitoCustomEdit::showEvent(QShowEvent* event)
{
    TkitoFlatEdit::showEvent(event);
    if (m_rightControl)
        ShowButton();
}

void TkitoCustomEdit::hideEvent(QHideEvent* event)
{
    TkitoFlatEdit::hideEvent(event);
    // Hiding the box alone would leave its sibling button standing, so it is hidden by hand.
    HideButton();
}

void TkitoCustomEdit::changeEvent(QEvent* event)
{
    TkitoFlatEdit::changeEvent(event);
    // A sibling does not inherit the enabled state from the box, so it is copied at each change.
    if (event->type() == QEvent::EnabledChange && m_button)
        m_button->setEnabled(isEnabled());
    if (event->type() == QEvent::ParentChange && m_rightControl)
        ShowButton();
}

void TkitoCustomEdit::openCalculator()
{
    if (m_valueKind == TValueKind::vkInteger)
        return calculateWholeNumber();
    TkitoCalculator calculator;
    calculator.SetEdit(CenterDialog ? nullptr : this);
    // Unreadable text brings up the error message and the calculator starts at 0; accepting that 0
    // unchanged leaves the text as it was.
    const double start = GetAsFloat();
    calculator.Value = start;
    // A value the user did not change keeps its text: a float's last digits must not change
    // on the way through the display.
    if (calculator.Execute() && calculator.Value != start)
        SetAsFloat(calculator.Value);
}

// An integer box calculates in exact whole numbers (a fraction is refused in the calculator);
// a result beyond 64 bits is refused here, and the box keeps its value.
void TkitoCustomEdit::calculateWholeNumber()
{
    TkitoCalculator calculator;
    calculator.SetEdit(CenterDialog ? nullptr : this);
    calculator.WholeNumbers = true;
    calculator.WholeValue = GetAsInteger();
    if (!calculator.Execute())
        return;
    const WholeNumber result = calculator.WholeValue;
    // The comparison must come before the cast to qint64, which would cut a larger result:
    // 9223372036854775807 + 1 is refused here. An accepted result is written even when it equals
    // the old value, as plain digits.
    if (result < std::numeric_limits<qint64>::min() || result > std::numeric_limits<qint64>::max()) {
        ShowError(QStringLiteral("%1 is outside the range of whole numbers; the value stays as it was.")
                      .arg(WholeText(result)));
        return;
    }
    SetAsInteger(qint64(result));
}

// The calendar and the clock work in whole seconds: the fraction of a second the box holds
// ("12:34:56.7890", to the ten-thousandth) is read apart, left as it is by the picker, and
// written back with what was picked.
void TkitoCustomEdit::openCalendar()
{
    QWidget* at = CenterDialog ? nullptr : this;
    const QDateTime now = QDateTime::currentDateTime();
    // The current time is cut to whole seconds so that an empty box does not bring in milliseconds
    // the picker cannot show.
    const QTime nowInSeconds(now.time().hour(), now.time().minute(), now.time().second());
    if (m_valueKind == TValueKind::vkDate) {
        // GetAsDate has already shown the message when its date is invalid, so this branch just
        // leaves.
        QDate date = IsEmptyDate(text(), ValueDateSettings()) || text() == GetBlankText() ? now.date() : GetAsDate();
        if (!date.isValid())
            return;
        if (SelectDate(at, date))
            SetAsDate(date);
        return;
    }
    const bool empty = m_valueKind == TValueKind::vkTime
                           ? text().trimmed().isEmpty() || text() == GetBlankText()
                           : IsEmptyDate(text(), ValueDateSettings()) || text() == GetBlankText();
    const TimeFraction split = empty ? TimeFraction{} : SplitTimeFraction(text());
    const DateFormatSettings settings = ValueDateSettings();
    if (m_valueKind == TValueKind::vkTime) {
        QTime time = empty ? nowInSeconds : ParseTime(split.whole, settings);
        if (!time.isValid()) {
            ShowError(QStringLiteral("It is not time!"));
            return;
        }
        if (!SelectTime(at, time))
            return;
        // The time is rebuilt from hours, minutes and seconds, so that no milliseconds from the
        // picker mix with the fraction kept apart.
        time = QTime(time.hour(), time.minute(), time.second());
        if (split.digits.isEmpty())
            return SetAsTime(time);
        // QTime holds no more than milliseconds, so four digits such as 7890 cannot travel in the
        // value; they go into the format. As SetAsTime would use the normal format, the text is
        // set directly, and the old one has to be saved here.
        DateFormatSettings exact = settings;
        exact.TimeFormat = TimeFormatWithFraction(settings.TimeFormat, split.digits);
        SaveOldValue();
        setText(TimeToText(time, exact));
        return;
    }
    QDateTime moment = empty ? QDateTime(now.date(), nowInSeconds) : TextToDateTime(split.whole, settings);
    if (!moment.isValid()) {
        ShowError(withDateForms(QStringLiteral("It is not date!")));
        return;
    }
    if (!SelectDateTime(at, moment))
        return;
    moment.setTime(QTime(moment.time().hour(), moment.time().minute(), moment.time().second()));
    if (split.digits.isEmpty())
        return SetAsDateTime(moment);
    // As for the time alone: the kept digits go in through the format, and SaveOldValue stands in
    // for the one in SetAsDateTime.
    DateFormatSettings exact = settings;
    exact.TimeFormat = TimeFormatWithFraction(settings.TimeFormat, split.digits);
    SaveOldValue();
    setText(DateTimeToText(moment, exact));
}

void TkitoCustomEdit::ButtonClick()
{
    // Only calendar exceptions are caught here, and the steps below still run after them. Any
    // other exception leaves the method, skips those steps and is caught by the click connection
    // made in the constructor.
    try {
        switch (m_valueKind) {
        case TValueKind::vkInteger:
        case TValueKind::vkFloat: openCalculator(); break;
        case TValueKind::vkDate:
        case TValueKind::vkTime:
        case TValueKind::vkDateTime: openCalendar(); break;
        case TValueKind::vkString: break;
        }
    } catch (const EkitoCalendarException& error) {
        ShowError(QString::fromStdString(error.what()));
    }
    // The focus returns before the handler runs, which then finds the picked value in place.
    // OnRightClick also runs when the picker was cancelled, and for a text box, where it is the
    // button's whole action.
    setFocus(Qt::OtherFocusReason);
    if (OnRightClick)
        OnRightClick(this);
}

QWidget* SideButtonRow(TkitoCustomEdit* edit, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    // The button is as wide as the box is high and stands 2 pixels away: for a height of 22 the
    // margin is 26, of which 2 + 22 are used and 2 stay free.
    layout->setContentsMargins(0, 0, edit->sizeHint().height() + 4, 0);
    // The new parent raises ParentChange, and with RightControl on, changeEvent then moves the
    // button into the row as well. With RightControl off it follows when ShowButton next places
    // it.
    edit->setParent(row);
    layout->addWidget(edit);
    // Focus given to the row goes to the box, so callers can treat the row as the input itself.
    row->setFocusProxy(edit);
    return row;
}

} // namespace kito
