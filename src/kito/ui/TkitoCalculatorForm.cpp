/*
 * Shows a fixed-size calculator whose buttons and keys are turned into one-character commands for
 * the engine. Both routes meet in SendKey, which passes the character on and then refreshes the
 * label, while the engine's OnChange refreshes it for changes made elsewhere. The label only
 * mirrors the engine, and a caller reads the result from the engine after the dialog was accepted.
 */
#include "TkitoCalculatorForm.h"

#include "kito/NumberUtils.h"
#include "kito/ui/TkitoSpeedButton.h"

#include <QAction>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>


namespace kito {

namespace {

// The "<-" button and the Backspace key both send this character, so the engine treats them alike.
const QChar LineFeed = QChar(10);

} // namespace

TkitoCalculatorForm::TkitoCalculatorForm(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_engine(QLocale().decimalPoint().at(0))
{
    setWindowTitle(QStringLiteral("Calculator"));
    setFixedSize(234, 191);
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setGeometry(8, 8, 217, 20);
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Base);
    m_display = new QLabel(panel);
    m_display->setObjectName(QStringLiteral("Display"));
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_display->setGeometry(2, 1, 213, 18);

    auto* ok = new TkitoSpeedButton(this);
    ok->setText(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("OK"));
    auto* cancel = new TkitoSpeedButton(this);
    cancel->setText(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("Cancel"));
    QFont bold = font();
    bold.setBold(true);
    for (TkitoSpeedButton* button : {ok, cancel}) {
        button->setFont(bold);
        button->SetFlat(true);
    }
    ok->setGeometry(8, 32, 57, 24);
    cancel->setGeometry(72, 32, 57, 24);
    connect(ok, &QAbstractButton::clicked, this, &TkitoCalculatorForm::accept);
    connect(cancel, &QAbstractButton::clicked, this, &TkitoCalculatorForm::reject);

    const QColor red(Qt::red), grey(0x60, 0x60, 0x60), navy(0, 0, 0x80), black(Qt::black);
    // Columns are 32 pixels apart for buttons 25 wide, leaving gaps of 7; the last ends at 200 +
    // 25 = 225, level with the display panel's right edge (8 + 217).
    const int col[] = {8, 40, 72, 104, 136, 168, 200};
    addButton(QStringLiteral("<-"), LineFeed, col[4], 32, black, false);
    // CE and C send the same space character, so they do the same thing.
    addButton(QStringLiteral("CE"), QLatin1Char(' '), col[5], 32, red, true);
    addButton(QStringLiteral("C"), QLatin1Char(' '), col[6], 32, red, true);
    const struct {
        const char* caption;
        char key;
        int column;
        int row;
        int kind;  // 0 digit, 1 operation, 2 memory
    } buttons[] = {
        {"MC", 'c', 0, 64, 2}, {"7", '7', 1, 64, 0}, {"8", '8', 2, 64, 0}, {"9", '9', 3, 64, 0},
        {"/", '/', 4, 64, 1}, {"sqrt", 'R', 5, 64, 1}, {"(", '(', 6, 64, 1},
        {"MR", 'r', 0, 96, 2}, {"4", '4', 1, 96, 0}, {"5", '5', 2, 96, 0}, {"6", '6', 3, 96, 0},
        {"*", '*', 4, 96, 1}, {"%", '%', 5, 96, 1}, {")", ')', 6, 96, 1},
        {"MS", 's', 0, 128, 2}, {"1", '1', 1, 128, 0}, {"2", '2', 2, 128, 0}, {"3", '3', 3, 128, 0},
        {"-", '-', 4, 128, 1}, {"1/x", 'X', 5, 128, 1},
        {"M+", 'p', 0, 160, 2}, {"0", '0', 1, 160, 0}, {"+/-", '~', 2, 160, 0},
        {"+", '+', 4, 160, 1}, {"=", '=', 5, 160, 1},
    };
    // The caption is only what the user sees and the key is what the engine gets: "sqrt" sends
    // 'R'. Operations are grey and bold, memory keys navy, digits and the sign key black.
    for (const auto& b : buttons)
        addButton(QString::fromLatin1(b.caption), QLatin1Char(b.key), col[b.column], b.row,
                  b.kind == 1 ? grey : (b.kind == 2 ? navy : black), b.kind == 1);
    // The separator button shows the separator that the display writes.
    addButton(QString(m_engine.DecimalSeparator()), QLatin1Char('.'), col[3], 160, black, false);

    // This lambda hides the dialog's own addAction, hence the qualified call inside it. An action
    // must be added to a widget before its shortcut can fire.
    const auto addAction = [this](const QString& caption, const QKeySequence& keys, void (TkitoCalculatorForm::*slot)()) {
        auto* action = new QAction(caption, this);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        QDialog::addAction(action);
    };
    addAction(QStringLiteral("&Вырезать"), QKeySequence(Qt::CTRL | Qt::Key_Delete), &TkitoCalculatorForm::cutDisplay);
    addAction(QStringLiteral("&Копировать"), QKeySequence(Qt::CTRL | Qt::Key_Insert), &TkitoCalculatorForm::copyDisplay);
    addAction(QStringLiteral("В&ставить"), QKeySequence(Qt::SHIFT | Qt::Key_Insert), &TkitoCalculatorForm::pasteValue);

    // Connected after the buttons exist, because DisplayChanged looks up the separator button to
    // enable or disable it. The direct call fills the label for the first time.
    m_engine.OnChange = [this] { DisplayChanged(); };
    DisplayChanged();
}

void TkitoCalculatorForm::addButton(const QString& caption, QChar key, int x, int y, const QColor& colour, bool bold)
{
    auto* button = new TkitoSpeedButton(this);
    button->setText(caption);
    button->setObjectName(caption);
    button->SetFlat(true);
    button->setGeometry(x, y, 25, 25);
    QFont font = button->font();
    font.setBold(bold);
    button->setFont(font);
    QPalette colours = button->palette();
    colours.setColor(QPalette::ButtonText, colour);
    button->setPalette(colours);
    // The key is captured by value, since the parameter is gone by the time a click arrives.
    connect(button, &QAbstractButton::clicked, this, [this, key] { SendKey(key); });
}

QAbstractButton* TkitoCalculatorForm::Button(const QString& caption) const
{
    // Compares the whole caption with case, so "C" does not find "CE"; an unknown caption gives
    // null.
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        if (button->text() == caption)
            return button;
    }
    return nullptr;
}

void TkitoCalculatorForm::SetFlatButtons(bool flat)
{
    // The search covers every speed button of the form, OK and Cancel included.
    for (TkitoSpeedButton* button : findChildren<TkitoSpeedButton*>())
        button->SetFlat(flat);
}

QString TkitoCalculatorForm::DisplayText() const
{
    return m_display->text();
}

void TkitoCalculatorForm::DisplayChanged()
{
    // The trailing space keeps the digits off the panel's right edge and is part of what
    // DisplayText returns: "12" is shown as "12 ".
    m_display->setText(m_engine.GetDisplayText() + QLatin1Char(' '));
    // Whole numbers take no separator.
    if (QAbstractButton* separator = Button(QString(m_engine.DecimalSeparator())))
        separator->setEnabled(!m_engine.WholeNumbers());
}

void TkitoCalculatorForm::SendKey(QChar key)
{
    m_engine.SendKey(key);
    // Refreshing here means the label is right after a key even if the engine did not call
    // OnChange for it.
    DisplayChanged();
}

// The OK button and Ctrl+Enter both end up here. With an error on the display the dialog simply
// stays open, so an accepted dialog had no engine error at that moment.
void TkitoCalculatorForm::accept()
{
    if (m_engine.Error())
        return;  // an error on the display is no result
    QDialog::accept();
}

void TkitoCalculatorForm::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Must be tested before plain Enter, which would otherwise take the key and send '=' instead
    // of closing the dialog.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (event->modifiers() & Qt::ControlModifier))
        return accept();
    if (key == Qt::Key_Escape)
        return reject();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return SendKey(QLatin1Char('='));
    if (key == Qt::Key_Backspace)
        return SendKey(LineFeed);
    const QString text = event->text();
    // Arrows and function keys carry no text and control characters are not printable; they go to
    // the base class instead of the engine.
    if (text.size() != 1 || !text.at(0).isPrint())
        return QDialog::keyPressEvent(event);
    QChar c = text.at(0);
    // A typed 'c' has to be translated because that character is the MC button's key; it clears
    // like the C button instead. Other characters pass through with their case, so 'r' acts as MR
    // but 'R' as sqrt.
    switch (c.unicode()) {
    case 'C':
    case 'c': c = QLatin1Char(' '); break;
    case 'I':
    case 'i': c = QLatin1Char('X'); break;
    case 'Q':
    case 'q': c = QLatin1Char('R'); break;
    default: break;
    }
    SendKey(c);
}

void TkitoCalculatorForm::cutDisplay()
{
    QGuiApplication::clipboard()->setText(DisplayText());
    m_display->setText(QStringLiteral("0 "));
}

void TkitoCalculatorForm::copyDisplay()
{
    // The copied text includes the display's trailing space, which pasteValue trims off again.
    QGuiApplication::clipboard()->setText(DisplayText());
}

// Empty or unreadable clipboard text leaves the engine's value untouched.
void TkitoCalculatorForm::pasteValue()
{
    const QString text = QGuiApplication::clipboard()->text().trimmed();
    if (text.isEmpty())
        return;
    // As the grid and the boxes show numbers: "1.000" is 1000 under de_DE.
    if (m_engine.WholeNumbers()) {
        bool error = false;
        // Stays in 64-bit integers because a double cannot hold every large whole number:
        // 9007199254740993 would become 9007199254740992.
        const qint64 whole = ParseInteger(text, error);
        if (!error)
            m_engine.SetWholeValue(whole);
        // Returns even after a parse error, so a fraction is not tried again as a floating-point
        // value in whole-number mode.
        return;
    }
    bool error = false;
    const double value = ParseFloat(text, error);
    if (!error)
        m_engine.SetValue(value);
}

} // namespace kito
