/*
 * Reads and writes the picture as BMP by naming the format, so the file's extension plays no part;
 * the extra data block is not stored in the file.
 */
#include "TkitoBitmapGraphic.h"

#include "kito/KitoError.h"
#include "kito/SafeSaveFile.h"

namespace kito {

bool TkitoBitmapGraphic::LoadFromFile(const QString& fileName)
{
    QImage loaded;
    // Loading into a local image first keeps the current picture when the read fails.
    if (!loaded.load(fileName, "BMP"))
        return false;
    m_image = loaded;
    return true;
}

bool TkitoBitmapGraphic::SaveToFile(const QString& fileName) const
{
    SafeSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || !m_image.save(&file, "BMP"))
        return false;
    return file.commit();
}

void TkitoBitmapGraphic::Assign(const TkitoBitmapGraphic& source)
{
    m_image = source.m_image;
    m_extra = source.m_extra;
}

void TkitoBitmapGraphic::Assign(const QImage& source)
{
    m_image = source;
    throw KitoError("Source is not TkitoBitmapGraphic!");
}

} // namespace kito
