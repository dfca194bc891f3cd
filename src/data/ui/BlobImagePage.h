#pragma once
// The BLOB editor's "Image" page: the picture in a value's bytes, decoded on the pictures'
// worker thread (BlobPicture::decodeLater) so that no value holds up the window. Its kind shows
// at once; while it decodes the page says so and offers Stop; a result for bytes the page no
// longer shows is dropped. A picture that is not shown says why in place of the picture.
#include "data/BlobPicture.h"

#include <QByteArray>
#include <QFutureWatcher>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace data {

class BlobImagePage : public QWidget {
    Q_OBJECT
public:
    explicit BlobImagePage(QWidget* parent = nullptr);

    // Shows the picture in these bytes; the same bytes again leave a shown or decoding
    // picture as it is.
    void setBytes(const QByteArray& bytes);
    // Gives up the picture being decoded: the page says it was stopped.
    void stop();
    bool decoding() const { return m_decoding != nullptr; }

    // The picture, or the text that stands for it.
    QLabel* picture() const { return m_picture; }
    QPushButton* stopButton() const { return m_stop; }
    // "Type: …" (panel 0) and "Size: … K" (panel 1) of the value's picture.
    QString statusText(int panel) const;

signals:
    // A decoded picture, or why there is none, is on the page.
    void decoded();

private:
    void startDecoding();
    // Cancels the decoding, if any; its result, should it still come, is dropped.
    void dropDecoding();
    void showPicture(const BlobPicture& picture);

    QByteArray m_bytes;
    BlobImageKind m_kind = BlobImageKind::None;
    // The page shows m_bytes' picture, or is decoding it (not after Stop).
    bool m_current = false;
    QPointer<QFutureWatcher<BlobPicture>> m_decoding;
    QLabel* m_picture = nullptr;
    QPushButton* m_stop = nullptr;
};

} // namespace data
