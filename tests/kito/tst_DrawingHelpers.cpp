/*
 * Checks the drawing and picture helpers by their visible results: frames are painted into a small
 * image and read back as text, pictures are written to a temporary folder and loaded again, and
 * cursors are read from the application. The picture tests share one generated image and one pixel
 * comparison. They depend on the rbmp format being registered, which initTestCase does before the
 * first test runs.
 */
#include "kito/KitoError.h"
#include "kito/ui/CursorStack.h"
#include "kito/ui/DrawingHelpers.h"
#include "kito/ui/RapidBitmapPlugin.h"
#include "kito/ui/TkitoBitmapGraphic.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace kito;

namespace {

// Makes neighbouring pixels differ, so that shifted, flipped or channel-swapped rows show up. Red
// peaks at 6 * 37 = 222 and green at 4 * 51 = 204; only the blue product can pass 255 (6 * 4 * 13
// = 312) and is masked.
QImage sampleImage()
{
    QImage image(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 37, y * 51, (x * y * 13) & 0xFF));
    return image;
}

// The top byte is masked off because only the colour has to survive a file. Sizes are compared
// first, which keeps the pixel reads inside both images.
void comparePixels(const QImage& actual, const QImage& expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            QCOMPARE(actual.pixel(x, y) & 0xFFFFFF, expected.pixel(x, y) & 0xFFFFFF);
}

// The frame as characters: '.' background, 'T' top-left colour, 'B' bottom-right colour.
QStringList framePicture(int width)
{
    QImage image(6, 5, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read.
        QPainter painter(&image);
        painter.setPen(Qt::green);
        Draw3DFrame(painter, QRect(0, 0, 6, 5), Qt::red, width, Qt::blue);
        // Green is used for neither edge, so a pen left behind by the frame is noticed. The
        // one-row answer matches no expected picture and shows up as the failure text.
        if (painter.pen().color() != QColor(Qt::green))
            return {"the painter's pen was changed"};
    }
    QStringList rows;
    for (int y = 0; y < image.height(); ++y) {
        QString row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            row += pixel == qRgb(255, 0, 0) ? 'T' : pixel == qRgb(0, 0, 255) ? 'B' : '.';
        }
        rows << row;
    }
    return rows;
}

} // namespace

class TestDrawingHelpers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterRapidBitmapFormat(); }
    void frameOfWidthOne();
    void frameOfWidthTwoNests();
    void rapidBitmapRoundTrip();
    void rapidBitmapIsBmp();
    void bitmapGraphicKeepsExtraData();
    void popCursorWithEmptyStack();
    void pictureDialogsOfferRapidBitmap();
};

void TestDrawingHelpers::frameOfWidthOne()
{
    // The top right and bottom left corners belong to the second colour.
    QCOMPARE(framePicture(1), (QStringList{"TTTTTB", "T....B", "T....B", "T....B", "BBBBBB"}));
}

void TestDrawingHelpers::frameOfWidthTwoNests()
{
    // The second ring is the same frame moved in by one pixel on each side: row 1 is the outer T,
    // the inner TTT and B, then the outer B.
    QCOMPARE(framePicture(2), (QStringList{"TTTTTB", "TTTTBB", "TT..BB", "TBBBBB", "BBBBBB"}));
}

void TestDrawingHelpers::rapidBitmapRoundTrip()
{
    QVERIFY(QImageReader::supportedImageFormats().contains("rbmp"));
    QTemporaryDir dir;
    const QString path = dir.filePath("picture.rbmp");
    const QImage image = sampleImage();
    // No format is passed, so Qt picks the writer by the file's suffix.
    QVERIFY(image.save(path));
    QCOMPARE(QImageReader(path).format(), QByteArray("rbmp"));
    comparePixels(QImage(path), image);
}

void TestDrawingHelpers::rapidBitmapIsBmp()
{
    QTemporaryDir dir;
    const QImage image = sampleImage();
    // Saved as .rbmp, read as .bmp ...
    QVERIFY(image.save(dir.filePath("a.rbmp")));
    // A plain copy changes the name but no byte, so loading it shows that both formats share one
    // layout.
    QVERIFY(QFile::copy(dir.filePath("a.rbmp"), dir.filePath("a.bmp")));
    QCOMPARE(QImageReader(dir.filePath("a.bmp")).format(), QByteArray("bmp"));
    comparePixels(QImage(dir.filePath("a.bmp")), image);
    // ... and the reverse.
    QVERIFY(image.save(dir.filePath("b.bmp")));
    QVERIFY(QFile::copy(dir.filePath("b.bmp"), dir.filePath("b.rbmp")));
    comparePixels(QImage(dir.filePath("b.rbmp")), image);
    // A file that is no BMP does not load as one.
    QFile bad(dir.filePath("bad.rbmp"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    QVERIFY(QImage(dir.filePath("bad.rbmp")).isNull());
}

void TestDrawingHelpers::bitmapGraphicKeepsExtraData()
{
    QTemporaryDir dir;
    TkitoBitmapGraphic graphic;
    graphic.SetImage(sampleImage());
    graphic.SetExtra({{1, 2, 3, 4}, "extra"});
    QVERIFY(graphic.SaveToFile(dir.filePath("g.rbmp")));
    TkitoBitmapGraphic loaded;
    QVERIFY(loaded.LoadFromFile(dir.filePath("g.rbmp")));
    comparePixels(loaded.Image(), sampleImage());
    QCOMPARE(loaded.Extra(), TkitoBitmapGraphic::ExtraData{});  // files never carry the block

    TkitoBitmapGraphic copy;
    copy.Assign(graphic);
    QCOMPARE(copy.Extra(), graphic.Extra());
    try {
        copy.Assign(QImage(3, 3, QImage::Format_RGB32));
        // QFAIL returns instead of throwing, so the handler below cannot swallow it.
        QFAIL("a plain image must be refused");
    } catch (const KitoError& error) {
        QCOMPARE(QString(error.what()), "Source is not TkitoBitmapGraphic!");
    }
    // The refusal comes after the picture was taken over: the image is already the 3 x 3 one,
    // while the extra block is still that of the earlier Assign.
    QCOMPARE(copy.Image().size(), QSize(3, 3));
    QCOMPARE(copy.Extra(), graphic.Extra());
    QVERIFY(!loaded.LoadFromFile(dir.filePath("missing.rbmp")));
    // A failed load leaves the earlier picture in place.
    QCOMPARE(loaded.Image().size(), sampleImage().size());
}

void TestDrawingHelpers::popCursorWithEmptyStack()
{
    PopCursor();
    QVERIFY(!QGuiApplication::overrideCursor());
    PushCursor(Qt::WaitCursor);
    PushCursor(Qt::BusyCursor);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    PopCursor();
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    PopCursor();
    // Two pushes, three pops: the surplus one must do nothing, like the pop on the empty stack at
    // the start.
    PopCursor();
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestDrawingHelpers::pictureDialogsOfferRapidBitmap()
{
    const QStringList entries = PictureFileFilter().split(QStringLiteral(";;"));
    QVERIFY(entries.size() > 2);
    QVERIFY2(entries.first().startsWith(QStringLiteral("All pictures (")), qPrintable(entries.first()));
    QVERIFY(entries.first().contains(QStringLiteral("*.rbmp")));
    // One entry each: the registered format is listed once and does not displace BMP, though the
    // contents are alike.
    QCOMPARE(entries.count(QStringLiteral("Rapid Bitmap (*.rbmp)")), 1);
    QCOMPARE(entries.count(QStringLiteral("BMP files (*.bmp)")), 1);
}

// Override cursors need a GUI application, so the guiless main would not do here.
QTEST_MAIN(TestDrawingHelpers)
#include "tst_DrawingHelpers.moc"
