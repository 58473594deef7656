#include "schema.h"

using namespace Qt::StringLiterals;

namespace corvane::Schema {

const TableSchema &employees()
{
    static const TableSchema table{
        u"employeedetails"_s,
        {u"id"_s, u"Full Name"_s, u"Gender"_s, u"Castmain"_s, u"Castsub"_s,
         u"Salary (Basic Pay)"_s, u"Contact Number"_s, u"Address"_s, u"Adhar Number"_s,
         u"Age"_s, u"Date of Birth"_s, u"Date of Joining"_s, u"Designation"_s,
         u"Pay Band"_s, u"Grade Pay"_s, u"Attendance"_s, u"Photo"_s, u"Adhar Card"_s,
         u"Cast certificate"_s, u"Residential Certificate"_s, u"Marksheet"_s,
         // Added later, and so added to older databases at start: what the
         // statutory returns, the bank's transfer and professional tax need.
         u"UAN"_s, u"PAN"_s, u"ESI IP Number"_s, u"Bank Account"_s, u"IFSC"_s, u"E-mail"_s,
         u"Work State"_s, u"PF on Full Wages"_s, u"Date of Leaving"_s, u"Reason of Leaving"_s,
         // Added later: what the employee declared for the income tax of a
         // financial year ("Declared For", 2026-27): income beside this
         // salary, and the tax a previous employer deducted that year.
         u"Other Income"_s, u"Previous Employer TDS"_s, u"Declared For"_s},
        u"id"_s,
        {},
        {true, u"id"_s, {}, u"id"_s}};
    return table;
}

const TableSchema &credentials()
{
    static const TableSchema table{u"uidpasstable"_s, {u"uid"_s, u"password"_s}, {}, {},
                                   {true, u"uid"_s, {u"password"_s}}};
    return table;
}

const TableSchema &payments()
{
    static const TableSchema table{
        u"Payements_record"_s,
        {u"eid"_s, u"ename"_s, u"edesignation"_s, u"basic pay"_s, u"grade pay"_s, u"hra"_s,
         u"da"_s, u"leaves"_s, u"leaves deduction"_s, u"pf"_s, u"final salary"_s,
         u"date of payment"_s, u"time of payment"_s,
         // Added later, and so added to older databases at start: the month
         // paid and what the amounts were worked out with, so that a payment
         // reads the same whatever changes after it.
         u"pay month"_s, u"da rate"_s, u"hra rate"_s, u"pf rate"_s, u"leave kind"_s,
         // An arrears payment (leave kind "arrears") pays the difference
         // that later rates made to the months it names here.
         u"arrears of"_s,
         // A final salary typed over keeps the difference to the one worked
         // out as a line of its own, with the reason the operator gave:
         // positive an earning, negative a deduction. Empty: none.
         u"adjustment"_s, u"adjustment reason"_s,
         // Added later: the statutory shares, each with the rates in force
         // applied (statutoryrules.h); empty in a row stored before them.
         // The employee's PF stays in "pf"; ESI and professional tax are
         // deductions beside it, the employer's shares are not deducted.
         u"pf wages"_s, u"eps"_s, u"epf employer"_s, u"edli"_s, u"pf admin"_s, u"esi"_s,
         u"esi employer"_s, u"professional tax"_s, u"ncp days"_s, u"gross"_s,
         // Added later: the income tax deducted at source, empty where none.
         u"tds"_s},
        {},
        {},
        {true, {}, {}, u"eid"_s}};
    return table;
}

const TableSchema &accessGuard()
{
    static const TableSchema table{
        u"accessguard"_s,
        {u"answers"_s, u"failures"_s, u"lastfailure"_s,
         // Added later, with the personal accounts.
         u"unknownfailures"_s, u"unknownlastfailure"_s, u"lastlogin"_s},
        {}};
    return table;
}

const TableSchema &users()
{
    static const TableSchema table{
        u"users"_s,
        {u"uid"_s, u"password"_s, u"role"_s, u"active"_s, u"mustchange"_s, u"created"_s,
         u"lastlogin"_s, u"failures"_s, u"lastfailure"_s},
        {},
        {u"uid"_s},
        {true, u"uid"_s, {u"password"_s}, {}, {u"lastlogin"_s, u"failures"_s, u"lastfailure"_s}}};
    return table;
}

const TableSchema &attendanceMarks()
{
    static const TableSchema table{u"attendance_marks"_s, {u"eid"_s, u"date"_s}, {},
                                   {u"eid"_s, u"date"_s}};
    return table;
}

const TableSchema &changeHistory()
{
    static const TableSchema table{
        u"change_history"_s,
        {u"time"_s, u"user"_s, u"workstation"_s, u"table"_s, u"record"_s, u"action"_s,
         u"field"_s, u"old value"_s, u"new value"_s,
         // Added later: each row's place in the chain of changes and the hash
         // that seals it onto the row before (historychain.h).
         u"change number"_s, u"chain hash"_s,
         // Added later still: the employee the change concerns, as the
         // History window's employee filter finds it.
         u"employee"_s},
        {}};
    return table;
}

const TableSchema &historyHead()
{
    static const TableSchema table{u"history_head"_s,
                                   {u"change number"_s, u"chain hash"_s, u"time"_s}, {}};
    return table;
}

const TableSchema &payRates()
{
    // In force from the earliest month there is: the rates every payment was
    // worked out with before the office could change them.
    static const TableSchema table{
        u"pay_rates"_s,
        {u"effective month"_s, u"da rate"_s, u"hra rate"_s, u"pf rate"_s, u"who"_s, u"when"_s},
        {},
        {},
        {true, u"effective month"_s},
        {{u"0001-01"_s, u"12.5"_s, u"15"_s, u"12"_s, u"(built in)"_s, QString()}}};
    return table;
}

const TableSchema &designations()
{
    // The texts are the system's own, misspellings included.
    static const TableSchema table{
        u"designations"_s,
        {u"designation"_s, u"pay band"_s, u"grade pay"_s, u"active"_s},
        {},
        {u"designation"_s},
        {true, u"designation"_s},
        {{u"Clerk"_s, u"9,560 - 18,545"_s, u"1000"_s, u"1"_s},
         {u"Officer"_s, u"11,765 - 31,540"_s, u"1000"_s, u"1"_s},
         {u"Manager"_s, u"23,700 - 42,020"_s, u"1000"_s, u"1"_s},
         {u"Senior Manager"_s, u"31,705 - 45,950"_s, u"1500"_s, u"1"_s},
         {u"Chief Manager"_s, u"42,020 - 51,490"_s, u"1500"_s, u"1"_s},
         {u"Assistant Genreral Manager"_s, u"50,030 - 59,170"_s, u"1500"_s, u"1"_s},
         {u"Deputy Genreral Manager"_s, u"59,170 - 66,070"_s, u"2000"_s, u"1"_s},
         {u"General Manager"_s, u"68,680 - 76,520"_s, u"2000"_s, u"1"_s},
         {u"Chief Financial Officer"_s, u"78,680 - 86,520"_s, u"2000"_s, u"1"_s},
         {u"Chief Executive Officer"_s, u"88,680 - 1,20,000"_s, u"2200"_s, u"1"_s},
         {u"President"_s, u"1,00,000 - 1,80,000"_s, u"2500"_s, u"1"_s}}};
    return table;
}

const TableSchema &statutoryRates()
{
    // In force from the earliest month there is: PF as 12 % of the total
    // after the leave deduction, as every payment before the statutory rules
    // was, no ESI and no income tax deducted; the other rules wait for the
    // office to choose them.
    static const QString start = u"0001-01"_s;
    static const QString builtIn = u"(built in)"_s;
    static const TableSchema table{
        u"statutory_rates"_s,
        {u"effective month"_s, u"rule"_s, u"value"_s, u"who"_s, u"when"_s},
        {},
        {},
        {true, u"effective month"_s},
        {{start, u"pf-rule"_s, u"parts"_s, builtIn, QString()},
         {start, u"pf-ceiling"_s, u"15000"_s, builtIn, QString()},
         {start, u"pf-employee"_s, u"12"_s, builtIn, QString()},
         {start, u"pf-employer"_s, u"12"_s, builtIn, QString()},
         {start, u"eps"_s, u"8.33"_s, builtIn, QString()},
         {start, u"eps-cap"_s, u"1250"_s, builtIn, QString()},
         {start, u"eps-end-age"_s, u"58"_s, builtIn, QString()},
         {start, u"edli"_s, u"0.5"_s, builtIn, QString()},
         {start, u"pf-admin"_s, u"0.5"_s, builtIn, QString()},
         {start, u"pf-admin-minimum"_s, u"500"_s, builtIn, QString()},
         {start, u"esi"_s, u"off"_s, builtIn, QString()},
         {start, u"esi-employee"_s, u"0.75"_s, builtIn, QString()},
         {start, u"esi-employer"_s, u"3.25"_s, builtIn, QString()},
         {start, u"esi-wage-limit"_s, u"21000"_s, builtIn, QString()},
         {start, u"esi-exempt-daily-wage"_s, u"176"_s, builtIn, QString()},
         {start, u"tds"_s, u"off"_s, builtIn, QString()}}};
    return table;
}

const TableSchema &taxSlabs()
{
    // The slabs of the states whose tax the program knew; a state without
    // slabs takes none.
    static const QString start = u"0001-01"_s;
    static const QString builtIn = u"(built in)"_s;
    const auto slab = [](const QString &state, const QString &gender, const QString &from,
                         const QString &upTo, const QString &monthly, const QString &february) {
        return QStringList{state, gender, from, upTo, monthly, february, builtIn, QString()};
    };
    static const TableSchema table{
        u"tax_slabs"_s,
        {u"state"_s, u"gender"_s, u"from month"_s, u"up to"_s, u"monthly"_s, u"february"_s,
         u"who"_s, u"when"_s},
        {},
        {},
        {true, u"state"_s},
        {slab(u"Maharashtra"_s, u"Male"_s, start, u"7500"_s, u"0"_s, {}),
         slab(u"Maharashtra"_s, u"Male"_s, start, u"10000"_s, u"175"_s, {}),
         slab(u"Maharashtra"_s, u"Male"_s, start, {}, u"200"_s, u"300"_s),
         slab(u"Maharashtra"_s, u"Female"_s, start, u"25000"_s, u"0"_s, {}),
         slab(u"Maharashtra"_s, u"Female"_s, start, {}, u"200"_s, u"300"_s),
         slab(u"Karnataka"_s, {}, start, u"24999.99"_s, u"0"_s, {}),
         slab(u"Karnataka"_s, {}, start, {}, u"200"_s, {}),
         slab(u"Karnataka"_s, {}, u"2025-04"_s, u"24999.99"_s, u"0"_s, {}),
         slab(u"Karnataka"_s, {}, u"2025-04"_s, {}, u"200"_s, u"300"_s),
         slab(u"West Bengal"_s, {}, start, u"10000"_s, u"0"_s, {}),
         slab(u"West Bengal"_s, {}, start, u"15000"_s, u"110"_s, {}),
         slab(u"West Bengal"_s, {}, start, u"25000"_s, u"130"_s, {}),
         slab(u"West Bengal"_s, {}, start, u"40000"_s, u"150"_s, {}),
         slab(u"West Bengal"_s, {}, start, {}, u"200"_s, {})}};
    return table;
}

const TableSchema &incomeTaxYears()
{
    // The new regime's rules for 2025-26, which later years take until the
    // office adds their own.
    static const TableSchema table{
        u"income_tax_years"_s,
        {u"financial year"_s, u"standard deduction"_s, u"rebate limit"_s, u"rebate most"_s,
         u"cess rate"_s, u"who"_s, u"when"_s},
        {},
        {},
        {true, u"financial year"_s},
        {{u"2025-26"_s, u"75000"_s, u"1200000"_s, u"60000"_s, u"4"_s, u"(built in)"_s,
          QString()}}};
    return table;
}

const TableSchema &incomeTaxSlabs()
{
    static const QString year = u"2025-26"_s;
    static const QString builtIn = u"(built in)"_s;
    const auto slab = [](const QString &upTo, const QString &rate) {
        return QStringList{year, upTo, rate, builtIn, QString()};
    };
    static const TableSchema table{
        u"income_tax_slabs"_s,
        {u"financial year"_s, u"up to"_s, u"rate"_s, u"who"_s, u"when"_s},
        {},
        {},
        {true, u"financial year"_s},
        {slab(u"400000"_s, u"0"_s), slab(u"800000"_s, u"5"_s), slab(u"1200000"_s, u"10"_s),
         slab(u"1600000"_s, u"15"_s), slab(u"2000000"_s, u"20"_s), slab(u"2400000"_s, u"25"_s),
         slab({}, u"30"_s)}};
    return table;
}

const TableSchema &mailLog()
{
    // A line per payslip sent or tried: to whom, which payment (its key in
    // the payments table), where to, when (ISO 8601, UTC), whether the
    // server took it ("sent" or "failed") and what it answered.
    static const TableSchema table{
        u"mail_log"_s,
        {u"employee"_s, u"payment"_s, u"pay month"_s, u"address"_s, u"when"_s, u"result"_s,
         u"answer"_s, u"who"_s},
        {},
        {},
        {true, {}, {}, u"employee"_s}};
    return table;
}

const TableSchema &changeMarks()
{
    static const TableSchema table{u"changemark"_s, {u"lastwrite"_s}, {}};
    return table;
}

std::span<const TableSchema *const> tables()
{
    static const TableSchema *const all[] = {&employees(), &credentials(), &payments(),
                                             &accessGuard(), &attendanceMarks(), &changeHistory(),
                                             &payRates(), &designations(), &users(),
                                             &changeMarks(), &historyHead(), &statutoryRates(),
                                             &taxSlabs(), &incomeTaxYears(), &incomeTaxSlabs(),
                                             &mailLog()};
    return all;
}

QStringList foreignTables(const QStringList &tables)
{
    QStringList ours;
    for (const TableSchema *table : Schema::tables())
        ours << table->name;
    QStringList foreign;
    for (const QString &name : tables)
        if (!ours.contains(name, Qt::CaseInsensitive))
            foreign << u"\"%1\""_s.arg(name);
    return foreign;
}

QStringList fieldsOf(const QString &tableName)
{
    for (const TableSchema *table : tables())
        if (table->name == tableName)
            return table->fields;
    return {};
}

std::span<const IndexSchema> indexes()
{
    static const TableSchema *const history = &changeHistory();
    static const QString month = QString::fromUtf16(paymentMonthSql);
    static const IndexSchema all[] = {
        {u"corvane_history_time"_s, history, {u"\"time\""_s}},
        {u"corvane_history_employee"_s, history, {u"\"employee\""_s, u"\"time\""_s}},
        {u"corvane_history_user"_s, history, {u"\"user\""_s, u"\"time\""_s}},
        {u"corvane_history_field"_s, history, {u"\"table\""_s, u"\"field\""_s, u"\"time\""_s}},
        {u"corvane_payments_month"_s, &payments(), {month}},
        {u"corvane_payments_employee"_s, &payments(), {u"\"eid\""_s, month}},
    };
    return all;
}

std::span<const TableSchema *const> dataTables()
{
    static const TableSchema *const data[] = {&employees(), &credentials(), &payments(),
                                              &accessGuard(), &attendanceMarks(), &changeHistory(),
                                              &payRates(), &designations(), &users(),
                                              &statutoryRates(), &taxSlabs(),
                                              &incomeTaxYears(), &incomeTaxSlabs(), &mailLog()};
    return data;
}

} // namespace corvane::Schema
