#pragma once

#include <QList>
#include <QString>

namespace corvane::testing {

// A payment's statutory shares and its TDS, stored after its other fields, as a
// database that sets no statutory rule stores them: all empty.
inline constexpr int statutoryShareFields = 11;
inline const QString noStatutoryShares = QString(statutoryShareFields, u'|');

// The worked examples of a month's pay, the texts every place that shows or
// stores a payment must give: the calculator, the pay run, the payslip.
struct PayExample
{
    QString name;
    QString basicPay;
    QString gradePay;
    int unpaidDays; // 0: paid leave
    QString da;
    QString hra;
    QString undeductedTotal;
    QString leaveDeduction;
    QString total; // after the deduction
    QString providentFund;
    QString finalSalary;
};

inline const QList<PayExample> &payExamples()
{
    using namespace Qt::StringLiterals;
    static const QList<PayExample> examples{
        {u"paid leave"_s, u"20000"_s, u"2000"_s, 0,
         u"2750"_s, u"3300"_s, u"28050"_s, u"0"_s, u"28050"_s, u"3366"_s, u"24684"_s},
        {u"3 unpaid days"_s, u"20000"_s, u"2000"_s, 3,
         u"2750"_s, u"3300"_s, u"28050"_s, u"2805"_s, u"25245"_s, u"3029.4"_s, u"22215.6"_s},
        {u"halves"_s, u"18000"_s, u"1500"_s, 0,
         u"2437.5"_s, u"2925"_s, u"24862.5"_s, u"0"_s, u"24862.5"_s, u"2983.5"_s, u"21879"_s},
        // DA 7076.7 and HRA 5897.25 of 47178 give a PF of 7218.234, once
        // stored so; a paisa is the least amount.
        {u"paise rounded once"_s, u"45678"_s, u"1500"_s, 0,
         u"5897.25"_s, u"7076.7"_s, u"60151.95"_s, u"0"_s, u"60151.95"_s, u"7218.23"_s,
         u"52933.72"_s},
        {u"eight digits"_s, u"99999999"_s, u"2500"_s, 0,
         u"12500312.38"_s, u"15000374.85"_s, u"127503186.23"_s, u"0"_s, u"127503186.23"_s,
         u"15300382.35"_s, u"112202803.88"_s},
        {u"a whole month unpaid"_s, u"20000"_s, u"2000"_s, 30,
         u"2750"_s, u"3300"_s, u"28050"_s, u"28050"_s, u"0"_s, u"0"_s, u"0"_s},
        // 20400.64 / 30 is 680.02 a day, thirty of which left 0.04 to pay;
        // 20400.75 / 30 rounds up to 680.03, thirty of which take 0.15 too much.
        {u"a whole month unpaid, the day's pay rounded down"_s, u"15000.50"_s, u"1000"_s, 30,
         u"2000.06"_s, u"2400.08"_s, u"20400.64"_s, u"20400.64"_s, u"0"_s, u"0"_s, u"0"_s},
        {u"a whole month unpaid, the day's pay rounded up"_s, u"15000.59"_s, u"1000"_s, 30,
         u"2000.07"_s, u"2400.09"_s, u"20400.75"_s, u"20400.75"_s, u"0"_s, u"0"_s, u"0"_s},
        {u"29 of 30 days unpaid"_s, u"15000.50"_s, u"1000"_s, 29,
         u"2000.06"_s, u"2400.08"_s, u"20400.64"_s, u"19720.58"_s, u"680.06"_s, u"81.61"_s,
         u"598.45"_s},
    };
    return examples;
}

} // namespace corvane::testing
