/*
 * Draws a Windows metafile into an ARGB image. headerFits reads the header and walks the records
 * without libwmf; render calls it first and gives the bytes to the player only when it agrees. The
 * player's calls then build on one another: opening the memory, scanning for the bounding box,
 * asking for the display size, setting the device's box and size, playing, closing. The gd image
 * is then taken out of the device and its pixels are converted one by one.
 */
#include "BlobMetafile.h"

#include <libwmf/api.h>
#include <libwmf/gd.h>
// The gd image the player draws into: libwmf does not free it, nor export gd's own destroy.
#include <gd.h>

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

namespace data {

namespace {

// Owns the player; destroying it frees the drawing and the image the gd layer made.
class WmfPlayer {
public:
    WmfPlayer()
    {
        wmfAPI_Options options{};
        options.function = wmf_gd_function;
        const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
        // After a failed create the pointer is null: the destructor then has nothing to destroy,
        // and render returns a null image.
        if (wmf_api_create(&m_api, flags, &options) != wmf_E_None)
            m_api = nullptr;
    }
    ~WmfPlayer()
    {
        if (m_api)
            wmf_api_destroy(m_api);
    }
    // A copy would destroy the same player a second time.
    WmfPlayer(const WmfPlayer&) = delete;
    WmfPlayer& operator=(const WmfPlayer&) = delete;

    wmfAPI* api() const { return m_api; }

private:
    wmfAPI* m_api = nullptr;
};

// The order matters: the clip's list goes before the clip and the image itself last, since each
// pointer is read from the block freed after it.
struct GdImageFree {
    void operator()(gdImage* image) const
    {
        if (image->clip) {
            std::free(image->clip->list);
            std::free(image->clip);
        }
        std::free(image->_tpixels);
        std::free(image->tpixels);
        std::free(image->polyInts);
        std::free(image->style);
        std::free(image);
    }
};

// gd's true colour: 7-bit alpha (0 opaque, 127 clear) over RGB.
QRgb fromGd(int pixel)
{
    // The 63 rounds to the nearest step: 0 gives alpha 255, 127 gives 0, and 64 gives 255 - 16383
    // / 127 = 126.
    const int clear = (pixel >> 24) & 0x7F;
    return qRgba((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF, 255 - (clear * 255 + 63) / 127);
}

} // namespace

bool BlobMetafile::headerFits(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype length = bytes.size();
    constexpr quint32 PlaceableKey = 0x9AC6CDD7;
    constexpr qsizetype PlaceableSize = 22;
    constexpr qsizetype HeaderSize = 18;
    // The length is tested first, so the key is read only when four bytes are there.
    const qsizetype start = length >= 4 && qFromLittleEndian<quint32>(data) == PlaceableKey ? PlaceableSize : 0;
    if (length < start + HeaderSize)
        return false;
    const uchar* header = data + start;
    const quint16 type = qFromLittleEndian<quint16>(header);
    const quint16 headerWords = qFromLittleEndian<quint16>(header + 2);
    const quint16 version = qFromLittleEndian<quint16>(header + 4);
    // The header counts 16-bit words; doubling in 64 bits keeps a count of 0x80000000 from
    // wrapping to 0.
    const quint64 sizeBytes = 2 * quint64(qFromLittleEndian<quint32>(header + 6));
    const quint64 maxRecordWords = qFromLittleEndian<quint32>(header + 12);
    if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x0100 && version != 0x0300))
        return false;
    // The player reads that many bytes and allocates the largest record: both must lie within.
    if (sizeBytes < quint64(HeaderSize) || sizeBytes > quint64(length - start) || maxRecordWords < 3
        || 2 * maxRecordWords > sizeBytes)
        return false;
    qsizetype at = start + HeaderSize;
    const qsizetype end = start + qsizetype(sizeBytes);
    while (at + 6 <= end) {
        const quint64 words = qFromLittleEndian<quint32>(data + at);
        const quint16 function = qFromLittleEndian<quint16>(data + at + 4);
        // Three words are the size and function number alone. That minimum also moves the walk on
        // by at least six bytes a turn, so it ends.
        if (words < 3 || words > maxRecordWords || 2 * words > quint64(end - at))
            return false;
        // Bytes after the end record are not looked at.
        if (function == 0)
            return true;
        at += qsizetype(2 * words);
    }
    // Without an end record the metafile must at least end on a record's end.
    return at == end;
}

QImage BlobMetafile::render(const QByteArray& bytes)
{
    if (!headerFits(bytes))
        return {};
    WmfPlayer player;
    wmfAPI* api = player.api();
    if (!api)
        return {};
    wmf_gd_t* device = WMF_GD_GetData(api);
    device->type = wmf_gd_image;
    // The player reads the bytes in place and never writes them.
    QByteArray copy = bytes;
    if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(copy.data()), long(copy.size())) != wmf_E_None)
        return {};
    wmfD_Rect box{};
    unsigned int width = 0;
    unsigned int height = 0;
    if (wmf_scan(api, 0, &box) != wmf_E_None || wmf_display_size(api, &width, &height, 96, 96) != wmf_E_None
        || width == 0 || height == 0) {
        wmf_mem_close(api);
        return {};
    }
    // The strictest of three bounds wins, and 1.0 keeps small drawings from growing: 8192 x 1024
    // is halved by MaxSide to 4096 x 512, while 4096 x 4096 is halved by MaxPixels to 2048 x 2048.
    const double scale = std::min({1.0, double(MaxSide) / double(std::max(width, height)),
                                   std::sqrt(double(MaxPixels) / (double(width) * double(height)))});
    device->bbox = box;
    // A thin strip could round down to nothing: at 30000 x 2 the scaled height is about 0.27 and
    // is raised to 1.
    device->width = std::max(1u, unsigned(std::floor(width * scale)));
    device->height = std::max(1u, unsigned(std::floor(height * scale)));
    const bool played = wmf_play(api, 0, &box) == wmf_E_None;
    wmf_mem_close(api);
    // Taken before the result of playing is looked at, so the image of a failed play is freed as
    // well.
    const std::unique_ptr<gdImage, GdImageFree> drawing(static_cast<gdImage*>(std::exchange(device->gd_image, nullptr)));
    if (!played || !drawing)
        return {};
    const int* pixels = wmf_gd_image_pixels(drawing.get());
    if (!pixels)
        return {};
    QImage image(int(device->width), int(device->height), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = fromGd(pixels[qsizetype(y) * image.width() + x]);
    }
    return image;
}

} // namespace data
