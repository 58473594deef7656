// Names in the scripts an Indian office writes them in: the report, the
// payslips and the pay register print them as real text in embedded fonts,
// and every letter drawn, on paper or in a window, comes from a font that has
// it and can shape its script.

#include "appfixture.h"
#include "datacontrol.h"
#include "paydocuments.h"
#include "payregister.h"
#include "pdftext.h"
#include "reportpdf.h"
#include "textfont.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRawFont>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextLayout>

#include <utility>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

struct StaffName
{
    QString name;        // simple syllables: the PDF's text gives it back exactly
    QString designation; // with conjuncts, whose letters may come back reordered
    // Qt's PDF writer gives a glyph its letter back only through the font's
    // character map; Nafees joins Urdu's letters into glyphs that map has not.
    bool readBack = true;
};

const QList<StaffName> &staff()
{
    static const QList<StaffName> names{
        {u"राम कुमार"_s, u"क्षत्रिय प्रबंधक"_s},     // Hindi
        {u"सुनील पाटील"_s, u"लिपिक"_s},              // Marathi
        {u"অমল দাস"_s, u"কর্মচারী"_s},               // Bengali
        {u"கமலா"_s, u"எழுத்தர்"_s},                  // Tamil
        {u"కమల"_s, u"గుమస్తా"_s},                    // Telugu
        {u"કમલ"_s, u"કારકુન"_s},                     // Gujarati
        {u"ਗੁਰਮੀਤ"_s, u"ਕਲਰਕ"_s},                    // Gurmukhi
        {u"ಕಮಲ"_s, u"ಗುಮಾಸ್ತ"_s},                    // Kannada
        {u"രാമൻ"_s, u"ഗുമസ്തൻ"_s},                   // Malayalam
        {u"ରମା"_s, u"କିରାଣି"_s},                      // Odia
        {u"عمران خان"_s, u"ظہیر شاہ کے منشی"_s, false}, // Urdu, with letters DejaVu lacks
    };
    return names;
}

// Records every text a document draws, with the font it asks for, instead of
// drawing it. QPainter clips a text only when it is larger than the box it is
// drawn in, so a text drawn under a clip would lose part of its letters.
class TextRecorder : public QPaintEngine
{
public:
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}

    QList<std::pair<QString, QFont>> drawn;
    QStringList clipped;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF &, const QTextItem &item) override
    {
        drawn.append({item.text(), item.font()});
        if (painter()->hasClipping())
            clipped.append(item.text());
    }
    Type type() const override { return User; }
};

// An A4 page at a printer's 1200 dots per inch.
class RecordedPage : public QPaintDevice
{
public:
    mutable TextRecorder recorder;

    QPaintEngine *paintEngine() const override { return &recorder; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return 9921;
        case PdmHeight: return 14031;
        case PdmWidthMM: return 210;
        case PdmHeightMM: return 297;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 1200;
        case PdmNumColors: return std::numeric_limits<int>::max();
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }
};

// The glyph runs of this text as Qt lays it out in this font, following its
// fallback fonts letter by letter.
QList<QGlyphRun> glyphRunsOf(const QString &text, const QFont &font, const QPaintDevice *device)
{
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return layout.glyphRuns();
}

// A letter that no font of Qt's fallbacks has is drawn as an empty box.
QString missingGlyph(const QList<QGlyphRun> &runs)
{
    for (const QGlyphRun &run : runs)
        if (run.glyphIndexes().contains(0))
            return u"a letter without a glyph in "_s + run.rawFont().familyName();
    return {};
}

// Letters in Arabic script join only within one font: a word drawn from two
// has its letters cut apart where the fonts change. Returns the words of the
// text that would be.
QStringList wordsCutApart(const QString &text, const QFont &font, const QPaintDevice *device)
{
    QStringList cut;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (std::none_of(word.cbegin(), word.cend(),
                         [](QChar letter) { return letter.script() == QChar::Script_Arabic; }))
            continue;
        QSet<QString> fonts;
        for (const QGlyphRun &run : glyphRunsOf(word, font, device))
            fonts.insert(run.rawFont().familyName());
        if (fonts.size() > 1)
            cut << word;
    }
    return cut;
}

// Paints every page of the document, and checks each text it drew, in the
// font it drew it with.
void verifyDrawnTexts(const PagedDocument &document)
{
    RecordedPage page;
    const QRectF area(0, 0, page.width(), page.height());
    QPainter painter(&page);
    const int pages = document.pageCount(page, area);
    QVERIFY(pages > 0);
    for (int index = 0; index < pages; ++index)
        document.paintPage(painter, area, index);
    painter.end();
    QVERIFY(!page.recorder.drawn.isEmpty());
    QVERIFY2(page.recorder.clipped.isEmpty(), qPrintable(page.recorder.clipped.join(u" | "_s)));
    for (const auto &[text, font] : std::as_const(page.recorder.drawn)) {
        const QList<QGlyphRun> runs = glyphRunsOf(text, font, &page);
        const QString missing = missingGlyph(runs);
        QVERIFY2(missing.isEmpty(), qPrintable(text + u": "_s + missing));
        QCOMPARE(wordsCutApart(text, font, &page), QStringList());
    }
}

// Qt says this when it tried a font for a script that the font cannot shape.
QStringList &openTypeMisses()
{
    static QStringList misses;
    return misses;
}

QtMessageHandler earlierHandler = nullptr;

void noteOpenTypeMisses(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(u"OpenType support missing"_s))
        openTypeMisses() << message;
    earlierHandler(type, context, message);
}

// The fonts of a PDF file and whether each is embedded, as pdffonts lists them.
QStringList unembeddedFonts(const QString &path, QStringList &names)
{
    QProcess pdffonts;
    pdffonts.start(u"pdffonts"_s, {path});
    pdffonts.waitForFinished(60000);
    QStringList unembedded;
    const QStringList lines = QString::fromUtf8(pdffonts.readAllStandardOutput()).split(u'\n');
    for (const QString &line : lines.mid(2)) {
        const QStringList columns = line.split(u' ', Qt::SkipEmptyParts);
        if (columns.size() < 5)
            continue;
        names << columns.first();
        // name type [type...] encoding emb sub uni object ID
        if (columns.at(columns.size() - 5) != u"yes"_s)
            unembedded << columns.first();
    }
    return unembedded;
}

} // namespace

class TestIndianScripts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void documentsKeepTheNamesAsText();
    void everyDrawnLetterHasItsGlyph();
    void windowsDrawTheNames();
    void tablesDrawTheNames();

private:
    void storePayments();
    QList<Payment> storedPayments() const;

    std::unique_ptr<AppFixture> mApp;
    QTemporaryDir mFiles;
};

void TestIndianScripts::initTestCase()
{
    QLocale::setDefault(QLocale(u"en_IN"_s));
    earlierHandler = qInstallMessageHandler(noteOpenTypeMisses);
}

void TestIndianScripts::init()
{
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    mApp = std::make_unique<AppFixture>();
    QList<Fields> rows;
    for (int index = 0; index < staff().size(); ++index)
        rows.append({{u"id"_s, QString::number(index + 1)},
                     {u"Full Name"_s, staff().at(index).name},
                     {u"Designation"_s, staff().at(index).designation},
                     {u"Salary (Basic Pay)"_s, u"20000"_s},
                     {u"Grade Pay"_s, u"2000"_s}});
    addRows(*mApp->database, Schema::employees(), rows);
    mApp->clock.set(QDateTime(QDate(2027, 3, 31), QTime(17, 5, 0)));
}

void TestIndianScripts::cleanup()
{
    mApp.reset();
    const QStringList misses = std::exchange(openTypeMisses(), {});
    QVERIFY2(misses.isEmpty(), qPrintable(misses.join(u'\n')));
}

void TestIndianScripts::storePayments()
{
    choose(mApp->show(u"mainscreen"_s), u"payrun"_s);
    Screen *payRun = mApp->loaded(u"payrun"_s);
    QVERIFY(payRun && payRun->isVisible());
    mApp->messages.answers.enqueue(Answer::Yes);
    click(payRun, u"btnstorepayments"_s);
    QVERIFY2(mApp->messages.last().text.startsWith(u"Stored "_s),
             qPrintable(mApp->messages.last().text));
}

QList<Payment> TestIndianScripts::storedPayments() const
{
    DataControl payments(*mApp->database, Schema::payments());
    QList<Payment> rows;
    for (int row = 0; row < payments.recordCount(); ++row) {
        QStringList values;
        for (int field = 0; field < Schema::payments().fields.size(); ++field)
            values << payments.storedText(row, field);
        rows << Payment::fromRow(values);
    }
    return rows;
}

void TestIndianScripts::documentsKeepTheNamesAsText()
{
    storePayments();
    Screen *payRun = mApp->loaded(u"payrun"_s);
    const QString registerPdf = mApp->savedPdf(payRun, u"btnsaveregister"_s, mFiles.path());
    const QString payslipsPdf = mApp->savedPdf(payRun, u"btnsavepayslips"_s, mFiles.path());
    choose(mApp->loaded(u"mainscreen"_s), u"printemployeedetail"_s);
    const QString reportPdf = mFiles.filePath(u"report.pdf"_s);
    mApp->files.answers.enqueue(reportPdf);
    choose(mApp->loaded(u"DataReport1"_s), u"savereportpdf"_s);

    for (const QString &pdf : {registerPdf, payslipsPdf, reportPdf}) {
        const QString text = pdfPages(pdf).join(u'\n');
        for (const StaffName &person : staff())
            QVERIFY2(!person.readBack || text.contains(person.name),
                     qPrintable(person.name + u" in "_s + pdf + u":\n"_s + text));
        QStringList fonts;
        QCOMPARE(unembeddedFonts(pdf, fonts), QStringList());
        for (const char *family : {"Lohit-Devanagari", "Lohit-Tamil", "Lohit-Odia", "Nafees"})
            QVERIFY2(fonts.filter(QString::fromLatin1(family)).size() == 1,
                     qPrintable(pdf + u": "_s + fonts.join(u' ')));
    }
}

void TestIndianScripts::everyDrawnLetterHasItsGlyph()
{
    storePayments();
    const QList<Payment> payments = storedPayments();
    QCOMPARE(payments.size(), staff().size());
    verifyDrawnTexts(payslipsDocument(PayslipHeader::fromSettings(), payments));
    const PayRegister payRegister(PayslipHeader::fromSettings(), u"March 2027"_s, payments);
    verifyDrawnTexts(registerDocument(payRegister));
    const DataControl employees(*mApp->database, Schema::employees());
    const PagedTable report = employeeReportOf(employees, mApp->clock.now());
    verifyDrawnTexts(report.document());
}

// Every letter a window draws comes from a font that has it, and no word is
// split between two fonts, whether it is typed into a text box or an address
// box, or shown in a table.
void TestIndianScripts::windowsDrawTheNames()
{
    Screen *main = mApp->show(u"mainscreen"_s);
    auto *name = control<QLineEdit>(main, u"txtname"_s);
    auto *address = main->findChild<QPlainTextEdit *>();
    QVERIFY(address);
    const auto verifyDrawn = [](const QString &text, const QFont &font, const QWidget *widget) {
        const QString missing = missingGlyph(glyphRunsOf(text, font, widget));
        QVERIFY2(missing.isEmpty(), qPrintable(text + u": "_s + missing));
        QCOMPARE(wordsCutApart(text, font, widget), QStringList());
    };
    for (const StaffName &person : staff()) {
        for (const QString &text : {person.name, person.designation}) {
            name->setText(text);
            verifyDrawn(text, name->font(), name);
            address->setPlainText(text);
            verifyDrawn(text, address->font(), address);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(!main->grab().isNull());
    }
    name->setText(u"Amal"_s);
    QCOMPARE(name->font(), main->font());
}

void TestIndianScripts::tablesDrawTheNames()
{
    choose(mApp->show(u"mainscreen"_s), u"payrun"_s);
    Screen *payRun = mApp->loaded(u"payrun"_s);
    QVERIFY(payRun && payRun->isVisible());
    auto *table = payRun->findChild<QTableView *>();
    QVERIFY(table);
    auto *cells = qobject_cast<ScriptFontDelegate *>(table->itemDelegate());
    QVERIFY(cells);
    const QAbstractItemModel *model = table->model();
    QStringList drawn;
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QString text = index.data().toString();
            const QFont font = cells->fontAt(index);
            QCOMPARE(missingGlyph(glyphRunsOf(text, font, table)), QString());
            QCOMPARE(wordsCutApart(text, font, table), QStringList());
            drawn << text;
        }
    }
    for (const StaffName &person : staff())
        QVERIFY2(drawn.contains(person.name), qPrintable(person.name));
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestIndianScripts)
#include "tst_indianscripts.moc"
