/*
 * Builds the tip window by hand at fixed pixel positions and keeps it tied to one TTips object.
 * The buttons and the check box act on that object, and UpdateTip copies its current text into the
 * label. Closing by the window or through done() passes announceClosing, so closing() is emitted
 * once, before Qt's own handling, which may delete the dialog.
 */
#include "TTipDialog.h"

#include "TMessageForm.h"
#include "TTips.h"
#include "TkitoBitBtn.h"
#include "TkitoCheckBox.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace kito {

namespace {

// The white card with the style's picture and "Did you know...".
class TipCard : public QWidget {
public:
    TipCard(const TTips& tips, QWidget* parent) : QWidget(parent), m_tips(tips)
    {
        setObjectName(QStringLiteral("PaintBox"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Qt::black);
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's size, so it is
        // shrunk by one to keep the right and bottom lines inside the card.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.drawPixmap(8, 8, m_tips.StyleGlyph());
        QFont heading = font();
        heading.setBold(true);
        heading.setPointSizeF(heading.pointSizeF() * 1.2);
        painter.setFont(heading);
        painter.drawText(QPoint(48, 16 + QFontMetrics(heading).ascent()), QStringLiteral("Did you know..."));
    }

private:
    // Held by reference, as in the dialog itself: the TTips object must outlive both.
    const TTips& m_tips;
};

} // namespace

TTipDialog::TTipDialog(TTips& tips)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_tips(tips)
{
    setObjectName(QStringLiteral("TDailyTip"));
    setWindowTitle(QStringLiteral("Tip of the Day"));
    // The dialog deletes itself once closed, so it must be created with new, and its pointer must
    // not be used after closing().
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(337, 266);

    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel"));
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setGeometry(8, 8, 321, 185);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("LineBevel"));
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setGeometry(4, 225, width() - 8, 4);
    auto* card = new TipCard(tips, this);
    card->setGeometry(16, 16, 305, 169);
    m_tipLabel = new QLabel(this);
    m_tipLabel->setObjectName(QStringLiteral("TipLabel"));
    // A sibling created after the card, so it lies on top of it. Its top is 56 pixels below the
    // card's, leaving room for the picture and heading, and its style sheet keeps it white like
    // the card whatever the palette.
    m_tipLabel->setGeometry(24, 72, 289, 105);
    m_tipLabel->setWordWrap(true);
    m_tipLabel->setTextFormat(Qt::PlainText);
    m_tipLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_tipLabel->setStyleSheet(QStringLiteral("QLabel { background: white; color: black; }"));

    m_checkBox = new TkitoCheckBox(QStringLiteral("&Show Tips on Startup"), this);
    m_checkBox->setObjectName(QStringLiteral("CheckBox"));
    // Wider than the classic 129 pixels when the caption needs it in this font.
    m_checkBox->setGeometry(8, 203, std::max(129, m_checkBox->sizeHint().width()), 17);
    // Set before the connection below, so that showing the stored setting does not write it back.
    m_checkBox->SetChecked(tips.ShowOnStartup());
    // A click, Space and the accelerator all change the box: the setting follows every change.
    connect(m_checkBox, &TkitoCheckBox::changed, this, [this] { m_tips.SetShowOnStartup(m_checkBox->Checked()); });

    const auto button = [this](const char* name, const QString& caption, int left) {
        auto* created = new TkitoBitBtn(caption, this);
        created->setObjectName(QString::fromLatin1(name));
        // With lefts of 36, 128 and 220 and a width of 81, the gaps are 11 pixels and the last
        // button ends at 301, leaving 36 at the right as at the left.
        created->setGeometry(left, 235, 81, 23);
        return created;
    };
    m_next = button("NextButton", QStringLiteral("&Next Tip"), 36);
    m_close = button("CloseButton", QStringLiteral("Close"), 128);
    m_help = button("HelpButton", QStringLiteral("Help"), 220);
    // Only moves the tips on; the label takes the new text when UpdateTip runs.
    m_next->AddClickHandler([this] { m_tips.NextTip(); });
    m_close->AddClickHandler([this] { close(); });
    m_help->AddClickHandler([this] {
        // A help context of 0 or less means no topic, and the button then does nothing.
        if (m_tips.HelpContext() > 0)
            TMessageForm::ShowHelp(QString(), m_tips.HelpContext());
    });
    m_next->setFocus();
    UpdateTip();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centred from the screen's own origin, which need not be (0, 0): on a 1920 by 1080 screen
        // at the origin the window lands at (791, 407).
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
}

void TTipDialog::UpdateTip()
{
    m_tipLabel->setText(m_tips.CurrentText());
}

void TTipDialog::announceClosing()
{
    // One closing can come by twice, since QDialog's closeEvent rejects a visible dialog and so
    // calls done(). The flag is set before the signal, so a receiver that calls close() does not
    // set it off again.
    if (m_closing)
        return;
    m_closing = true;
    emit closing();
}

void TTipDialog::closeEvent(QCloseEvent* event)
{
    announceClosing();
    QDialog::closeEvent(event);
}

void TTipDialog::done(int result)
{
    // Esc ends the dialog through here: it counts as Close as well.
    announceClosing();
    QDialog::done(result);
}

} // namespace kito
