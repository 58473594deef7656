// The five "Upload" buttons of the main screen, with real picture files and a
// scripted file dialog.

#include "appfixture.h"
#include "datacontrol.h"
#include "schema.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

class TestDocuments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void eachButtonWritesItsOwnBox_data();
    void eachButtonWritesItsOwnBox();
    void aFileThatIsNoPictureIsRefused();
    void cancelChangesNothing();
    void uploadedPathsAreStored();

private:
    // Writes a solid 60 by 80 picture in the given format under the temporary folder and returns
    // its path. The name's extension need not match the format: uploadedPathsAreStored saves PNG
    // data as marks.gif.
    QString picture(const QString &name, const char *format);
    QImage shown() const { return control<QLabel>(mScreen, u"imgbox"_s)->pixmap().toImage(); }

    // The folder lives as long as the test object, so notes.txt from initTestCase and each picture
    // stay on disk across test functions.
    QTemporaryDir mFiles;
    std::unique_ptr<AppFixture> mApp;
    Screen *mScreen = nullptr;
    // The five path boxes, one per Upload button. eachButtonWritesItsOwnBox checks that only the
    // clicked button's box receives a path.
    const QStringList mBoxes{u"txtimgpath"_s, u"txtmarksheetpath"_s, u"txtrcpath"_s,
                             u"txtccpath"_s, u"txtacpath"_s};
};

QString TestDocuments::picture(const QString &name, const char *format)
{
    const QString path = mFiles.filePath(name);
    QImage image(60, 80, QImage::Format_RGB32);
    image.fill(QColor(0x20, 0x60, 0xa0));
    image.save(path, format);
    return path;
}

void TestDocuments::initTestCase()
{
    // A text file with an image-like neighbour in the same folder. aFileThatIsNoPictureIsRefused
    // offers it to a button to get a refusal.
    QFile text(mFiles.filePath(u"notes.txt"_s));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture\n");
}

void TestDocuments::init()
{
    // A new fixture per test function, so the screen, database, scripted answers and message log
    // start fresh. cleanup destroys it again.
    mApp = std::make_unique<AppFixture>();
    mScreen = mApp->show(u"mainscreen"_s);
    choose(mScreen, u"newregistration"_s);
    // Messages from opening the screen are cleared, so each test counts only those its own clicks
    // cause.
    mApp->messages.clear();
}

void TestDocuments::cleanup()
{
    mApp.reset();
}

void TestDocuments::eachButtonWritesItsOwnBox_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("format");
    // The photo file name has a space and an uppercase extension, and the caste row uses a bitmap.
    // The upload must accept these as well as .jpg and .png.
    QTest::newRow("photo") << u"btnphotoupload"_s << u"txtimgpath"_s << u"Photo Asha.JPG"_s << QByteArray("JPG");
    QTest::newRow("marksheet") << u"btnmarksheetupload"_s << u"txtmarksheetpath"_s << u"marks.png"_s << QByteArray("PNG");
    QTest::newRow("residence") << u"btnrcupload"_s << u"txtrcpath"_s << u"residence.jpg"_s << QByteArray("JPG");
    QTest::newRow("caste, a bitmap") << u"btnccupload"_s << u"txtccpath"_s << u"caste.bmp"_s << QByteArray("BMP");
    QTest::newRow("adhar card") << u"btnacupload"_s << u"txtacpath"_s << u"adhar.jpg"_s << QByteArray("JPG");
}

void TestDocuments::eachButtonWritesItsOwnBox()
{
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(QString, file);
    QFETCH(QByteArray, format);
    const QString path = picture(file, format.constData());
    // The scripted file dialog takes its answers from this queue, one per click. The answer must
    // be queued before the click that opens the dialog.
    mApp->files.answers.enqueue(path);
    click(mScreen, button);
    QVERIFY(mApp->messages.shown.isEmpty());
    // The filters offered by the last dialog opened, compared as a whole list in order.
    QCOMPARE(mApp->files.filtersShown.last(), (QStringList{u"All Files (*.*)"_s, u"jpg (*.jpg)"_s}));
    // Every box except the button's own must stay empty, which catches a button writing into a
    // neighbour's box.
    for (const QString &other : mBoxes)
        QCOMPARE(textOf(mScreen, other), other == box ? path : QString());
    // Whichever button was used, the picture label ends up holding a non-empty image.
    QVERIFY(!shown().isNull());
}

void TestDocuments::aFileThatIsNoPictureIsRefused()
{
    const QString photo = picture(u"asha.jpg"_s, "JPG");
    mApp->files.answers.enqueue(photo);
    click(mScreen, u"btnphotoupload"_s);
    // The photo shown after the first upload is kept so the refused upload can be checked not to
    // replace it.
    const QImage before = shown();

    mApp->files.answers.enqueue(mFiles.filePath(u"notes.txt"_s));
    click(mScreen, u"btnacupload"_s);
    // Exactly one message: the refusal. No second message follows the information box.
    QCOMPARE(mApp->messages.shown.size(), 1);
    QCOMPARE(mApp->messages.last().text, u"Please select .jpg file only"_s);
    QCOMPARE(mApp->messages.last().title, u"Wrong File Selected"_s);
    QCOMPARE(mApp->messages.last().style, MessageStyle::Information);
    QCOMPARE(textOf(mScreen, u"txtacpath"_s), QString());
    QCOMPARE(textOf(mScreen, u"txtimgpath"_s), photo);
    QCOMPARE(shown(), before);
    // QTRY_VERIFY keeps rechecking until its timeout, so focus only has to reach the button once
    // pending events have run.
    QTRY_VERIFY(control<QWidget>(mScreen, u"btnacupload"_s)->hasFocus());
}

void TestDocuments::cancelChangesNothing()
{
    const QString photo = picture(u"asha.jpg"_s, "JPG");
    mApp->files.answers.enqueue(photo);
    click(mScreen, u"btnphotoupload"_s);
    const QImage before = shown();
    // An empty answer stands for the operator cancelling the dialog. Both cancels, one on a filled
    // box and one on an empty box, must leave everything as it was.
    mApp->files.answers.enqueue(std::nullopt);
    click(mScreen, u"btnphotoupload"_s);
    mApp->files.answers.enqueue(std::nullopt);
    click(mScreen, u"btnmarksheetupload"_s);
    QCOMPARE(textOf(mScreen, u"txtimgpath"_s), photo);
    QCOMPARE(textOf(mScreen, u"txtmarksheetpath"_s), QString());
    QCOMPARE(shown(), before);
    QVERIFY(mApp->messages.shown.isEmpty());
}

void TestDocuments::uploadedPathsAreStored()
{
    typeInto(mScreen, u"txtid"_s, u"5"_s);
    const QString photo = picture(u"Asha Photo.JPG"_s, "JPG");
    // PNG data saved under a .gif name. The stored value is the chosen path itself, extension
    // included.
    const QString marks = picture(u"marks.gif"_s, "PNG");
    mApp->files.answers.enqueue(photo);
    click(mScreen, u"btnphotoupload"_s);
    mApp->files.answers.enqueue(marks);
    click(mScreen, u"btnmarksheetupload"_s);
    click(mScreen, u"btnsave"_s);
    // The employee table is read back through a DataControl after Save, so the check covers what
    // reached the database rather than the screen.
    DataControl stored(*mApp->database, Schema::employees());
    QCOMPARE(stored.value(u"Photo"_s), photo);
    QCOMPARE(stored.value(u"Marksheet"_s), marks);
    // No file was chosen for Adhar Card, so its column is stored empty.
    QCOMPARE(stored.value(u"Adhar Card"_s), QString());
}

QTEST_MAIN(TestDocuments)
#include "tst_documents.moc"
