#pragma once
// Windows metafiles (placeable or bare) drawn into a picture by libwmf, for the BLOB editor's
// image page. The picture is at most MaxSide pixels on its longer side and MaxPixels in all; a
// metafile larger than that is drawn scaled down, so a hostile header cannot ask for gigabytes,
// nor for seconds of drawing: a few bytes of drawing legitimately cover any size, so the bound
// is the canvas, not the bytes. The player sizes its buffers by the header's counts, so only
// bytes whose header and records fit the BLOB reach it.
#include <QByteArray>
#include <QImage>

namespace data {

struct BlobMetafile {
    static constexpr int MaxSide = 4096;
    // 48 bytes declaring 32767 inches a side took over a second drawn on 4096 x 4096 pixels.
    static constexpr qint64 MaxPixels = 2048 * 2048;

    // The metafile drawn on a transparent picture; a null image when the bytes do not play.
    static QImage render(const QByteArray& bytes);
    // Whether the header is a metafile's and its sizes agree with the bytes: the whole size and
    // the largest record lie within them, and every record up to the end record fits.
    static bool headerFits(const QByteArray& bytes);
};

} // namespace data
