#include "MessageBoxes.h"

#include "TMessageForm.h"
#include "TkitoBitBtn.h"
#include "TkitoCheckBox.h"
#include "TkitoEdit.h"
#include "kito/ProgramEnding.h"
#include "kito/QuestionSubject.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <array>
#include <memory>

namespace kito {

namespace {

struct ButtonKind {
    unsigned bit;
    const char* name;
    const char* caption;
    int result;
};

constexpr std::array<ButtonKind, 11> ButtonKinds{{
    {MsgDlgBtn::Yes, "Yes", "&Yes", ModalResult::Yes},
    {MsgDlgBtn::No, "No", "&No", ModalResult::No},
    {MsgDlgBtn::OK, "OK", "OK", ModalResult::OK},
    {MsgDlgBtn::Cancel, "Cancel", "Cancel", ModalResult::Cancel},
    {MsgDlgBtn::Abort, "Abort", "A&bort", ModalResult::Abort},
    {MsgDlgBtn::Retry, "Retry", "&Repeat", ModalResult::Retry},
    {MsgDlgBtn::Ignore, "Ignore", "S&kip", ModalResult::Ignore},
    {MsgDlgBtn::All, "All", "&All", ModalResult::All},
    {MsgDlgBtn::NoToAll, "NoToAll", "No &for all", ModalResult::NoToAll},
    {MsgDlgBtn::YesToAll, "YesToAll", "Yes for A&ll", ModalResult::YesToAll},
    {MsgDlgBtn::Help, "Help", "&Help", ModalResult::None},
}};

std::function<void()>& clickSound()
{
    static std::function<void()> play;
    return play;
}

MessageBoxRunner& runner()
{
    static MessageBoxRunner current;
    return current;
}

int runBox(TMessageForm& form)
{
    // Nobody is there to answer while the program ends: the box is never shown.
    if (programEnding())
        return form.unattendedResult();
    if (form.withdrawIfReasonGone())
        return ModalResult::Withdrawn;
    // Asked in a round over several windows: the window asked about comes to the front. Its
    // activation reaches the window system after the box is shown and may put the window over
    // it: the box comes over it again once it runs.
    if (QuestionSubject::showCurrent())
        QTimer::singleShot(0, &form, [&form] {
            form.raise();
            form.activateWindow();
        });
    // A question about work that runs closes by itself once the work has ended.
    std::unique_ptr<QTimer> watch;
    if (form.hasReason()) {
        watch = std::make_unique<QTimer>();
        watch->setInterval(100);
        QObject::connect(watch.get(), &QTimer::timeout, &form, [&form] { form.withdrawIfReasonGone(); });
        watch->start();
    }
    const int result = runner() ? runner()(form) : form.exec();
    // An answer taken once the work had ended answers nothing: the question had gone.
    return form.withdrawIfReasonGone() ? ModalResult::Withdrawn : result;
}

// No declines what a box asks and lets the work that asked go on (a window closes without saving,
// a transaction is rolled back); without a No, what Esc gives; a box with neither answers nothing.
int unattendedResultOf(unsigned buttons)
{
    if (buttons & MsgDlgBtn::No)
        return ModalResult::No;
    if (buttons & MsgDlgBtn::Cancel)
        return ModalResult::Cancel;
    if (buttons & MsgDlgBtn::OK)
        return ModalResult::OK;
    return ModalResult::None;
}

QString captionOf(MsgDlgType type)
{
    switch (type) {
    case MsgDlgType::Warning:
        return QStringLiteral("Warning");
    case MsgDlgType::Error:
        return QStringLiteral("Error");
    case MsgDlgType::Information:
        return QStringLiteral("Information");
    case MsgDlgType::Confirmation:
        return QStringLiteral("Question");
    case MsgDlgType::Custom:
        break;
    }
    return QGuiApplication::applicationDisplayName();
}

QIcon iconOf(MsgDlgType type, const QStyle* style)
{
    switch (type) {
    case MsgDlgType::Warning:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case MsgDlgType::Error:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case MsgDlgType::Information:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    case MsgDlgType::Confirmation:
        return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    case MsgDlgType::Custom:
        break;
    }
    return {};
}

// Dialog units of the form's font: a quarter of the average character width horizontally,
// an eighth of the character height vertically.
struct DialogUnits {
    explicit DialogUnits(const QFontMetrics& metrics)
    {
        const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        averageWidth = metrics.horizontalAdvance(letters) / 52.0;
        height = metrics.height();
    }
    int x(int units) const { return int(units * averageWidth / 4); }
    int y(int units) const { return units * height / 8; }
    double averageWidth = 0;
    int height = 0;
};

int captionWidth(const QFontMetrics& metrics, const char* caption)
{
    return metrics.horizontalAdvance(QString::fromUtf8(caption).remove(QLatin1Char('&'))) + 8;
}

TkitoBitBtn* addButton(TMessageForm* form, const QString& caption, int result)
{
    auto* button = new TkitoBitBtn(caption, form);
    QObject::connect(button, &QPushButton::clicked, form, [form, result] {
        if (clickSound())
            clickSound()();
        form->done(result);
    });
    return button;
}

// The title as the window system's title bar shows it: Qt adds a dash and the program's name.
QString titleBarText(const QString& title)
{
    const QString name = QGuiApplication::applicationDisplayName();
    if (name.isEmpty() || title.endsWith(name))
        return title;
    return title.isEmpty() ? name : title + QStringLiteral(" \u2014 ") + name;
}

// The caption, with the box widened (its content kept centred) so that the window system's title
// bar shows it whole beside its buttons, in the larger of the program's and the system's title
// fonts. Answers the client width.
int setTitle(QWidget* form, const QString& title, int clientWidth)
{
    form->setWindowTitle(title);
    const QString shown = titleBarText(title);
    int textWidth = 0;
    for (QFont font : {QApplication::font("QMdiSubWindowTitleBar"), QFontDatabase::systemFont(QFontDatabase::TitleFont)}) {
        font.setBold(true);
        textWidth = std::max(textWidth, QFontMetrics(font).horizontalAdvance(shown));
    }
    // Room for the window menu icon and the close, minimise and maximise buttons.
    constexpr int Decorations = 112;
    const int needed = textWidth + Decorations;
    if (needed <= clientWidth)
        return clientWidth;
    const int shift = (needed - clientWidth) / 2;
    for (QWidget* child : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->move(child->pos() + QPoint(shift, 0));
    form->setFixedWidth(needed);
    return needed;
}

struct BoxLayout {
    int buttonWidth = 0;
    int buttonHeight = 0;
    int buttonSpacing = 0;
    int margin = 0;
    int verticalMargin = 0;
    int verticalSpacing = 0;
    int clientWidth = 0;
    int buttonTop = 0;
};

// Tabs as spaces to the next stop of eight columns. The label would lay tabs out by stops of
// its own, wider than the measure of the box, and wrap the line onto one the box has no room for.
QString expandTabs(const QString& text)
{
    QString expanded;
    qsizetype column = 0;
    for (const QChar character : text) {
        if (character == QLatin1Char('\t')) {
            const qsizetype spaces = 8 - column % 8;
            expanded.append(QString(spaces, QLatin1Char(' ')));
            column += spaces;
            continue;
        }
        expanded.append(character);
        column = character == QLatin1Char('\n') ? 0 : column + 1;
    }
    return expanded;
}

// A lone carriage return (a name may hold one) as a line feed. The label breaks a line there
// where the box's measure does not, and the rest of the text was cut off; CR LF stays.
QString lineFeedsOnly(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i) == QLatin1Char('\r') && (i + 1 == text.size() || text.at(i + 1) != QLatin1Char('\n')))
            text[i] = QLatin1Char('\n');
    return text;
}

// Places icon, text and check box; answers where the button row goes.
BoxLayout layoutBody(TMessageForm* form, const QString& givenText, MsgDlgType type, int buttonWidth, int buttonCount,
                     const QString& checkBoxCaption)
{
    const QString text = expandTabs(lineFeedsOnly(givenText));
    const QFontMetrics metrics(form->font());
    const DialogUnits units(metrics);
    BoxLayout layout;
    layout.margin = units.x(8);
    layout.verticalMargin = units.y(8);
    const int horizontalSpacing = units.x(10);
    layout.verticalSpacing = units.y(10);
    layout.buttonWidth = std::max(units.x(50), buttonWidth);
    layout.buttonHeight = units.y(14);
    layout.buttonSpacing = units.x(4);

    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : 1024;
    const QRect textRect = metrics.boundingRect(QRect(0, 0, screenWidth / 2, 0),
                                                Qt::TextWordWrap | Qt::TextExpandTabs, text);
    const QIcon icon = iconOf(type, form->style());
    const bool hasIcon = !icon.isNull() && type != MsgDlgType::Custom;
    const int iconTextWidth = textRect.width() + (hasIcon ? 32 + horizontalSpacing : 0);
    const int iconTextHeight = hasIcon ? std::max(textRect.height(), 32) : textRect.height();
    const int groupWidth =
        buttonCount > 0 ? buttonCount * layout.buttonWidth + (buttonCount - 1) * layout.buttonSpacing : 0;

    int checkHeight = 0;
    int checkRight = 0;
    if (!checkBoxCaption.isEmpty()) {
        auto* check = new TkitoCheckBox(checkBoxCaption, form);
        check->setObjectName(QStringLiteral("CHECK"));
        checkHeight = std::max(2 * metrics.height(), check->sizeHint().height());
        // The style's indicator and spacing beside the caption: the box is as wide as its own
        // size hint at least, and the window as wide as the box.
        const int left = 2 * layout.margin + textRect.left() + 32;
        const int width = std::max(textRect.width(), check->sizeHint().width());
        check->setGeometry(left, layout.verticalMargin + textRect.height() + layout.verticalSpacing + 5, width, checkHeight);
        checkRight = left + width;
    }
    layout.clientWidth = std::max({iconTextWidth + 2 * layout.margin, groupWidth + 2 * layout.margin, checkRight + layout.margin});
    const int bodyHeight = std::max(textRect.height() + checkHeight, iconTextHeight);
    const int clientHeight = bodyHeight + layout.buttonHeight + layout.verticalSpacing + 2 * layout.verticalMargin;
    form->setFixedSize(layout.clientWidth, clientHeight + (checkHeight > 0 ? layout.verticalSpacing : 0));

    if (hasIcon) {
        auto* image = new QLabel(form);
        image->setObjectName(QStringLiteral("Image"));
        image->setPixmap(icon.pixmap(32, 32));
        image->setGeometry(layout.margin, layout.verticalMargin, 32, 32);
    }
    auto* message = new QLabel(text, form);
    message->setObjectName(QStringLiteral("Message"));
    message->setWordWrap(true);
    message->setTextFormat(Qt::PlainText);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message->setGeometry(iconTextWidth - textRect.width() + layout.margin, layout.verticalMargin,
                         textRect.width() + 2, textRect.height());
    layout.buttonTop = layout.verticalMargin + layout.verticalSpacing + bodyHeight
                       + (checkHeight > 0 ? layout.verticalSpacing : 0);
    layout.clientWidth = setTitle(form, captionOf(type), layout.clientWidth);
    return layout;
}

void placeButtons(const std::vector<QPushButton*>& buttons, const BoxLayout& layout)
{
    const int count = int(buttons.size());
    const int groupWidth = count > 0 ? count * layout.buttonWidth + (count - 1) * layout.buttonSpacing : 0;
    int left = (layout.clientWidth - groupWidth) / 2;
    for (QPushButton* button : buttons) {
        button->setGeometry(left, layout.buttonTop, layout.buttonWidth, layout.buttonHeight);
        left += layout.buttonWidth + layout.buttonSpacing;
    }
}

// The window a box speaks for: the dialog that runs modally, else the active window.
QWidget* ownerWindow()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// Centred over the window it belongs to (the screen without one), kept inside that screen; an
// edge given by the caller is used as it stands.
void centre(QWidget* form, int x = -1, int y = -1)
{
    QWidget* owner = ownerWindow();
    if (owner == form)
        owner = nullptr;
    const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect over = owner && owner->isVisible() ? owner->frameGeometry() : area;
    QPoint position = over.center() - QPoint(form->width() / 2, form->height() / 2);
    position.setX(std::clamp(position.x(), area.left(), std::max(area.left(), area.right() - form->width())));
    position.setY(std::clamp(position.y(), area.top(), std::max(area.top(), area.bottom() - form->height())));
    if (x >= 0)
        position.setX(x);
    if (y >= 0)
        position.setY(y);
    form->move(position);
    // The window system keeps the box above its window.
    if (owner && owner->windowHandle()) {
        form->winId();
        if (QWindow* handle = form->windowHandle())
            handle->setTransientParent(owner->windowHandle());
    }
}

} // namespace

void setMessageBoxClickSound(std::function<void()> play)
{
    clickSound() = std::move(play);
}

void AnswerOpenMessageBoxes()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<TMessageForm*>(window); box && box->isVisible())
            box->answerUnattended();
    }
}

MessageBoxRunner setMessageBoxRunner(MessageBoxRunner newRunner)
{
    MessageBoxRunner previous = std::move(runner());
    runner() = std::move(newRunner);
    return previous;
}

TMessageForm* KtCreateMessageDialog(const QString& text, MsgDlgType type, unsigned buttons,
                                    const QString& checkBoxCaption)
{
    auto* form = new TMessageForm;
    form->setLayoutDirection(QGuiApplication::layoutDirection());
    const QFontMetrics metrics(form->font());
    int widest = 0;
    int count = 0;
    for (const ButtonKind& kind : ButtonKinds) {
        if (buttons & kind.bit) {
            widest = std::max(widest, captionWidth(metrics, kind.caption));
            ++count;
        }
    }
    const BoxLayout layout = layoutBody(form, text, type, widest, count, checkBoxCaption);

    const unsigned defaultBit = (buttons & MsgDlgBtn::OK)    ? MsgDlgBtn::OK
                                : (buttons & MsgDlgBtn::Yes) ? MsgDlgBtn::Yes
                                                             : MsgDlgBtn::Retry;
    const unsigned cancelBit = (buttons & MsgDlgBtn::Cancel) ? MsgDlgBtn::Cancel
                               : (buttons & MsgDlgBtn::No)   ? MsgDlgBtn::No
                                                             : MsgDlgBtn::OK;
    std::vector<QPushButton*> created;
    for (const ButtonKind& kind : ButtonKinds) {
        if (!(buttons & kind.bit))
            continue;
        QPushButton* button = nullptr;
        if (kind.bit == MsgDlgBtn::Help) {
            button = new TkitoBitBtn(QString::fromUtf8(kind.caption), form);
            QObject::connect(button, &QPushButton::clicked, form, &TMessageForm::HelpButtonClick);
        } else {
            button = addButton(form, QString::fromUtf8(kind.caption), kind.result);
        }
        button->setObjectName(QString::fromLatin1(kind.name));
        if (kind.bit == defaultBit)
            form->setDefaultButton(button);
        if (kind.bit == cancelBit)
            form->setCancelButton(button);
        created.push_back(button);
    }
    form->setUnattendedResult(unattendedResultOf(buttons));
    placeButtons(created, layout);
    centre(form);
    return form;
}

TMessageForm* KtCreateCustomDialog(const QString& text, MsgDlgType type, const QStringList& captions,
                                   const QString& checkBoxCaption)
{
    auto* form = new TMessageForm;
    const QFontMetrics metrics(form->font());
    int widest = 0;
    for (const QString& caption : captions)
        widest = std::max(widest, captionWidth(metrics, caption.toUtf8().constData()));
    const BoxLayout layout = layoutBody(form, text, type, widest, int(captions.size()), checkBoxCaption);
    std::vector<QPushButton*> created;
    for (int i = 0; i < captions.size(); ++i) {
        QPushButton* button = addButton(form, captions[i], i + 1);
        if (i == 1)
            form->setDefaultButton(button);
        created.push_back(button);
    }
    form->setCloseResult(ModalResult::None);
    placeButtons(created, layout);
    centre(form);
    return form;
}

int KtMessageDlgPosHelp(const QString& text, MsgDlgType type, unsigned buttons, int helpContext, int x, int y,
                        const QString& helpFile)
{
    std::unique_ptr<TMessageForm> form(KtCreateMessageDialog(text, type, buttons));
    form->setHelpContext(helpContext);
    form->setHelpFile(helpFile);
    centre(form.get(), x, y);
    return runBox(*form);
}

int KtMessageDlgCaption(const QString& caption, const QString& text, MsgDlgType type, unsigned buttons)
{
    std::unique_ptr<TMessageForm> form(KtCreateMessageDialog(text, type, buttons));
    setTitle(form.get(), caption, form->width());
    centre(form.get());
    return runBox(*form);
}

int KtMessageDlgPos(const QString& text, MsgDlgType type, unsigned buttons, int helpContext, int x, int y)
{
    return KtMessageDlgPosHelp(text, type, buttons, helpContext, x, y, {});
}

int KtMessageDlg(const QString& text, MsgDlgType type, unsigned buttons, int helpContext)
{
    return KtMessageDlgPos(text, type, buttons, helpContext, -1, -1);
}

int KtMessageDlgDefault(const QString& text, MsgDlgType type, unsigned buttons, unsigned defaultButton)
{
    std::unique_ptr<TMessageForm> form(KtCreateMessageDialog(text, type, buttons));
    for (const ButtonKind& kind : ButtonKinds) {
        if (kind.bit != defaultButton || !(buttons & kind.bit))
            continue;
        if (auto* button = form->findChild<QPushButton*>(QString::fromLatin1(kind.name)))
            form->setDefaultButton(button);
    }
    return runBox(*form);
}

int KtMessageDlgCheck(const QString& text, MsgDlgType type, unsigned buttons, int helpContext,
                      const QString& checkBoxCaption, bool& checked)
{
    std::unique_ptr<TMessageForm> form(KtCreateMessageDialog(text, type, buttons, checkBoxCaption));
    form->setHelpContext(helpContext);
    if (TkitoCheckBox* check = form->checkBox())
        check->SetChecked(checked);
    const int result = runBox(*form);
    if (TkitoCheckBox* check = form->checkBox())
        checked = check->Checked();
    return result;
}

int KtMessageDlgCustom(const QString& text, MsgDlgType type, const QStringList& captions)
{
    std::unique_ptr<TMessageForm> form(KtCreateCustomDialog(text, type, captions));
    return runBox(*form);
}

int KtShowMessagePos(const QString& text, int x, int y)
{
    return KtMessageDlgPos(text, MsgDlgType::Custom, MsgDlgBtn::OK, 0, x, y);
}

int KtShowMessage(const QString& text)
{
    return KtShowMessagePos(text, -1, -1);
}

bool KtInputQuery(const QString& caption, const QString& prompt, QString& value)
{
    TMessageForm form;
    form.setWindowTitle(caption);
    const DialogUnits units{QFontMetrics(form.font())};
    form.setFixedSize(units.x(180), units.y(63));
    auto* label = new QLabel(prompt, &form);
    label->move(units.x(8), units.y(8));
    label->adjustSize();
    auto* edit = new TkitoEdit(&form);
    edit->setObjectName(QStringLiteral("Edit"));
    edit->setMaxLength(255);
    edit->setText(value);
    edit->selectAll();
    edit->setGeometry(units.x(8), units.y(19), units.x(164), edit->sizeHint().height());
    QPushButton* ok = addButton(&form, QStringLiteral("OK"), ModalResult::OK);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setGeometry(units.x(38), units.y(41), units.x(50), units.y(14));
    QPushButton* cancel = addButton(&form, QStringLiteral("Cancel"), ModalResult::Cancel);
    cancel->setObjectName(QStringLiteral("Cancel"));
    cancel->setGeometry(units.x(92), units.y(41), units.x(50), units.y(14));
    form.setDefaultButton(ok);
    form.setCancelButton(cancel);
    form.setUnattendedResult(ModalResult::Cancel);
    setTitle(&form, caption, form.width());
    centre(&form);
    edit->setFocus();
    if (runBox(form) != ModalResult::OK)
        return false;
    value = edit->text();
    return true;
}

int ShowErrorMsg(const QString& text)
{
    // A long operation may have left a busy cursor: the box must not look busy.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(Qt::ArrowCursor);
    QApplication::beep();
    return KtMessageDlg(text, MsgDlgType::Error, MsgDlgBtn::OK, 0);
}

int ShowInfoMsg(const QString& text)
{
    QApplication::beep();
    return KtMessageDlg(text, MsgDlgType::Information, MsgDlgBtn::OK, 0);
}

bool AskYesNo(const QString& text)
{
    QApplication::beep();
    return KtMessageDlg(text, MsgDlgType::Confirmation, MsgDlgBtn::YesNo, 0) == ModalResult::Yes;
}

int AskYesNoCancel(const QString& text)
{
    QApplication::beep();
    return KtMessageDlg(text, MsgDlgType::Confirmation, MsgDlgBtn::YesNoCancel, 0);
}

int AskYesNoWhile(const QString& text, std::function<bool()> stands)
{
    std::unique_ptr<TMessageForm> form(KtCreateMessageDialog(text, MsgDlgType::Confirmation, MsgDlgBtn::YesNo));
    form->setReason(std::move(stands));
    if (form->withdrawIfReasonGone())
        return ModalResult::Withdrawn;
    QApplication::beep();
    return runBox(*form);
}

bool AskOkCancel(const QString& text)
{
    QApplication::beep();
    return KtMessageDlg(text, MsgDlgType::Confirmation, MsgDlgBtn::OKCancel, 0) == ModalResult::OK;
}

} // namespace kito
