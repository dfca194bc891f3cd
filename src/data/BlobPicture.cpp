/*
 * Decodes a BLOB's bytes into a picture ready to show, or into a message saying why not. decode
 * checks the header's claims before a reader allocates anything and checks the size again on the
 * picture read. decodeLater runs the same decode on a pool of one thread and hands the result over
 * through a promise, whose future also carries a cancellation back.
 */
#include "BlobPicture.h"

#include "BlobMetafile.h"

#include <QCoreApplication>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>

namespace data {

namespace {

// Premultiplied alpha only where there is alpha to keep.
QImage displayable(const QImage& image)
{
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

QThreadPool& pictureThread();

// Decoding ends with the application, before Qt unloads the image readers: what waits is
// dropped, a decode under way finishes.
void finishDecoding()
{
    // Clearing comes first, so that the wait covers no more than the decode under way.
    pictureThread().clear();
    pictureThread().waitForDone();
}

class PictureThread : public QThreadPool {
public:
    PictureThread()
    {
        setMaxThreadCount(1);
        // Registered when the pool is first used, so an application that decodes nothing later has
        // no routine to run.
        qAddPostRoutine(&finishDecoding);
    }
};

QThreadPool& pictureThread()
{
    static PictureThread pool;
    return pool;
}

} // namespace

BlobPicture BlobPicture::decode(const QByteArray& bytes)
{
    BlobPicture picture;
    picture.kind = BlobImage::kindOf(bytes);
    if (picture.kind == BlobImageKind::Metafile) {
        picture.image = BlobMetafile::render(bytes);
    } else if (picture.kind != BlobImageKind::None && BlobImage::chunksFit(bytes)) {
        const QSize declared = BlobImage::declaredSize(bytes);
        if (BlobImage::pixelsFit(declared, bytes.size()))
            picture.image = QImage::fromData(bytes);
        // A header that understated its picture is caught on the picture read.
        const QSize size = picture.image.isNull() ? declared : picture.image.size();
        // An unknown declared size passes pixelsFit, so such a picture is bounded only here. The
        // early return keeps the kind beside the message.
        if (!BlobImage::pixelsFit(size, bytes.size())) {
            picture.image = QImage();
            picture.message = BlobImage::tooLargeText(size, bytes.size());
            return picture;
        }
    }
    if (picture.image.isNull())
        picture.kind = BlobImageKind::None;
    else
        picture.image = displayable(picture.image);
    return picture;
}

QFuture<BlobPicture> BlobPicture::decodeLater(const QByteArray& bytes)
{
    // The pool's task must be copyable and a QPromise can only be moved, hence the shared pointer.
    auto promise = std::make_shared<QPromise<BlobPicture>>();
    promise->start();
    QFuture<BlobPicture> future = promise->future();
    pictureThread().start([promise, bytes] {
        if (!promise->isCanceled()) {
            try {
                promise->addResult(decode(bytes));
            } catch (const std::exception& failure) {
                BlobPicture unread;
                unread.message = QStringLiteral("The picture cannot be read: %1").arg(QString::fromLocal8Bit(failure.what()));
                promise->addResult(unread);
            }
        }
        // Reached after a result, a failure or a cancellation alike, so that whoever waits on the
        // future is released.
        promise->finish();
    });
    return future;
}

} // namespace data
