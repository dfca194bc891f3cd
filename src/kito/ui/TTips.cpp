/*
 * Keeps the list of tips and the index of the current one, and opens a single window that shows
 * them. SetTips and SetCurrentTip push each change to the open window through UpdateTip, so the
 * index lives here and not in the window. ShowTips loads the saved index and start-up flag into
 * the object and SaveTipsSettings writes them back; the list must be filled before ShowTips is
 * called. Four of the glyph pictures are painted in code and need no image files.
 */
#include "TTips.h"

#include "TTipDialog.h"
#include "kito/TipsFile.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace kito {

namespace {

constexpr int GlyphSize = 32;

QPixmap blankGlyph()
{
    QPixmap glyph(GlyphSize, GlyphSize);
    // A new QPixmap has undefined content until it is filled.
    glyph.fill(Qt::transparent);
    return glyph;
}

QPixmap lightBulb()
{
    QPixmap glyph = blankGlyph();
    QPainter painter(&glyph);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x80, 0x60, 0x00), 1));
    painter.setBrush(QColor(0xFF, 0xE8, 0x40));
    painter.drawEllipse(QRectF(6.5, 1.5, 19, 19));
    painter.setBrush(QColor(0xA0, 0xA0, 0xA0));
    painter.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
    // The half coordinates centre the 1-pixel pen on whole pixels: an edge at 11.5 covers column
    // 11, so it stays sharp under antialiasing.
    painter.drawRect(QRectF(11.5, 19.5, 9, 8));
    painter.drawLine(QPointF(11.5, 22.5), QPointF(20.5, 22.5));
    painter.drawLine(QPointF(11.5, 25.5), QPointF(20.5, 25.5));
    painter.setPen(QPen(QColor(0xC0, 0x80, 0x00), 1.2));
    painter.drawPolyline(QPolygonF({{13, 17}, {14.5, 11}, {16, 14}, {17.5, 11}, {19, 17}}));
    return glyph;
}

QPixmap clown()
{
    QPixmap glyph = blankGlyph();
    QPainter painter(&glyph);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(0xFF, 0xF0, 0xD0));
    painter.drawEllipse(QRectF(4.5, 6.5, 23, 23));
    painter.setBrush(QColor(0x30, 0x60, 0xE0));
    painter.drawPolygon(QPolygonF({{6, 10}, {16, 0.5}, {26, 10}}));
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(12, 16), 1.5, 1.5);
    painter.drawEllipse(QPointF(20, 16), 1.5, 1.5);
    painter.setBrush(Qt::red);
    painter.drawEllipse(QPointF(16, 20), 2.5, 2.5);
    painter.setBrush(Qt::NoBrush);
    // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock: 200° plus
    // a span of 140° passes the bottom at 270° and ends at 340°, which gives the smile.
    painter.drawArc(QRectF(10, 19, 12, 7), 200 * 16, 140 * 16);
    return glyph;
}

QPixmap torch()
{
    QPixmap glyph = blankGlyph();
    QPainter painter(&glyph);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0xF4, 0x90));
    painter.drawPolygon(QPolygonF({{20, 10}, {31, 1}, {31, 19}}));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(0x40, 0x40, 0x40));
    painter.drawRoundedRect(QRectF(2.5, 9.5, 14, 8), 2, 2);
    painter.setBrush(QColor(0xC0, 0xC0, 0xC0));
    painter.drawPolygon(QPolygonF({{16.5, 7.5}, {21.5, 5.5}, {21.5, 21.5}, {16.5, 19.5}}));
    return glyph;
}

QPixmap arrow()
{
    QPixmap glyph = blankGlyph();
    QPainter painter(&glyph);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x00, 0x40, 0x00), 1));
    painter.setBrush(QColor(0x20, 0xB0, 0x20));
    painter.drawPolygon(QPolygonF({{3, 12}, {17, 12}, {17, 5}, {29, 16}, {17, 27}, {17, 20}, {3, 20}}));
    return glyph;
}

} // namespace

TTips::TTips(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("Tips"));
}

TTips::~TTips()
{
    // The window holds a reference to this object, so it must not outlive it. Without an open
    // window the pointer is null and the delete does nothing.
    delete m_dialog;
}

void TTips::SetTips(const QStringList& tips)
{
    m_tips = tips;
    // Index 7 with five new tips becomes 4; an empty list gives -1, and an index of -1 stays.
    m_currentTip = std::min(m_currentTip, int(m_tips.size()) - 1);
    if (m_dialog)
        m_dialog->UpdateTip();
}

void TTips::SetCurrentTip(int index)
{
    if (index == m_currentTip)
        return;
    m_currentTip = LimitTipIndex(index, int(m_tips.size()));
    if (m_dialog)
        m_dialog->UpdateTip();
}

QString TTips::CurrentText() const
{
    return m_currentTip >= 0 && m_currentTip < m_tips.size() ? m_tips.at(m_currentTip) : QString();
}

void TTips::SetGlyph(const QPixmap& glyph)
{
    m_glyph = glyph;
    m_glyphStyle = TGlyphStyle::gsCustom;
}

QPixmap TTips::StyleGlyph() const
{
    switch (m_glyphStyle) {
    case TGlyphStyle::gsLightBulb:
        return lightBulb();
    case TGlyphStyle::gsClown:
        return clown();
    case TGlyphStyle::gsHelp:
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(GlyphSize, GlyphSize);
    case TGlyphStyle::gsArrow:
        return arrow();
    case TGlyphStyle::gsTorch:
        return torch();
    case TGlyphStyle::gsCustom:
        break;
    }
    return m_glyph;
}

void TTips::Execute()
{
    if (m_dialog) {
        m_dialog->show();
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    try {
        auto* dialog = new TTipDialog(*this);
        // Stored before show(), so that the catch block can delete the window if a later step
        // throws. If the constructor throws, the pointer is still null.
        m_dialog = dialog;
        connect(dialog, &TTipDialog::closing, this, &TTips::dialogClosing);
        dialog->show();
    } catch (const std::exception& error) {
        // A dialog that could not be built is dropped; the error goes no further.
        delete m_dialog;
        qWarning().noquote() << "The tips of the day cannot be shown:" << error.what();
    }
}

void TTips::NextTip()
{
    // The index moves first, so a handler of nextTip() already reads the new tip.
    SetCurrentTip(NextTipIndex(m_currentTip, int(m_tips.size())));
    emit nextTip();
}

void TTips::dialogClosing()
{
    emit closeDialog();
    // Cleared after the signal, so that handlers can still reach the window through Dialog(). From
    // here on Execute builds a new window.
    m_dialog = nullptr;
}

bool ShowTips(TTips& tips, const QString& iniPath, bool always, int helpContext)
{
    if (tips.Tips().isEmpty())
        return false;
    // The settings are read before the decision to show, so the object holds the saved values even
    // when the answer is false.
    const TTipsSettings settings = ReadTipsSettings(iniPath);
    tips.SetShowOnStartup(settings.showOnStartup);
    tips.SetCurrentTip(settings.lastTip);
    tips.SetHelpContext(helpContext);
    if (!always && !tips.ShowOnStartup())
        return false;
    tips.Execute();
    return true;
}

bool SaveTipsSettings(const TTips& tips, const QString& iniPath)
{
    return WriteTipsSettings(iniPath, {.showOnStartup = tips.ShowOnStartup(), .lastTip = tips.CurrentTip()});
}

} // namespace kito
