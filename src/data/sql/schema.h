#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <span>

namespace corvane {

// The tables, with their field names exactly as stored (spaces, brackets
// and capitals included). Every table also has a hidden
// insertion-order key that no screen ever shows.
struct TableSchema
{
    QString name;
    QStringList fields;
    // A field that must hold a unique whole number, or empty.
    QString wholeNumberField;
    // Fields whose values are unique taken together, or none.
    QStringList uniqueTogether = {};

    // How the change history keeps the table's stores: not at all, or each
    // change under the row's record (this field's value, or the row's own
    // key when it names none), with the secret fields' values left out.
    struct History
    {
        bool kept = false;
        QString recordField = {};
        QStringList secretFields = {};
        // The field that names the employee a row concerns, kept beside each
        // change so that an employee's history is found by an index.
        QString employeeField = {};
        // Bookkeeping fields (the last login, the wrong tries) whose changes
        // are not recorded: each login would otherwise add a change.
        QStringList quietFields = {};
    };
    History history = {};
    // The rows an empty table starts with: the rules the program had built in
    // before the office could change them.
    QList<QStringList> startingRows = {};

    int fieldIndex(const QString &field) const { return fields.indexOf(field); }
};

// An index that the program's queries rely on; on PostgreSQL the order key
// is its last column, as it is implicitly on SQLite. Its keys are SQL as
// both engines read it: a field's name in double quotes, or an expression
// spelled exactly as the queries that use it spell it.
struct IndexSchema
{
    QString name;
    const TableSchema *table;
    QStringList keys;
};

namespace Schema {
const TableSchema &employees();
const TableSchema &credentials();
const TableSchema &payments();
// What guards the login beside the credentials: the hash of the security
// answers, the failed tries in a row of the administrator and of user ids
// that no one has, and the administrator's last login. One row.
const TableSchema &accessGuard();
// The personal accounts beside the office's administrator (the last
// credentials row): user id (unique, case matters), password hash, role,
// whether active ("1"/"0"), whether the password must be changed at the next
// login, when created and last logged in, and the wrong tries in a row.
// Rows are never deleted, so that the history keeps its names.
const TableSchema &users();
// One attendance mark per employee (its id) and date (YYYY-MM-DD).
const TableSchema &attendanceMarks();
// Every stored change of an employee, a payment or the credentials, written
// in the transaction of the change itself: one row per field changed or
// deleted, one row for a row added. After the fields shown come the two that
// chain the rows together (historychain.h) and the employee the change
// concerns, which the seal covers as well (rows written before it did name
// the employee their sealed fields give, where they give one).
const TableSchema &changeHistory();
inline constexpr int changeHistoryShownFields = 9;
// The head of the history's chain after each store (its change number, hash
// and time), kept outside the history so that cutting the history shows:
// rows are only ever added. It belongs to the database, like the change mark,
// and is never copied or restored; a backup's history ends with its head.
const TableSchema &historyHead();
// The DA, HRA and PF rates (percent, exact decimals) in force from a month
// (YYYY-MM) on: a pay month takes those of the latest row whose month is not
// after it. Rows are only ever added; a newer row corrects an older one.
const TableSchema &payRates();
// The designations an employee may have, each with its pay band text and
// grade pay; an inactive one ("0") is no longer offered for new employees.
const TableSchema &designations();
// The statutory rules (PF, ESI) in force from a month (YYYY-MM) on, one rule
// and its value a row (statutoryrules.h names them): a pay month takes each
// rule's value from the latest row whose month is not after it. Rows are only
// ever added, like the pay rates'.
const TableSchema &statutoryRates();
// The professional tax slabs of each state from a month on: the tax of a
// month's gross pay up to an amount (empty: any higher pay), with another
// amount in February where the state asks one; a slab for one gender
// ("Male", "Female") stands before the state's slabs for everyone.
const TableSchema &taxSlabs();
// The income tax rules of a financial year (April to March, "2025-26"): the
// standard deduction, the rebate (up to "rebate most") of a taxable income up
// to "rebate limit", and the cess rate (percent). A year takes the row of the
// latest year not after it, of two rows of one year the one added last.
const TableSchema &incomeTaxYears();
// The income tax slabs of a financial year: the rate (percent) of the income
// up to an amount (empty: any higher income), the slabs of the latest year not
// after it that has any; a later row of a year with the same limit corrects
// an earlier one.
const TableSchema &incomeTaxSlabs();
// The payslips sent by mail, each try a row.
const TableSchema &mailLog();
// On PostgreSQL, the transaction id of the latest store of the program, by
// which every workstation tells that something changed since it last read.
// One row; SQLite needs none.
const TableSchema &changeMarks();
std::span<const TableSchema *const> tables();
// The fields of the table of this name, in order; none for a name no table has.
QStringList fieldsOf(const QString &tableName);
// Those of a database's tables that are no Corvane table, quoted for a message.
QStringList foreignTables(const QStringList &tables);
// The indexes, added at start where missing: the History window's, newest
// first under each of its filters, and the Payments window's, by month and
// by employee and month.
std::span<const IndexSchema> indexes();
// The tables that hold the office's data: every table but the change mark,
// which belongs to the database it is in and is never copied or restored.
std::span<const TableSchema *const> dataTables();

// Name of the hidden insertion-order key column in tables this program creates.
inline constexpr char16_t orderKeyColumn[] = u"corvane_seq";

// A payment's month as the payments are listed, counted and indexed by it:
// an empty text for a payment stored before months were kept, whether its
// field is empty or NULL. Queries spell it exactly as the index does, or
// the engine does not use the index for them.
inline constexpr char16_t paymentMonthSql[] = u"COALESCE(\"pay month\", '')";
} // namespace Schema

} // namespace corvane
