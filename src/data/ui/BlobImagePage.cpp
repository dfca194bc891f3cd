/*
 * Decodes the bytes handed to setBytes in the background and puts the picture, or a text, on a
 * label. A watcher's finished signal leads to showPicture, which emits decoded. m_decoding names
 * the one watcher whose result still counts, and m_current tells whether a repeat of the same
 * bytes can be ignored.
 */
#include "BlobImagePage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace data {

BlobImagePage::BlobImagePage(QWidget* parent) : QWidget(parent)
{
    m_picture = new QLabel;
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setWordWrap(true);
    auto* area = new QScrollArea;
    area->setWidget(m_picture);
    area->setWidgetResizable(true);
    m_stop = new QPushButton(QStringLiteral("Stop"));
    m_stop->hide();
    auto* stopRow = new QHBoxLayout;
    stopRow->addStretch();
    stopRow->addWidget(m_stop);
    stopRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area, 1);
    layout->addLayout(stopRow);
    connect(m_stop, &QPushButton::clicked, this, &BlobImagePage::stop);
}

void BlobImagePage::setBytes(const QByteArray& bytes)
{
    // m_current is needed beside the comparison: after stop() the same bytes decode again, and a
    // first call with empty bytes, equal to the initial m_bytes, still gets through.
    if (m_current && bytes == m_bytes)
        return;
    m_bytes = bytes;
    m_kind = BlobImage::kindOf(bytes);
    startDecoding();
}

QString BlobImagePage::statusText(int panel) const
{
    if (panel == 0)
        return BlobImage::typeText(m_kind);
    return panel == 1 ? BlobImage::sizeText(m_kind, m_bytes.size()) : QString();
}

void BlobImagePage::startDecoding()
{
    // The previous watcher has to be dropped before m_decoding is overwritten, or it would live on
    // until the page goes.
    dropDecoding();
    m_current = true;
    if (m_kind == BlobImageKind::None) {
        showPicture({});
        return;
    }
    auto* watcher = new QFutureWatcher<BlobPicture>(this);
    m_decoding = watcher;
    // Connected before setFuture(), so that a future which finishes at once is still noticed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        // A finished signal from a watcher that has been replaced or dropped ends here.
        if (watcher != m_decoding)
            return;
        m_decoding = nullptr;
        m_stop->hide();
        // A future can finish without a result, when cancelled for instance, and result() must not
        // be called then.
        showPicture(watcher->future().resultCount() > 0 ? watcher->result() : BlobPicture{});
    });
    watcher->setFuture(BlobPicture::decodeLater(m_bytes));
    m_picture->setText(QStringLiteral("Decoding the picture..."));
    m_stop->show();
}

void BlobImagePage::stop()
{
    if (!m_decoding)
        return;
    dropDecoding();
    m_current = false;
    m_picture->setText(QStringLiteral("Stopped: the picture is not shown."));
}

void BlobImagePage::dropDecoding()
{
    m_stop->hide();
    if (!m_decoding)
        return;
    // cancel() does not wait for the worker; clearing m_decoding below is what makes a late result
    // count for nothing.
    m_decoding->cancel();
    m_decoding->deleteLater();
    m_decoding = nullptr;
}

void BlobImagePage::showPicture(const BlobPicture& picture)
{
    // The decoder's kind replaces the one kindOf gave, before decoded is emitted, so a listener
    // calling statusText gets the new one.
    m_kind = picture.kind;
    // Setting the text it already holds would leave a picture in place.
    m_picture->clear();
    if (picture.image.isNull())
        m_picture->setText(picture.message);
    else
        m_picture->setPixmap(QPixmap::fromImage(picture.image));
    emit decoded();
}

} // namespace data
