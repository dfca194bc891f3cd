// The BLOB editor's image page: a picture decodes off the UI thread and shows when done; one
// too large for its bytes shows why instead; Stop, or another value, drops a decode in flight.
#include "HandMadeMetafile.h"
#include "HandMadePictures.h"

#include "data/ui/BlobImagePage.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest/QTest>

using data::BlobImagePage;

namespace {

QByteArray saved(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A photo-sized picture that takes its reader a while: 4000 x 3000 pixels of a pattern.
QByteArray photo()
{
    static const QByteArray bytes = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb((x * 7 + y) & 0xFF, (y * 3) & 0xFF, (x ^ y) & 0xFF);
        }
        return saved(image, "JPG");
    }();
    return bytes;
}

constexpr int DecodeWait = 30000;

} // namespace

class TestBlobImagePage : public QObject {
    Q_OBJECT
private slots:
    void showsThePictureOrWhyNot_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<QString>("text");
        QImage small(30, 20, QImage::Format_RGB32);
        small.fill(Qt::darkCyan);
        QTest::newRow("PNG") << saved(small, "PNG") << "Type: PNGImage" << QSize(30, 20) << QString();
        QTest::newRow("JPEG") << saved(small, "JPG") << "Type: JPEGImage" << QSize(30, 20) << QString();
        QTest::newRow("GIF") << testdata::handMadeGif(QSize(3, 2), QPoint(1, 1)) << "Type: GIFImage" << QSize(3, 2)
                             << QString();
        QTest::newRow("metafile") << testdata::handMadeMetafile() << "Type: Metafile" << QSize(200, 100) << QString();
        QTest::newRow("photo") << photo() << "Type: JPEGImage" << QSize(4000, 3000) << QString();
        QTest::newRow("GIF screen of 5792 x 5792 around one pixel")
            << testdata::handMadeGif(QSize(5792, 5792)) << "Type: GIFImage" << QSize(0, 0)
            << "The image is too large to show: 5792 x 5792 pixels in 43 bytes.";
        QTest::newRow("metafile box of 32767 inches") << testdata::emptyMetafile(QSize(32767, 32767), 1)
                                                      << "Type: Metafile" << QSize(2048, 2048) << QString();
        QTest::newRow("text") << QByteArray("no picture") << "Type: (not image)" << QSize(0, 0) << QString();
    }
    void showsThePictureOrWhyNot()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, type);
        QFETCH(QSize, shown);
        QFETCH(QString, text);
        BlobImagePage page;
        QSignalSpy decoded(&page, &BlobImagePage::decoded);
        page.setBytes(bytes);
        QTRY_COMPARE_WITH_TIMEOUT(decoded.count(), 1, DecodeWait);
        QVERIFY(!page.decoding());
        QVERIFY(page.stopButton()->isHidden());
        QCOMPARE(page.statusText(0), type);
        QCOMPARE(page.picture()->pixmap().size(), shown);
        QCOMPARE(page.picture()->text(), text);
        // The same bytes again: the picture stays, nothing decodes anew.
        page.setBytes(bytes);
        QVERIFY(!page.decoding());
        QCOMPARE(page.picture()->pixmap().size(), shown);
        // Bytes with no picture leave nothing of it behind.
        page.setBytes("no picture at all");
        QCOMPARE(decoded.count(), 2);
        QVERIFY(page.picture()->pixmap().isNull());
        QVERIFY(page.picture()->text().isEmpty());
    }

    // Another value while a picture decodes (the user moved to another row): only the new
    // value's picture is ever shown.
    void anotherValueDropsThePictureInFlight()
    {
        BlobImagePage page;
        QSignalSpy decoded(&page, &BlobImagePage::decoded);
        page.setBytes(photo());
        QVERIFY(page.decoding());
        QVERIFY(!page.stopButton()->isHidden());
        QCOMPARE(page.picture()->text(), QStringLiteral("Decoding the picture..."));
        QCOMPARE(page.statusText(0), QStringLiteral("Type: JPEGImage"));
        page.setBytes(testdata::handMadeGif(QSize(3, 2)));
        QCOMPARE(page.statusText(0), QStringLiteral("Type: GIFImage"));
        // One picture decodes at a time: the photo's decode, if it ran, ended before this one.
        QTRY_VERIFY_WITH_TIMEOUT(!page.decoding(), DecodeWait);
        QCOMPARE(decoded.count(), 1);
        QCOMPARE(page.picture()->pixmap().size(), QSize(3, 2));
    }

    // Stop gives the picture up: the page says so, no late result lands, and showing the value
    // again decodes it anew.
    void stopGivesThePictureUp()
    {
        BlobImagePage page;
        QSignalSpy decoded(&page, &BlobImagePage::decoded);
        page.setBytes(photo());
        page.stopButton()->click();
        QVERIFY(!page.decoding());
        QVERIFY(page.stopButton()->isHidden());
        QCOMPARE(page.picture()->text(), QStringLiteral("Stopped: the picture is not shown."));
        page.setBytes(photo());
        QVERIFY(page.decoding());
        QTRY_VERIFY_WITH_TIMEOUT(!page.decoding(), DecodeWait);
        QCOMPARE(decoded.count(), 1);
        QCOMPARE(page.picture()->pixmap().size(), QSize(4000, 3000));
    }
};

QTEST_MAIN(TestBlobImagePage)
#include "tst_blobimagepage.moc"
