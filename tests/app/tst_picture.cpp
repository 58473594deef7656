// Pictures load at the size of the box that shows them, so that a phone's
// photo of any size is accepted in little memory; a file that is not a
// picture is refused.

#include "failure.h"
#include "picture.h"

#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// A colour JPEG, painted in bands so that it is cheap to make: at 7000 x
// 7000 its full decoded size (196 MB) is past the reader's allocation limit.
QString writeJpeg(const QTemporaryDir &folder, QSize size,
                  QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone)
{
    QImage image(size, QImage::Format_Indexed8);
    image.setColorTable({qRgb(200, 40, 40), qRgb(40, 40, 200)});
    for (int y = 0; y < size.height(); ++y)
        memset(image.scanLine(y), y < size.height() / 2 ? 0 : 1, image.bytesPerLine());
    const QString path = folder.filePath(u"photo-%1x%2.jpg"_s.arg(size.width()).arg(size.height()));
    QImageWriter writer(path, "jpeg");
    writer.setTransformation(turn);
    if (!writer.write(image))
        qFatal("cannot write %s: %s", qPrintable(path), qPrintable(writer.errorString()));
    return path;
}

} // namespace

class TestPicture : public QObject
{
    Q_OBJECT

private slots:
    void aHugePhotoIsShownInTheBox_data();
    void aHugePhotoIsShownInTheBox();
    void aFileThatIsNoPictureIsRefused();

private:
    QTemporaryDir mFolder;
};

void TestPicture::aHugePhotoIsShownInTheBox_data()
{
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<int>("turn");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("48 megapixels") << QSize(7000, 7000) << 0 << QSize(150, 150);
    QTest::newRow("landscape") << QSize(8000, 4000) << 0 << QSize(150, 75);
    // Stored sideways with an orientation tag, as phones do: shown upright.
    QTest::newRow("turned") << QSize(8000, 4000) << int(QImageIOHandler::TransformationRotate90)
                            << QSize(85, 170);
    QTest::newRow("small") << QSize(30, 30) << 0 << QSize(150, 150);
}

void TestPicture::aHugePhotoIsShownInTheBox()
{
    QFETCH(QSize, stored);
    QFETCH(int, turn);
    QFETCH(QSize, shown);
    const QString path =
        writeJpeg(mFolder, stored, QImageIOHandler::Transformations(turn));
    QLabel box;
    box.setFixedSize(150, 170);
    showPicture(&box, path);
    QCOMPARE(box.pixmap().size(), shown);

    // Decoded no larger than the box: the memory stays small.
    const QPixmap decoded = loadPicture(path, box.size());
    QVERIFY(decoded.width() <= 170 && decoded.height() <= 170);
}

void TestPicture::aFileThatIsNoPictureIsRefused()
{
    const QString path = mFolder.filePath(u"letter.jpg"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Dear Sir, this is not a picture.\n");
    file.close();
    QLabel box;
    box.setFixedSize(150, 170);
    QVERIFY_THROWS_EXCEPTION(Failure, showPicture(&box, path));
    QVERIFY_THROWS_EXCEPTION(Failure, loadPicture(path, box.size()));
    QVERIFY(loadPicture(QString(), box.size()).isNull());
}

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
