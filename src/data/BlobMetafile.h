#pragma once
// Windows metafiles (placeable or bare) drawn into a picture by libwmf, for the BLOB editor's
// image page. The picture is at most MaxSide pixels on its longer side; a metafile larger than
// that is drawn scaled down, so a hostile header cannot ask for gigabytes.
#include <QByteArray>
#include <QImage>

namespace data {

struct BlobMetafile {
    static constexpr int MaxSide = 4096;

    // The metafile drawn on a transparent picture; a null image when the bytes do not play.
    static QImage render(const QByteArray& bytes);
};

} // namespace data
