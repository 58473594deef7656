// The checks of an employee's statutory details, which the Statutory
// Details window and the import share: a value taken in its stored form, or
// refused with the field and its rule named; every one may stay empty.

#include "employeechecks.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace corvane;

// Runs with no GUI; QTest calls each _data slot first and feeds its rows, one at a time, to the
// slot of the same name, so a failing row is reported under its own name.
class TestEmployeeChecks : public QObject
{
    Q_OBJECT

private slots:
    void statutoryDetails_data();
    void statutoryDetails();
    void everyStatutoryDetailMayStayEmpty();
    void leavingComesNotBeforeJoining_data();
    void leavingComesNotBeforeJoining();
};

void TestEmployeeChecks::statutoryDetails_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("refusal");
    // A row the check accepts: its refusal is a null QString, and statutoryDetails expects the
    // verdict's problem to equal it, so acceptance means an empty problem.
    auto taken = [](const char *name, const QString &field, const QString &given, const QString &stored) {
        QTest::newRow(name) << field << given << stored << QString();
    };
    // A row the check refuses: the stored column is empty, so a refused value must leave
    // verdict.stored empty as well.
    auto refused = [](const char *name, const QString &field, const QString &given, const QString &refusal) {
        QTest::newRow(name) << field << given << QString() << refusal;
    };
    // The spaces around the UAN are dropped on storing; since stored then differs from given,
    // statutoryDetails expects isStoredDetail to be false for this row.
    taken("UAN", u"UAN"_s, u" 100200300400 "_s, u"100200300400"_s);
    refused("UAN of 11 digits", u"UAN"_s, u"10020030040"_s, u"UAN \"10020030040\" is not 12 digits"_s);
    refused("UAN with a letter", u"UAN"_s, u"10020030040O"_s, u"UAN \"10020030040O\" is not 12 digits"_s);
    // Small letters are taken and stored in capitals, which also keeps this row off
    // isStoredDetail's quick path.
    taken("PAN in small letters", u"PAN"_s, u"abcde1234f"_s, u"ABCDE1234F"_s);
    refused("PAN short", u"PAN"_s, u"ABCD1234"_s,
            u"PAN \"ABCD1234\" is not five letters, four digits and one letter"_s);
    refused("PAN digits last", u"PAN"_s, u"ABCDE12345"_s,
            u"PAN \"ABCDE12345\" is not five letters, four digits and one letter"_s);
    taken("ESI number", u"ESI IP Number"_s, u"3100123456"_s, u"3100123456"_s);
    refused("ESI number of 9 digits", u"ESI IP Number"_s, u"310012345"_s,
            u"ESI IP Number \"310012345\" is not 10 digits"_s);
    // The account is compared as text, so its leading zero is kept; accounts 9 and 18 digits long
    // are taken, 8 and 19 refused, and spaces count against it.
    taken("account of 9 digits", u"Bank Account"_s, u"012345678"_s, u"012345678"_s);
    taken("account of 18 digits", u"Bank Account"_s, u"123456789012345678"_s, u"123456789012345678"_s);
    refused("account of 8 digits", u"Bank Account"_s, u"12345678"_s,
            u"Bank Account \"12345678\" is not 9 to 18 digits"_s);
    refused("account of 19 digits", u"Bank Account"_s, u"1234567890123456789"_s,
            u"Bank Account \"1234567890123456789\" is not 9 to 18 digits"_s);
    refused("account with spaces", u"Bank Account"_s, u"1234 5678 90"_s,
            u"Bank Account \"1234 5678 90\" is not 9 to 18 digits"_s);
    taken("IFSC", u"IFSC"_s, u"sbin0abc123"_s, u"SBIN0ABC123"_s);
    // The shared tail of both IFSC refusals: one value has a 1 where the 0 belongs, the other is a
    // character short.
    const QString ifsc = u"is not four letters, a 0 and six letters or digits"_s;
    refused("IFSC without its 0", u"IFSC"_s, u"SBIN1001234"_s, u"IFSC \"SBIN1001234\" "_s + ifsc);
    refused("IFSC short", u"IFSC"_s, u"SBIN000123"_s, u"IFSC \"SBIN000123\" "_s + ifsc);
    taken("e-mail", u"E-mail"_s, u"asha.rao@office.co.in"_s, u"asha.rao@office.co.in"_s);
    const QString address = u"is not an address (one @, a dot in the domain, no spaces)"_s;
    for (const QString &wrong : {u"asha@office"_s, u"asha@office."_s, u"@office.in"_s,
                                 u"asha@home@office.in"_s, u"asha rao@office.in"_s})
        refused(qPrintable(u"e-mail "_s + wrong), u"E-mail"_s, wrong,
                u"E-mail \"%1\" "_s.arg(wrong) + address);
    taken("state in another case", u"Work State"_s, u"west bengal"_s, u"West Bengal"_s);
    taken("union territory", u"Work State"_s, u"Puducherry"_s, u"Puducherry"_s);
    refused("no state", u"Work State"_s, u"Bombay"_s,
            u"Work State \"Bombay\" is not a state or union territory of India"_s);
    taken("full wages", u"PF on Full Wages"_s, u"yes"_s, u"Yes"_s);
    taken("not full wages", u"PF on Full Wages"_s, u"No"_s, u"No"_s);
    // "yes" in small letters is stored as Yes, while the single letter Y is refused.
    refused("full wages as Y", u"PF on Full Wages"_s, u"Y"_s,
            u"PF on Full Wages \"Y\" is neither Yes nor No"_s);
    taken("date of leaving", u"Date of Leaving"_s, u"31/03/2025"_s, u"31/03/2025"_s);
    // 2025 is not a leap year, so this day does not exist even though it fits the dd/mm/yyyy form.
    refused("no such day", u"Date of Leaving"_s, u"29/02/2025"_s,
            u"Date of Leaving \"29/02/2025\" is not a date (dd/mm/yyyy)"_s);
    // Free text is stored as given; though unchanged, this field and the date of leaving are both
    // kept off isStoredDetail's quick path.
    taken("reason of another kind", u"Reason of Leaving"_s, u"Moved to Pune"_s, u"Moved to Pune"_s);
}

void TestEmployeeChecks::statutoryDetails()
{
    QFETCH(QString, field);
    QFETCH(QString, given);
    QFETCH(QString, stored);
    QFETCH(QString, refusal);
    // Every row checks both the problem and the stored form, and the expected isStoredDetail
    // answer is derived from the same row: false for the UAN given with spaces, true for the ESI
    // number, whose stored form equals what was given; isStoredDetail is handed the value as UTF-8
    // bytes.
    const EmployeeChecks::Verdict verdict = EmployeeChecks::check(field, given);
    QCOMPARE(verdict.problem, refusal);
    QCOMPARE(verdict.stored, stored);
    // The import's quick path takes only what the check stores unchanged.
    QCOMPARE(EmployeeChecks::isStoredDetail(field, given.toUtf8()),
             refusal.isEmpty() && stored == given && field != u"Date of Leaving"
                 && field != u"Reason of Leaving");
}

void TestEmployeeChecks::everyStatutoryDetailMayStayEmpty()
{
    // Every field statutoryFields lists is tried both as a null string and as blanks; neither may
    // be refused, and what is stored may be blanks but nothing else.
    for (const QString &field : EmployeeChecks::statutoryFields()) {
        for (const QString &empty : {QString(), u"  "_s}) {
            const EmployeeChecks::Verdict verdict = EmployeeChecks::check(field, empty);
            QVERIFY2(verdict.problem.isEmpty(), qPrintable(field));
            QVERIFY2(verdict.stored.trimmed().isEmpty(), qPrintable(field));
        }
    }
}

void TestEmployeeChecks::leavingComesNotBeforeJoining_data()
{
    QTest::addColumn<QString>("leaving");
    QTest::addColumn<QString>("joining");
    // An empty refusal means the pair is accepted; this message quotes the dates without quotation
    // marks, unlike the refusals of check.
    QTest::addColumn<QString>("refusal");
    QTest::newRow("the day before") << u"14/06/2020"_s << u"15/06/2020"_s
                                    << u"Date of Leaving 14/06/2020 is before the Date of Joining 15/06/2020"_s;
    QTest::newRow("the same day") << u"15/06/2020"_s << u"15/06/2020"_s << QString();
    QTest::newRow("years after") << u"31/03/2025"_s << u"15/06/2020"_s << QString();
    // With either date missing there is nothing to compare, so neither case is refused, and
    // leaving on the joining day itself is allowed too.
    QTest::newRow("no joining known") << u"31/03/2025"_s << QString() << QString();
    QTest::newRow("not left") << QString() << u"15/06/2020"_s << QString();
}

void TestEmployeeChecks::leavingComesNotBeforeJoining()
{
    QFETCH(QString, leaving);
    QFETCH(QString, joining);
    QFETCH(QString, refusal);
    QCOMPARE(EmployeeChecks::leavingProblem(leaving, joining), refusal);
}

QTEST_GUILESS_MAIN(TestEmployeeChecks)
#include "tst_employeechecks.moc"
