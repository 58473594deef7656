// The pure rules behind the main screen: the designation table, the age rule
// and the stored date form.

#include "dates.h"
#include "designations.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace corvane;

// Each row feeds one lookup, age or date check, so a failure names the exact title, date pair or
// locale. The data functions add columns and rows that the matching test functions read back with
// QFETCH.
class TestDerivedFields : public QObject
{
    Q_OBJECT

private slots:
    void designationTable_data();
    void designationTable();
    void age_data();
    void age();
    void storedDatesAreOneFormInEveryLocale_data();
    void storedDatesAreOneFormInEveryLocale();
};

void TestDerivedFields::designationTable_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("payBand");
    QTest::addColumn<QString>("gradePay");
    // Each row holds a title, its pay band and its grade pay. In the last four rows the
    // expectations are empty: a lowercase title, a trailing space, a spelling other than the
    // table's, and an empty title. They show that the lookup finds only the exact text of an
    // entry.
    const char *rows[][3] = {
        {"Clerk", "9,560 - 18,545", "1000"},
        {"Officer", "11,765 - 31,540", "1000"},
        {"Manager", "23,700 - 42,020", "1000"},
        {"Senior Manager", "31,705 - 45,950", "1500"},
        {"Chief Manager", "42,020 - 51,490", "1500"},
        {"Assistant Genreral Manager", "50,030 - 59,170", "1500"},
        {"Deputy Genreral Manager", "59,170 - 66,070", "2000"},
        {"General Manager", "68,680 - 76,520", "2000"},
        {"Chief Financial Officer", "78,680 - 86,520", "2000"},
        {"Chief Executive Officer", "88,680 - 1,20,000", "2200"},
        {"President", "1,00,000 - 1,80,000", "2500"},
        {"clerk", "", ""},
        {"Clerk ", "", ""},
        {"Assistant General Manager", "", ""},
        {"", "", ""},
    };
    // The title is also the row's name, so a failing row reports the title it looked up; the empty
    // title gives a row with an empty name.
    for (const auto &row : rows)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1])
                              << QString::fromLatin1(row[2]);
}

void TestDerivedFields::designationTable()
{
    QFETCH(QString, title);
    QFETCH(QString, payBand);
    QFETCH(QString, gradePay);
    // The lookup searches the built-in table by title and returns an optional, empty when no entry
    // matches.
    const auto found = findDesignation(builtInDesignations(), title);
    // A match must exist exactly when a pay band is expected. The four rows with empty
    // expectations therefore test absence, and only found rows reach the field comparisons below.
    QCOMPARE(found.has_value(), !payBand.isEmpty());
    if (found) {
        QCOMPARE(found->payBand, payBand);
        QCOMPARE(found->gradePay, gradePay);
    }
}

void TestDerivedFields::age_data()
{
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QDate>("joining");
    QTest::addColumn<int>("age");
    // The expected ages equal the joining year minus the birth year. Here 2017 - 1990 = 27
    // although 15 December is still ahead on 2 January. Below, 2017 - 2020 gives -3 for a joining
    // before the birth.
    QTest::newRow("birthday still ahead") << QDate(1990, 12, 15) << QDate(2017, 1, 2) << 27;
    QTest::newRow("same day") << QDate(2017, 12, 24) << QDate(2017, 12, 24) << 0;
    QTest::newRow("joining before birth") << QDate(2020, 1, 1) << QDate(2017, 12, 31) << -3;
}

void TestDerivedFields::age()
{
    QFETCH(QDate, birth);
    QFETCH(QDate, joining);
    QFETCH(int, age);
    // The result is converted to int so QCOMPARE compares the same type as the int column.
    QCOMPARE(int(ageInYears(birth, joining)), age);
}

// Dates are stored day first with a four-digit year whatever the locale;
// what an earlier version stored in the locale's own short form still reads.
void TestDerivedFields::storedDatesAreOneFormInEveryLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("earlier"); // 24 December 2017 as an earlier version stored it
    QTest::newRow("en_IN") << u"en_IN"_s << u"24/12/2017"_s;
    QTest::newRow("en_US") << u"en_US"_s << u"12/24/2017"_s;
    QTest::newRow("de_DE") << u"de_DE"_s << u"24.12.2017"_s;
    QTest::newRow("C") << u"C"_s << u"24/12/2017"_s;
}

void TestDerivedFields::storedDatesAreOneFormInEveryLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, earlier);
    // setDefault changes the locale for the whole process. The end of this function puts the
    // system locale back for later rows.
    QLocale::setDefault(QLocale(locale));
    // Whatever the default locale, the output is day/month/four-digit year with leading zeros: 5
    // March 2017 gives 05/03/2017.
    QCOMPARE(shortDate(QDate(2017, 12, 24)), u"24/12/2017"_s);
    QCOMPARE(shortDate(QDate(2017, 3, 5)), u"05/03/2017"_s);
    QCOMPARE(parseShortDate(u"05/03/2017"_s), QDate(2017, 3, 5));
    // The earlier text is in each locale's own short form. For en_US, 12/24/2017 can only mean 24
    // December if it is read month first.
    QCOMPARE(parseShortDate(earlier), QDate(2017, 12, 24));
    // A round trip through a year before 1950 checks that the four-digit year survives writing and
    // reading back.
    QCOMPARE(parseShortDate(shortDate(QDate(1946, 11, 17))), QDate(1946, 11, 17));
    QVERIFY(!parseShortDate(u"not a date"_s).isValid());
    // 31 February is refused as invalid rather than carried over into March.
    QVERIFY(!parseShortDate(u"31/02/2017"_s).isValid());
    QLocale::setDefault(QLocale::system());
}

QTEST_MAIN(TestDerivedFields)
#include "tst_derivedfields.moc"
