#pragma once
// The typed input box: holds a text, integer, float, date, time or date-and-time value,
// converts its text to and from that kind, checks the text when the focus leaves it (the
// message comes after the focus has moved, then the focus returns), guides date and time
// entry with an entry mask, shows a formatted value while unfocused, and may carry a side
// button that opens the calculator or the calendar. Nothing a handler throws leaves it: a
// failure becomes the box's own message box.
#include "kito/EditMask.h"
#include "kito/KtDate.h"
#include "kito/NumberForm.h"
#include "kito/ui/TkitoFlatEdit.h"

#include <QAbstractButton>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QTime>
#include <functional>
#include <optional>


namespace kito {

class TkitoSound;

enum class TkitoEditStyle { weNormal, weFlat };

class TkitoCustomEdit : public TkitoFlatEdit {
    Q_OBJECT
public:
    explicit TkitoCustomEdit(QWidget* parent = nullptr);
    ~TkitoCustomEdit() override;

    TValueKind ValueKind() const { return m_valueKind; }
    void SetValueKind(TValueKind kind);
    // The entry mask; a non-empty mask switches UseMask on.
    QString Mask() const { return m_mask.mask(); }
    void SetMask(const QString& mask);
    bool UseMask() const { return m_useMask; }
    void SetUseMask(bool on);
    QChar BlankChar() const { return m_blankChar; }
    void SetBlankChar(QChar blank);
    // The text of a mask with nothing typed; empty without a mask.
    QString GetBlankText() const;

    bool RoundValue = false;
    int RoundDigits = 2;
    int FloatDigits() const { return m_floatDigits; }
    void SetFloatDigits(int digits) { m_floatDigits = qMax(0, digits); }
    bool MayBeEmpty() const { return m_mayBeEmpty; }
    void SetMayBeEmpty(bool on);
    // Typed characters are refused: the value comes from the side button or from code.
    bool DirectEnter = false;
    bool AutoFill = false;
    // The i-th character of FromChars becomes the i-th of ToChars while typing and on exit.
    QString FromChars;
    QString ToChars;
    bool ShowMessage = true;
    // The text is checked as the focus leaves the box. A dialog that asks ConfirmValue (or checks
    // the text itself) at OK turns this off: a refusal that takes the focus back while OK is
    // being pressed would swallow the click.
    bool CheckOnLeave = true;
    QString ErrorSound = QStringLiteral("SystemAsterisk");
    bool CenterDialog = true;
    TkitoSound* Sound() const;
    void SetSound(TkitoSound* sound);

    bool RightControl() const { return m_rightControl; }
    void SetRightControl(bool on);
    QAbstractButton* SideButton() const { return m_button.data(); }
    TkitoEditStyle EditStyle() const { return m_editStyle; }
    void SetEditStyle(TkitoEditStyle style);
    QColor HighLight() const { return m_highLight; }
    void SetHighLight(const QColor& color);
    QColor Shadow() const { return m_shadow; }
    void SetShadow(const QColor& color);
    void SetMultiLine(bool on) override;

    // The formats that dates and times are written and read in (the system locale's by default).
    const DateFormatSettings& DateSettings() const { return m_dateSettings; }
    void SetDateSettings(const DateFormatSettings& settings) { m_dateSettings = settings; }
    // The formats the value is written and read in: with an entry mask, the mask's own (a box
    // masked "dd.MM.yyyy" reads 28.02.2025 whatever the locale's short date format is).
    DateFormatSettings ValueDateSettings() const;
    // How the box writes and reads its numbers: the user's decimal and grouping marks.
    const NumberForm& NumberSettings() const { return m_numberForm; }
    QChar DecimalSeparator() const { return m_numberForm.decimalMark(); }

    QString GetAsString() const { return text(); }
    // The classic accessors: a text that does not convert shows the error and reads as 0. Code
    // that takes a value for the user reads it with ReadAsInteger / ReadAsFloat, which never
    // substitute, after ConfirmValue.
    qint64 GetAsInteger();
    double GetAsFloat();
    std::optional<qint64> ReadAsInteger() const;
    std::optional<double> ReadAsFloat() const;
    // What a dialog's OK asks before it takes the value: false, after the error message (shown
    // even with ShowMessage off) and with the focus back on the box and its text as typed,
    // when the text does not convert to the box's kind. An empty text passes where MayBeEmpty.
    bool ConfirmValue();
    QDate GetAsDate();
    QTime GetAsTime();
    QDateTime GetAsDateTime();
    void SetAsString(const QString& value);
    void SetAsInteger(qint64 value);
    void SetAsFloat(double value);
    void SetAsDate(const QDate& value);
    void SetAsTime(const QTime& value);
    void SetAsDateTime(const QDateTime& value);

    // Shows the message (after the error sound) unless ShowMessage is off.
    void ShowError(const QString& message);
    void SaveOldValue() { m_oldValue = text(); }
    void RestoreOldValue() { setText(m_oldValue); }
    QString GetDisplayText() const override;

    // The side button's action: calculator, calendar or clock by kind; then OnRightClick.
    virtual void ButtonClick();

    std::function<void(TkitoCustomEdit* sender, const QString& oldValue, const QString& newValue)> OnModify;
    std::function<void(TkitoCustomEdit* sender, bool& allowExit)> CanExit;
    std::function<void(TkitoCustomEdit* sender)> OnRightClick;

protected:
    bool DrawFrame(QPainter& painter, const QRect& rect) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CheckOnExit();
    void RejectValue(const QString& message);
    QString validationError() const;
    // The message followed by the forms this date box takes.
    QString withDateForms(const QString& message) const;
    QString substituted(const QString& text) const;
    bool handleMaskKey(QKeyEvent* event);
    void typeMaskChar(QChar key);
    void PlaceButton();
    void ShowButton();
    void HideButton();
    void drawUnderline(QPainter& painter, const QRect& strip) const;
    double roundedForDisplay(double value) const;
    void openCalculator();
    void calculateWholeNumber();
    void openCalendar();
    void refreshMask();

    TValueKind m_valueKind = TValueKind::vkString;
    EditMask m_mask;
    bool m_useMask = false;
    QChar m_blankChar = QLatin1Char('_');
    int m_floatDigits = 0;
    bool m_mayBeEmpty = true;
    QPointer<TkitoSound> m_sound;
    bool m_rightControl = false;
    QPointer<QAbstractButton> m_button;  // a TkitoBitBtn
    bool m_libraryGlyph = false;
    TkitoEditStyle m_editStyle = TkitoEditStyle::weNormal;
    QColor m_highLight;
    QColor m_shadow;
    QString m_oldValue;
    DateFormatSettings m_dateSettings;
    NumberForm m_numberForm = NumberForm::current();
};

// A row holding a box whose side button stands right of it, in the box's parent: the box
// fills the row and leaves the button its room. The box becomes the row's child; the row is
// what a layout takes (and what shows, hides or disables the box with its button).
QWidget* SideButtonRow(TkitoCustomEdit* edit, QWidget* parent);

} // namespace kito
