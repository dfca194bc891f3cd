#pragma once
// A BLOB's picture as the image page shows it: its kind, the decoded image, or why a picture of
// a known kind is not shown. Decoding is bounded by the bytes (BlobImage::fits, the metafile's
// canvas) and may run on a worker thread: one picture at a time, so that a queued decode the
// user no longer waits for is dropped before it starts.
#include "BlobContent.h"

#include <QFuture>
#include <QImage>

namespace data {

struct BlobPicture {
    // None when the bytes hold no picture that can be read.
    BlobImageKind kind = BlobImageKind::None;
    // In a format a pixmap takes without converting it; null when nothing is shown.
    QImage image;
    // Why a picture of a known kind is not shown, such as BlobImage::tooLargeText.
    QString message;

    static BlobPicture decode(const QByteArray& bytes);
    // decode() on the pictures' worker thread. A future cancelled before its turn never runs;
    // one already running finishes, and its result is the caller's to drop.
    static QFuture<BlobPicture> decodeLater(const QByteArray& bytes);
};

} // namespace data
