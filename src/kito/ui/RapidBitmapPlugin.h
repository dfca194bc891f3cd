#pragma once
// The "rbmp" picture format ("Rapid Bitmap"): Windows BMP files under another extension.
// Built into the program as a static image plug-in, so QImage, QImageReader and the file
// dialogs' format lists know it once RegisterRapidBitmapFormat has run.
#include <QImageIOPlugin>

namespace kito {

inline constexpr char RapidBitmapExtension[] = "rbmp";
inline constexpr char RapidBitmapDescription[] = "Rapid Bitmap";

class RapidBitmapPlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "RapidBitmap.json")
public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override;
    QImageIOHandler* create(QIODevice* device, const QByteArray& format = {}) const override;
};

// Makes the format known to Qt's picture system; runs once, later calls do nothing.
void RegisterRapidBitmapFormat();

// The filter of an open-picture dialog: every readable picture first, then one entry per
// format, "Rapid Bitmap (*.rbmp)" among them.
QString PictureFileFilter();

} // namespace kito
