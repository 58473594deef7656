// The payment history: every payment newest first, narrowed as the operator
// types, with its totals; the payslip of a payment printed again says what
// was stored, whatever changed since. Ten years of payments are read a page
// at a time, narrowed and summed by the database; the payslip screen reads
// the latest payment alone.

#include "appfixture.h"
#include "cancelprogress.h"
#include "csvreader.h"
#include "datacontrol.h"
#include "dates.h"
#include "files.h"
#include "focusorder.h"
#include "payarithmetic.h"
#include "paymenthistorymodel.h"
#include "payslipview.h"
#include "pdftext.h"
#include "schema.h"
#include "sqlrun.h"
#include "xlsxreader.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

class TestPaymentHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsNewestFirstAndNarrowsAsTyped();
    void listsByPayMonthThenLastStored();
    void captionsAreWhole();
    void reprintShowsWhatWasStored();
    void tabFollowsReadingOrder();
    void scrollingReadsTheRestInOrder();
    void narrowsInTheDatabase();
    void totalsAreExactToThePaisa();
    void payslipReadsOnlyTheLatestOfMany();
    void exportsWhatIsListed();

private:
    // A payment stored by plain SQL; a null month is stored as NULL.
    struct Stored
    {
        QString id;
        QString name;
        QString month;
        QString finalSalary;
    };
    // Many payments at once, in one transaction, with plain SQL rather than
    // through the screens; each one's time of payment is its place in the list.
    void insertPayments(const QList<Stored> &payments);
    QStringList shownColumn(int column) const;
    void scrollToTheEnd();
    void addPayment(const QString &id, const QString &name, const QString &month,
                    const QString &finalSalary);
    QStringList shownLines() const;
    void pick(int row);
    QString totals() const { return control<QLabel>(mScreen, u"lbltotals"_s)->text(); }

    std::unique_ptr<AppFixture> mApp;
    Screen *mScreen = nullptr;
    QTemporaryDir mFiles;
};

void TestPaymentHistory::initTestCase()
{
    QLocale::setDefault(QLocale(u"en_US"_s));
}

void TestPaymentHistory::init()
{
    CORVANE_REQUIRE_BACKEND(currentTestBackend());
    mApp = std::make_unique<AppFixture>();
    mApp->clock.set(QDateTime(QDate(2027, 3, 31), QTime(17, 5, 0)));
    mApp->printer.path = mFiles.filePath(u"printed.pdf"_s);
}

void TestPaymentHistory::cleanup()
{
    mApp.reset();
}

void TestPaymentHistory::addPayment(const QString &id, const QString &name, const QString &month,
                                    const QString &finalSalary)
{
    addRows(*mApp->database, Schema::payments(),
            {{{u"eid"_s, id}, {u"ename"_s, name}, {u"pay month"_s, month},
              {u"final salary"_s, finalSalary}}});
}

// Each line as month, id and name.
QStringList TestPaymentHistory::shownLines() const
{
    const QAbstractItemModel *model = control<QTableView>(mScreen, u"paymentstable"_s)->model();
    QStringList lines;
    for (int row = 0; row < model->rowCount(); ++row)
        lines << QStringList{model->index(row, 0).data().toString(), model->index(row, 1).data().toString(),
                             model->index(row, 2).data().toString()}
                     .join(u'/');
    return lines;
}

void TestPaymentHistory::insertPayments(const QList<Stored> &payments)
{
    const Database &database = *mApp->database;
    database.inWriteTransaction([&] {
        QSqlQuery insert(database.connection());
        QVERIFY(insert.prepare(u"INSERT INTO \"Payements_record\" (\"eid\", \"ename\", "
                               "\"pay month\", \"final salary\", \"time of payment\") "
                               "VALUES (?, ?, ?, ?, ?)"_s));
        for (qsizetype place = 0; place < payments.size(); ++place) {
            const Stored &payment = payments.at(place);
            insert.addBindValue(payment.id);
            insert.addBindValue(payment.name);
            insert.addBindValue(payment.month.isNull() ? QVariant(QMetaType::fromType<QString>())
                                                       : QVariant(payment.month));
            insert.addBindValue(payment.finalSalary);
            insert.addBindValue(QString::number(place));
            if (!insert.exec())
                throw sqlFailure(database.connection(), insert.lastError());
        }
    });
}

QStringList TestPaymentHistory::shownColumn(int column) const
{
    return gridColumn(mScreen, u"paymentstable"_s, column);
}

// As the operator drags the scroll bar down until nothing more comes.
void TestPaymentHistory::scrollToTheEnd()
{
    auto *table = control<QTableView>(mScreen, u"paymentstable"_s);
    for (int tries = 0; tries < 50 && table->model()->canFetchMore({}); ++tries) {
        table->scrollToBottom();
        QCoreApplication::processEvents();
    }
    QVERIFY(!table->model()->canFetchMore({}));
}

void TestPaymentHistory::pick(int row)
{
    auto *table = control<QTableView>(mScreen, u"paymentstable"_s);
    const QRect place = table->visualRect(table->model()->index(row, 2));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, place.center());
}

void TestPaymentHistory::listsNewestFirstAndNarrowsAsTyped()
{
    // Stored before payments kept their month.
    addPayment(u"2"_s, u"Ravi Kumar"_s, u""_s, u"21000"_s);
    addPayment(u"1"_s, u"Asha Rao"_s, u"2027-02"_s, u"24684"_s);
    addPayment(u"2"_s, u"Ravi Kumar"_s, u"2027-03"_s, u"21879"_s);
    addPayment(u"12"_s, u"Asha Rao"_s, u"2027-03"_s, u"22215.6"_s);
    choose(mApp->show(u"mainscreen"_s), u"payments"_s);
    mScreen = mApp->loaded(u"paymenthistory"_s);
    QVERIFY(mScreen && mScreen->isVisible());
    QCOMPARE(mScreen->windowTitle(), u"Corvane / Payments"_s);
    QCOMPARE(shownLines(), (QStringList{u"March 2027/12/Asha Rao"_s, u"March 2027/2/Ravi Kumar"_s,
                                        u"February 2027/1/Asha Rao"_s, u"month unknown/2/Ravi Kumar"_s}));
    QCOMPARE(totals(), u"4 payments shown, final salaries 89,778.60 Rs."_s);

    struct Typed { QString box, text; QStringList lines; QString totals; };
    const Typed cases[] = {
        {u"txtfiltermonth"_s, u"mar"_s, {u"March 2027/12/Asha Rao"_s, u"March 2027/2/Ravi Kumar"_s},
         u"2 payments shown, final salaries 44,094.60 Rs."_s},
        {u"txtfiltermonth"_s, u"2027-02"_s, {u"February 2027/1/Asha Rao"_s},
         u"1 payment shown, final salaries 24,684.00 Rs."_s},
        {u"txtfiltermonth"_s, u"unknown"_s, {u"month unknown/2/Ravi Kumar"_s}, {}},
        {u"txtfiltermonth"_s, u""_s, {}, {}},
        {u"txtfilterid"_s, u"2"_s, {u"March 2027/2/Ravi Kumar"_s, u"month unknown/2/Ravi Kumar"_s}, {}},
        {u"txtfilterid"_s, u""_s, {}, {}},
        {u"txtfiltername"_s, u"ASHA"_s, {u"March 2027/12/Asha Rao"_s, u"February 2027/1/Asha Rao"_s}, {}},
        {u"txtfiltermonth"_s, u"2027-03"_s, {u"March 2027/12/Asha Rao"_s}, {}},
        {u"txtfilterid"_s, u"9"_s, {}, u"0 payments shown, final salaries 0.00 Rs."_s},
    };
    for (const Typed &typed : cases) {
        typeInto(mScreen, typed.box, typed.text);
        if (!typed.lines.isEmpty() || !typed.totals.isEmpty())
            QCOMPARE(shownLines(), typed.lines);
        if (!typed.totals.isEmpty())
            QCOMPARE(totals(), typed.totals);
    }

    // The payslip of a payment from before months were kept says so.
    for (const char16_t *box : {u"txtfiltermonth", u"txtfilterid", u"txtfiltername"})
        typeInto(mScreen, QString::fromUtf16(box), QString());
    QVERIFY(!control<QPushButton>(mScreen, u"btnprint"_s)->isEnabled());
    pick(3);
    QVERIFY(control<QPushButton>(mScreen, u"btnprint"_s)->isEnabled());
    QCOMPARE(control<PayslipView>(mScreen, u"payslipview"_s)->payslip().payMonth, u"month unknown"_s);
}

// Stored out of month order, as when a month is paid late or a payment is
// corrected: by pay month, newest first, and within a month the last stored
// first; the payments from before months were kept at the end.
void TestPaymentHistory::listsByPayMonthThenLastStored()
{
    addPayment(u"3"_s, u"Kiran Das"_s, u""_s, u"15000"_s);
    addPayment(u"1"_s, u"Asha Rao"_s, u"2027-03"_s, u"24684"_s);
    addPayment(u"2"_s, u"Ravi Kumar"_s, u"2027-03"_s, u"21879"_s);
    addPayment(u"4"_s, u"Noor Khan"_s, u""_s, u"9000"_s);
    addPayment(u"2"_s, u"Ravi Kumar"_s, u"2027-01"_s, u"21879"_s);
    addPayment(u"5"_s, u"Mira Sen"_s, u"2026-12"_s, u"18000"_s);
    addPayment(u"1"_s, u"Asha Rao"_s, u"2027-02"_s, u"24684"_s);
    mScreen = mApp->show(u"paymenthistory"_s);
    QCOMPARE(shownLines(), (QStringList{u"March 2027/2/Ravi Kumar"_s, u"March 2027/1/Asha Rao"_s,
                                        u"February 2027/1/Asha Rao"_s, u"January 2027/2/Ravi Kumar"_s,
                                        u"December 2026/5/Mira Sen"_s, u"month unknown/4/Noor Khan"_s,
                                        u"month unknown/3/Kiran Das"_s}));
    typeInto(mScreen, u"txtfilterid"_s, u"2"_s);
    QCOMPARE(shownLines(), (QStringList{u"March 2027/2/Ravi Kumar"_s, u"January 2027/2/Ravi Kumar"_s}));

    // Read again, a payment stored meanwhile takes its place.
    addPayment(u"2"_s, u"Ravi Kumar"_s, u"2027-02"_s, u"21879"_s);
    choose(mScreen, u"refresh"_s);
    QCOMPARE(shownLines(), (QStringList{u"March 2027/2/Ravi Kumar"_s, u"February 2027/2/Ravi Kumar"_s,
                                        u"January 2027/2/Ravi Kumar"_s}));
}

// At the widths the window opens with, no caption is cut, even in bold (the
// captions of a picked row's columns) and with room for a sort indicator;
// no column is narrower than it was made.
void TestPaymentHistory::captionsAreWhole()
{
    addPayment(u"1"_s, u"Asha Rao"_s, u"2027-03"_s, u"24684"_s);
    mScreen = mApp->show(u"paymenthistory"_s);
    pick(0);
    const QHeaderView *header = control<QTableView>(mScreen, u"paymentstable"_s)->horizontalHeader();
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int madeWidths[] = {110, 90, 170, 130, 90, 110, 80, 200};
    for (int column = 0; column < header->count(); ++column) {
        const QString caption = header->model()->headerData(column, Qt::Horizontal).toString();
        const int needed = metrics.horizontalAdvance(caption) + 2 * margin + metrics.height();
        QVERIFY2(header->sectionSize(column) >= needed, qPrintable(caption));
        QVERIFY(header->sectionSize(column) >= madeWidths[column]);
    }
}

// Paid from the calculator, then the employee's pay and designation change:
// the payslip printed again from the history is the one stored.
void TestPaymentHistory::reprintShowsWhatWasStored()
{
    addRows(*mApp->database, Schema::employees(),
            {{{u"id"_s, u"1"_s}, {u"Full Name"_s, u"Asha Rao"_s}, {u"Designation"_s, u"Clerk"_s},
              {u"Salary (Basic Pay)"_s, u"20000"_s}, {u"Grade Pay"_s, u"2000"_s}}});
    Screen *calculator = mApp->show(u"salarycalculation"_s);
    typeInto(calculator, u"txteid"_s, u"1"_s);
    for (const char16_t *button : {u"btnsearch1", u"btncalculateda", u"btncalculatehra",
                                   u"btncalculateta", u"opt2", u"btncalculatepf",
                                   u"btncalculatesalary"})
        click(calculator, QString::fromUtf16(button));
    // Typed over: the difference to 24,684 is an adjustment with its reason.
    typeInto(calculator, u"txtfinalsalary"_s, u"24000"_s);
    typeInto(calculator, u"txtadjustmentreason"_s, u"advance recovered"_s);
    click(calculator, u"btnprintpayslip"_s);
    QVERIFY(mApp->messages.shown.isEmpty());
    {
        DataControl employees(*mApp->database, Schema::employees());
        employees.setValue(u"Salary (Basic Pay)"_s, u"31000"_s);
        employees.setValue(u"Designation"_s, u"Officer"_s);
        employees.update();
    }

    choose(calculator, u"payments"_s);
    mScreen = mApp->loaded(u"paymenthistory"_s);
    QVERIFY(mScreen->isVisible());
    pick(0);
    QStringList payslip;
    for (const PayslipLine &line : control<PayslipView>(mScreen, u"payslipview"_s)->payslip().lines)
        payslip << line.caption + u'=' + line.value;
    QCOMPARE(payslip.mid(0, 8), (QStringList{u"Employee Id=1"_s, u"name=Asha Rao"_s,
                                             u"Designation=Clerk"_s, u"Days Paid=30"_s,
                                             u"Unpaid Days=0"_s,
                                             u"Rates Applied=DA 12.5 %, HRA 15 %"_s,
                                             u"Earnings="_s, u"Basic Pay=20,000.00"_s}));
    QVERIFY2(payslip.contains(u"Adjustment (advance recovered)=684.00"_s), qPrintable(payslip.join(u", "_s)));
    QCOMPARE(shownColumn(7), QStringList{u"-684 (advance recovered)"_s});

    const QString saved = mFiles.filePath(u"payslip.pdf"_s);
    mApp->files.answers.enqueue(saved);
    click(mScreen, u"btnsavepdf"_s);
    click(mScreen, u"btnprint"_s);
    for (const QString &pdf : {saved, mApp->printer.path}) {
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        for (const QString &text : {u"Payslip for March 2027"_s, u"Asha Rao"_s, u"Clerk"_s,
                                    u"20,000.00"_s, u"24,000.00"_s, shortDate(mApp->clock.now().date())})
            QVERIFY2(pages.first().contains(text), qPrintable(text));
        QVERIFY(!pages.first().contains(u"31,000.00"_s));
        QVERIFY(!pages.first().contains(u"Officer"_s));
    }
    QVERIFY(mApp->messages.shown.isEmpty());
}

void TestPaymentHistory::tabFollowsReadingOrder()
{
    addPayment(u"1"_s, u"Asha Rao"_s, u"2027-03"_s, u"24684"_s);
    mScreen = mApp->show(u"paymenthistory"_s);
    pick(0);
    QCOMPARE(readingOrderFault(mScreen), QString());
}

// More payments than a page, in three months and none, stored out of month
// order: the window opens on the first page with the totals of all, and
// scrolling reads the rest in the order listed; narrowed to a month, the
// same again.
void TestPaymentHistory::scrollingReadsTheRestInOrder()
{
    QList<Stored> payments;
    const QString months[] = {u"2027-03"_s, u"2027-02"_s, QString(), u""_s, u"2026-12"_s};
    for (int place = 0; place < 520; ++place) {
        const int kind = place * 7 % 52;
        const QString &month = months[kind < 23 ? 0 : kind < 49 ? 1 : kind < 50 ? 2 : kind < 51 ? 3 : 4];
        payments.append({QString::number(place % 40 + 1), u"Person %1"_s.arg(place % 40 + 1), month,
                         u"10.5"_s});
    }
    insertPayments(payments);
    auto listed = [&](const QString &only) {
        QList<int> places;
        for (int place = 0; place < payments.size(); ++place)
            if (only.isNull() || payments.at(place).month == only)
                places << place;
        std::sort(places.begin(), places.end(), [&](int a, int b) {
            const QString &ma = payments.at(a).month;
            const QString &mb = payments.at(b).month;
            if (ma.isEmpty() != mb.isEmpty())
                return mb.isEmpty();
            return ma != mb ? ma > mb : a > b;
        });
        QStringList times;
        for (int place : std::as_const(places))
            times << QString::number(place);
        return times;
    };

    mScreen = mApp->show(u"paymenthistory"_s);
    const int page = PaymentHistoryModel::pageSize;
    QCOMPARE(shownColumn(6), listed({}).mid(0, page));
    QCOMPARE(totals(), u"520 payments shown, final salaries 5,460.00 Rs."_s);
    scrollToTheEnd();
    QCOMPARE(shownColumn(6), listed({}));
    QCOMPARE(shownColumn(0).last(), u"month unknown"_s);
    pick(page + 10);
    QCOMPARE(control<PayslipView>(mScreen, u"payslipview"_s)->payslip().payMonth,
             shownColumn(0).at(page + 10));

    typeInto(mScreen, u"txtfiltermonth"_s, u"2027-02"_s);
    QCOMPARE(totals(), u"260 payments shown, final salaries 2,730.00 Rs."_s);
    QCOMPARE(shownColumn(6), listed(u"2027-02"_s).mid(0, page));
    scrollToTheEnd();
    QCOMPARE(shownColumn(6), listed(u"2027-02"_s));
}

// The filters keep their meaning when the database applies them: the month
// as stored or as shown in any case, payments without one (NULL or empty)
// as "month unknown", the id whole, and part of the name in any case,
// wildcard characters and letters beyond ASCII included.
void TestPaymentHistory::narrowsInTheDatabase()
{
    insertPayments({{u"1"_s, u"Asha Rao"_s, u"2027-03"_s, u"100"_s},
                    {u"12"_s, u"Asha_Rao"_s, u"2027-03"_s, u"200"_s},
                    {u"2"_s, u"50% Ravi"_s, u"2027-02"_s, u"300"_s},
                    {u"3"_s, u"Émile Dupont"_s, u"2026-12"_s, u"400"_s},
                    {u"4"_s, u"Kiran"_s, QString(), u"500"_s},
                    {u"5"_s, u"Noor\\Khan"_s, u""_s, u"600"_s}});
    mScreen = mApp->show(u"paymenthistory"_s);

    struct Typed { QString month, id, name; QStringList ids; QString totals; };
    const Typed cases[] = {
        {u"2027-03"_s, {}, {}, {u"12"_s, u"1"_s}, u"2 payments shown, final salaries 300.00 Rs."_s},
        {u"MARCH 2027"_s, {}, {}, {u"12"_s, u"1"_s}, {}},
        {u" dec"_s, {}, {}, {u"3"_s}, {}},
        {u"unknown"_s, {}, {}, {u"5"_s, u"4"_s}, u"2 payments shown, final salaries 1,100.00 Rs."_s},
        {u"2027"_s, {}, {}, {u"12"_s, u"1"_s, u"2"_s}, {}},
        {u"April"_s, {}, {}, {}, u"0 payments shown, final salaries 0.00 Rs."_s},
        {{}, u"1"_s, {}, {u"1"_s}, {}},
        {{}, u" 12 "_s, {}, {u"12"_s}, {}},
        {{}, {}, u"_"_s, {u"12"_s}, {}},
        {{}, {}, u"%"_s, {u"2"_s}, {}},
        {{}, {}, u"\\"_s, {u"5"_s}, {}},
        {{}, {}, u"a r"_s, {u"1"_s}, {}},
        {{}, {}, u"ÉMILE"_s, {u"3"_s}, {}},
        {{}, {}, u"émile"_s, {u"3"_s}, {}},
        {u"2027"_s, u"12"_s, u"ASHA"_s, {u"12"_s}, u"1 payment shown, final salaries 200.00 Rs."_s},
    };
    // QTest types ASCII only: other letters arrive as a paste would.
    auto enter = [this](const QString &box, const QString &text) {
        const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (ascii)
            typeInto(mScreen, box, text);
        else
            control<QLineEdit>(mScreen, box)->setText(text);
    };
    for (const Typed &typed : cases) {
        enter(u"txtfiltermonth"_s, typed.month);
        enter(u"txtfilterid"_s, typed.id);
        enter(u"txtfiltername"_s, typed.name);
        const QString what = typed.month + u'/' + typed.id + u'/' + typed.name;
        QVERIFY2(shownColumn(1) == typed.ids, qPrintable(what + u": "_s + shownColumn(1).join(u',')));
        if (!typed.totals.isEmpty())
            QCOMPARE(totals(), typed.totals);
    }
}

// The final salaries are summed to the paisa, as the amounts were stored:
// those written plainly by the database in paise (a sum past what a binary
// float holds to the paisa included), the rest (an earlier version's extra
// decimals or exponent, a grouped amount, text that is no amount) as the
// program reads stored amounts; in the locale's own decimal point too.
void TestPaymentHistory::totalsAreExactToThePaisa()
{
    QStringList amounts(20, u"9999999999999.99"_s);
    amounts << u"0.02"_s << u"-0.5"_s << u"0007"_s << u"7218.234"_s << u"1.084627E+08"_s
            << u"abc"_s << u""_s << u" 12 "_s << u"1,234.5"_s << u"+5"_s << u"5."_s << u".5"_s
            << u"a\"b\\"_s << u"12345678901234"_s << u"1234,5"_s;
    QList<Stored> payments;
    for (const QString &amount : std::as_const(amounts))
        payments.append({u"1"_s, u"Asha Rao"_s, u"2027-03"_s, amount});
    payments.append({u"1"_s, u"Asha Rao"_s, u"2027-03"_s, QString()});
    insertPayments(payments);

    mScreen = mApp->show(u"paymenthistory"_s);
    QCOMPARE(Pay::writeSum(amounts), u"212345787384760.55"_s);
    QCOMPARE(totals(), u"36 payments shown, final salaries 21,23,45,78,73,84,760.55 Rs."_s);

    // Where the decimal point is a comma, "1234,5" is plain and a point
    // groups thousands.
    QLocale::setDefault(QLocale(u"de_DE"_s));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale(u"en_US"_s)); });
    choose(mScreen, u"refresh"_s);
    QCOMPARE(totals(), u"36 payments shown, final salaries %1 Rs."_s.arg(Pay::sumOf(amounts).grouped()));

    // A month of amounts all written plainly is summed by the engine alone,
    // however large the sum.
    QLocale::setDefault(QLocale(u"en_US"_s));
    QStringList plain(20, u"9999999999999.99"_s);
    plain << u"-0.5"_s << u"0.02"_s << u""_s;
    QList<Stored> more;
    for (const QString &amount : std::as_const(plain))
        more.append({u"2"_s, u"Ravi Kumar"_s, u"2027-04"_s, amount});
    insertPayments(more);
    choose(mScreen, u"refresh"_s);
    typeInto(mScreen, u"txtfiltermonth"_s, u"2027-04"_s);
    QCOMPARE(totals(), u"23 payments shown, final salaries %1 Rs."_s.arg(Pay::sumOf(plain).grouped()));
}

// The payslip shows the latest of many payments and reads that one alone;
// its Refresh reads the one stored since.
void TestPaymentHistory::payslipReadsOnlyTheLatestOfMany()
{
    QList<Stored> payments;
    for (int place = 0; place < 1000; ++place)
        payments.append({QString::number(place % 50 + 1), u"Person %1"_s.arg(place), u"2027-03"_s,
                         u"21879"_s});
    insertPayments(payments);
    Screen *payslip = mApp->show(u"Printslip"_s);
    QCOMPARE(control<QLabel>(payslip, u"lblname"_s)->text(), u"Person 999"_s);
    QCOMPARE(control<QLabel>(payslip, u"lblpaymonth"_s)->text(), u"2027-03"_s);
    QCOMPARE(control<QTableView>(payslip, u"datagridsalary2"_s)->model()->rowCount(), 1);

    insertPayments({{u"7"_s, u"Asha Rao"_s, u"2027-04"_s, u"24684"_s}});
    click(payslip, u"btnrefresh"_s);
    QCOMPARE(control<QLabel>(payslip, u"lblname"_s)->text(), u"Asha Rao"_s);
    QCOMPARE(control<QLabel>(payslip, u"lblfp"_s)->text(), u"24684"_s);
    QCOMPARE(control<QTableView>(payslip, u"datagridsalary2"_s)->model()->rowCount(), 1);
    QVERIFY(mApp->messages.shown.isEmpty());
}

// Export… writes the payments the filter lets through, in the order
// listed, with every field as stored: as a workbook each cell typed, as CSV
// each field as text. A cancel leaves nothing.
void TestPaymentHistory::exportsWhatIsListed()
{
    insertPayments({{u"0042"_s, u"=HYPERLINK(\"x\")"_s, u"2027-03"_s, u"-120.5"_s},
                    {u"7"_s, u"Asha, \"Rao\""_s, u"2027-03"_s, u"24684"_s},
                    {u"7"_s, u"Asha, \"Rao\""_s, u"2027-02"_s, u"24684"_s}});
    mScreen = mApp->show(u"paymenthistory"_s);
    typeInto(mScreen, u"txtfiltermonth"_s, u"2027-03"_s);
    const TableSchema &table = Schema::payments();
    const QTemporaryDir folder;
    const auto at = [&](const QStringList &row, const QString &field) {
        return row.at(table.fieldIndex(field));
    };

    const QString workbook = folder.filePath(u"payments.xlsx"_s);
    mApp->files.answers.enqueue(workbook);
    click(mScreen, u"btnexport"_s);
    QCOMPARE(mApp->files.saveFiltersShown.last(), u"Excel workbook (*.xlsx);;CSV file (*.csv)"_s);
    QCOMPARE(mApp->messages.last().text, u"2 payments were exported to %1."_s.arg(workbook));
    const std::optional<XlsxSheet> sheet = readXlsx(workbook);
    QVERIFY(sheet);
    QCOMPARE(sheet->rows.size(), 3);
    QCOMPARE(at(sheet->rows.at(0), u"final salary"_s), u"text final salary"_s);
    // The last stored first, as listed.
    QCOMPARE(at(sheet->rows.at(1), u"eid"_s), u"text 7"_s);
    QCOMPARE(at(sheet->rows.at(1), u"ename"_s), u"text Asha, \"Rao\""_s);
    QCOMPARE(at(sheet->rows.at(2), u"eid"_s), u"text 0042"_s);
    QCOMPARE(at(sheet->rows.at(2), u"ename"_s), u"text =HYPERLINK(\"x\")"_s);
    QCOMPARE(at(sheet->rows.at(2), u"final salary"_s), u"number -120.5 as 0.00"_s);
    QCOMPARE(at(sheet->rows.at(2), u"pay month"_s), u"text 2027-03"_s);

    const QString csv = folder.filePath(u"payments.csv"_s);
    mApp->files.answers.enqueue(csv);
    click(mScreen, u"btnexport"_s);
    const std::optional<QList<QStringList>> rows = readCsv(contentsOf(csv));
    QVERIFY(rows);
    QCOMPARE(rows->size(), 3);
    QCOMPARE(rows->at(0), table.fields);
    QCOMPARE(at(rows->at(2), u"eid"_s), u"0042"_s);
    QCOMPARE(at(rows->at(2), u"ename"_s), u"'=HYPERLINK(\"x\")"_s);
    QCOMPARE(at(rows->at(2), u"final salary"_s), u"-120.5"_s);

    const qsizetype messages = mApp->messages.shown.size();
    const QString cancelled = folder.filePath(u"cancelled.xlsx"_s);
    const CancelProgress cancel(mScreen);
    mApp->files.answers.enqueue(cancelled);
    click(mScreen, u"btnexport"_s);
    QVERIFY(cancel.pressed());
    QCOMPARE(mApp->messages.shown.size(), messages);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{u"payments.csv"_s, u"payments.xlsx"_s}));
}

CORVANE_TEST_MAIN_ON_BOTH_ENGINES(TestPaymentHistory)
#include "tst_paymenthistory.moc"
