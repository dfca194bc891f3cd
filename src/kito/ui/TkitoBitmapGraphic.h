#pragma once
// A picture kept as an image whose file form is the BMP format unchanged, whatever the
// file's extension (".rbmp" included), plus an optional extra data block that only
// Assign copies. Loading and saving never depend on the format being registered.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>

namespace kito {

class TkitoBitmapGraphic {
public:
    struct ExtraData {
        std::array<quint32, 4> values{};
        QByteArray bytes;
        bool operator==(const ExtraData&) const = default;
    };

    const QImage& Image() const { return m_image; }
    void SetImage(const QImage& image) { m_image = image; }
    const ExtraData& Extra() const { return m_extra; }
    void SetExtra(const ExtraData& extra) { m_extra = extra; }

    bool LoadFromFile(const QString& fileName);
    bool SaveToFile(const QString& fileName) const;

    // Copies the picture and the extra data block.
    void Assign(const TkitoBitmapGraphic& source);
    // Copies the picture, then throws KitoError "Source is not TkitoBitmapGraphic!": a
    // plain image has no extra data block to copy.
    void Assign(const QImage& source);

private:
    QImage m_image;
    ExtraData m_extra;
};

} // namespace kito
