// The password a mailed payslip opens with, made from the employee's record
// by the office's rule: its parts, the reasons no password can be made, the
// rule in the mail's words, and the rules refused as they are read.

#include "employee.h"
#include "failure.h"
#include "payslippassword.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// Every employee made here has id "7", which the rows with {ID} count on: "7-ABCDE1234F" and
// "715081990".
Employee employee(const QString &pan, const QString &dateOfBirth)
{
    Employee made;
    made.id = u"7"_s;
    made.pan = pan;
    made.dateOfBirth = dateOfBirth;
    return made;
}

// Writes the settings file as an office would, with a [mail] section.
void writeSettings(const QString &mailSection)
{
    // The path comes from a QSettings in INI format and user scope, with organisation and
    // application both "Corvane"; only its fileName() is used, and the file is then written by
    // hand so each test sets its whole content.
    const QString path = QSettings(QSettings::IniFormat, QSettings::UserScope, u"Corvane"_s,
                                   u"Corvane"_s)
                             .fileName();
    // The user's settings folder may not exist yet on a fresh profile, and opening the file below
    // would fail without it.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // Truncate drops whatever an earlier call wrote, so each call leaves only the sections given
    // here.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The [payslip] section is always written; the [mail] text goes in as given, so a line without
    // passwordRule leaves the rule unset.
    file.write(u"[payslip]\ncompanyName=Sahyadri Agro\n\n[mail]\n%1\n"_s.arg(mailSection).toUtf8());
}

} // namespace

class TestPayslipPassword : public QObject
{
    Q_OBJECT

private slots:
    void passwordOfAnEmployee_data();
    void passwordOfAnEmployee();
    void ruleInWords_data();
    void ruleInWords();
    void refusedRules_data();
    void refusedRules();
    void ruleIsReadFromTheSettings();
};

void TestPayslipPassword::passwordOfAnEmployee_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("pan");
    QTest::addColumn<QString>("dateOfBirth");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("reason");
    // Each row has either a password or a reason, never both; the other is left a null QString.
    const QString rule = PayslipPassword::defaultRule();
    // The default rule takes the PAN's first five characters and then the birth date as ddMMyyyy,
    // so ABCDE1234F and 15/08/1990 give ABCDE followed by 15081990.
    QTest::newRow("default") << rule << u"ABCDE1234F"_s << u"15/08/1990"_s
                             << u"ABCDE15081990"_s << QString();
    // The PAN is trimmed and put in capitals before its first five characters are taken.
    QTest::newRow("PAN typed small, spaced") << rule << u" abcde1234f "_s << u"15/08/1990"_s
                                             << u"ABCDE15081990"_s << QString();
    // {PAN} with no length takes the whole PAN, and a rule with no date part needs no date of
    // birth.
    QTest::newRow("id, text and the whole PAN") << u"{ID}-{PAN}"_s << u"abcde1234f"_s << QString()
                                                << u"7-ABCDE1234F"_s << QString();
    // The date is read as dd/MM/yyyy and written in the rule's format, so 15/08/1990 with dd.MM.yy
    // gives 15.08.90.
    QTest::newRow("another date form") << u"pay{DOB:dd.MM.yy}"_s << QString() << u"15/08/1990"_s
                                       << u"pay15.08.90"_s << QString();
    // A PAN of spaces only counts as none.
    QTest::newRow("no PAN") << rule << u"  "_s << u"15/08/1990"_s << QString()
                            << u"no PAN in the statutory details"_s;
    // ABC has 3 characters, fewer than the 5 the default rule takes, and the reason names that
    // count.
    QTest::newRow("PAN too short for the rule")
        << rule << u"ABC"_s << u"15/08/1990"_s << QString()
        << u"the PAN in the statutory details has fewer than 5 characters"_s;
    QTest::newRow("no date of birth") << rule << u"ABCDE1234F"_s << QString() << QString()
                                      << u"no date of birth"_s;
    // 31 February is no valid date, so the reason quotes the text as it was entered.
    QTest::newRow("a date of birth that is no date")
        << rule << u"ABCDE1234F"_s << u"31/02/1990"_s << QString()
        << u"the date of birth 31/02/1990 is no date"_s;
}

void TestPayslipPassword::passwordOfAnEmployee()
{
    QFETCH(QString, rule);
    QFETCH(QString, pan);
    QFETCH(QString, dateOfBirth);
    QFETCH(QString, password);
    QFETCH(QString, reason);
    const PayslipPassword::Made made = PayslipPassword(rule).passwordOf(employee(pan, dateOfBirth));
    QCOMPARE(made.password, password);
    QCOMPARE(made.reason, reason);
}

void TestPayslipPassword::ruleInWords_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("words");
    // The example in the words is built from the same sample record: PAN ABCDE1234F, date
    // 15/08/1990, id 7.
    QTest::newRow("default")
        << PayslipPassword::defaultRule()
        << u"Your password is the first five letters of your PAN in capitals followed by your "
           "date of birth as DDMMYYYY, for example ABCDE15081990."_s;
    // Literal text is quoted in the words and a length is spelt out, so {PAN:6} becomes the first
    // six characters, ABCDE1.
    QTest::newRow("id, text, PAN")
        << u"{ID}-{PAN:6}"_s
        << u"Your password is your employee id followed by the text \"-\" followed by the first "
           "six characters of your PAN in capitals, for example 7-ABCDE1."_s;
    // The date format is shown in capitals in the words, so dd-MM-yy becomes DD-MM-YY.
    QTest::newRow("date form") << u"{DOB:dd-MM-yy}{PAN}"_s
                               << u"Your password is your date of birth as DD-MM-YY followed by "
                                  "your PAN in capitals, for example 15-08-90ABCDE1234F."_s;
}

void TestPayslipPassword::ruleInWords()
{
    QFETCH(QString, rule);
    QFETCH(QString, words);
    QCOMPARE(PayslipPassword(rule).inWords(), words);
}

void TestPayslipPassword::refusedRules_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("why");
    QTest::newRow("unknown part") << u"{NAME}{DOB:ddMMyyyy}"_s << u"names the part {NAME}"_s;
    // A month by name (MMM) is refused even though the rest of the rule would do.
    QTest::newRow("month by name") << u"{PAN:5}{DOB:ddMMMyyyy}"_s
                                   << u"names the part {DOB:ddMMMyyyy}"_s;
    // A length past the ten characters of a PAN is refused.
    QTest::newRow("longer than a PAN") << u"{PAN:11}"_s << u"names the part {PAN:11}"_s;
    QTest::newRow("id with a length") << u"{ID:4}{PAN}"_s << u"names the part {ID:4}"_s;
    QTest::newRow("unclosed") << u"{PAN:5}{DOB:ddMMyyyy"_s << u"opens or closes no part"_s;
    QTest::newRow("stray close") << u"PAN:5}{DOB:ddMMyyyy}"_s << u"opens or closes no part"_s;
    // Length is judged from the rule alone: the empty rule gives 0 characters, and {PAN:3}{DOB:yy}
    // gives at most 3 + 2 = 5, both under 6.
    QTest::newRow("empty") << QString() << u"fewer than 6 characters"_s;
    QTest::newRow("too short") << u"{PAN:3}{DOB:yy}"_s << u"fewer than 6 characters"_s;
    // An id can be as short as one character, 7 here, so {ID} alone is refused as well.
    QTest::newRow("id alone may be short") << u"{ID}"_s << u"fewer than 6 characters"_s;
}

void TestPayslipPassword::refusedRules()
{
    QFETCH(QString, rule);
    QFETCH(QString, why);
    // The constructor checks the rule and throws Failure, so reaching QFAIL means the rule was
    // accepted.
    try {
        PayslipPassword refused(rule);
        QFAIL("the rule was taken");
    } catch (const Failure &failure) {
        // The explanation must begin with the setting's name and the rule in quotes, and say why
        // somewhere after that.
        QVERIFY2(failure.explanation().startsWith(
                     u"The setting [mail] passwordRule \"%1\" "_s.arg(rule)),
                 qPrintable(failure.explanation()));
        QVERIFY2(failure.explanation().contains(why), qPrintable(failure.explanation()));
    }
}

void TestPayslipPassword::ruleIsReadFromTheSettings()
{
    // With no passwordRule in [mail], the default rule is used.
    writeSettings(u"host=localhost"_s);
    QCOMPARE(PayslipPassword::fromSettings().passwordOf(employee(u"ABCDE1234F"_s, u"15/08/1990"_s))
                 .password,
             u"ABCDE15081990"_s);
    // Spaces around = are dropped when the INI file is read; {ID}{DOB:ddMMyyyy} gives 7 then
    // 15081990, and no PAN is needed.
    writeSettings(u"passwordRule = {ID}{DOB:ddMMyyyy}"_s);
    QCOMPARE(PayslipPassword::fromSettings().passwordOf(employee({}, u"15/08/1990"_s)).password,
             u"715081990"_s);
    // {AGE} is no known part, so reading the settings throws rather than giving back a rule.
    writeSettings(u"passwordRule={PAN:5}{DOB}{AGE}"_s);
    QVERIFY_THROWS_EXCEPTION(Failure, PayslipPassword::fromSettings());
}

QTEST_GUILESS_MAIN(TestPayslipPassword)
#include "tst_payslippassword.moc"
