/*
 * Asks how to go on after a collision and turns the click into a CollisionAnswer. AskCollision
 * creates a TObjectCls, sets its text and runs it; each button ends the dialog through done() with
 * its answer's number, which exec() returns and the switch maps back. The layout is worked out by
 * hand for a fixed size, so another button or a longer caption needs new numbers.
 */
#include "ObjectClsDialog.h"

#include "PluginBoxes.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace converter {

namespace {

constexpr int ClientWidth = 429;
constexpr int ClientHeight = 137;
constexpr int ButtonWidth = 113;
constexpr int ButtonHeight = 24;

} // namespace

TObjectCls::TObjectCls(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Error"));
    setObjectName(QStringLiteral("ObjectCls"));
    setFixedSize(ClientWidth, ClientHeight);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture"));
    picture->setGeometry(0, 12, 73, 73);
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("Message"));
    // The left edge is 429 - 353 - 2 = 74, just past the picture's 73 pixels.
    m_message->setGeometry(ClientWidth - 353 - 2, 4, 353, 97);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_message->setTextFormat(Qt::PlainText);

    const struct {
        const char* caption;
        CollisionAnswer answer;
    } buttons[] = {{"Delete", CollisionAnswer::Delete}, {"Ignore", CollisionAnswer::Ignore},
                   {"Cancel", CollisionAnswer::Cancel}};
    // Four gaps around three buttons: (429 - 339) / 4 = 22, so the buttons start at 22, 157 and
    // 292, and the 2 pixels lost in the division stay at the right.
    const int gap = (ClientWidth - 3 * ButtonWidth) / 4;
    int left = gap;
    for (const auto& entry : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(entry.caption), this);
        button->setObjectName(QString::fromLatin1(entry.caption));
        button->setGeometry(left, ClientHeight - ButtonHeight - 8, ButtonWidth, ButtonHeight);
        // Without auto-default no button becomes the default one, so Enter alone gives no answer.
        button->setAutoDefault(false);
        const int result = int(entry.answer);
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        left += ButtonWidth + gap;
    }
}

void TObjectCls::setMessage(const QString& text) { m_message->setText(text); }

QString TObjectCls::message() const { return m_message->text(); }

// Escape and the window's close button arrive here; the base version would end with
// QDialog::Rejected (0) instead of an answer's number.
void TObjectCls::reject() { done(int(CollisionAnswer::Cancel)); }

CollisionAnswer AskCollision(const QString& text, QWidget* parent)
{
    // Nobody decides while the program ends: the run stops there.
    if (pluginmodule::ProgramEnding())
        return CollisionAnswer::Cancel;
    TObjectCls dialog(parent);
    dialog.setMessage(text);
    // Without a parent there is no window to centre over, so the middle of the primary screen's
    // usable area is taken.
    if (!parent)
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    const int result = dialog.exec();
    switch (result) {
    case int(CollisionAnswer::Delete): return CollisionAnswer::Delete;
    case int(CollisionAnswer::Ignore): return CollisionAnswer::Ignore;
    default: return CollisionAnswer::Cancel;
    }
}

} // namespace converter
