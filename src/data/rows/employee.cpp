/*
 * Maps employee records to and from rows of the employees table, keeping every field as stored
 * text. A single table of member pointers gives the table's field order. Conversion from a row
 * view, from a row store's current values, and back to a row list all walk that table in the same
 * order. The file also builds the id-to-row map used to join payments to employees.
 */
#include "employee.h"

#include "failure.h"
#include "rowstore.h"
#include "schema.h"

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// The employees table's fields in its order, and where each is kept.
using Member = QString Employee::*;
// The order here must match the table's field order: a row's field n is read into, and written
// from, `members[n]`.
constexpr Member members[] = {
    &Employee::id,
    &Employee::name,
    &Employee::gender,
    &Employee::caste,
    &Employee::subcaste,
    &Employee::basicPay,
    &Employee::contactNumber,
    &Employee::address,
    &Employee::aadhaarNumber,
    &Employee::age,
    &Employee::dateOfBirth,
    &Employee::dateOfJoining,
    &Employee::designation,
    &Employee::payBand,
    &Employee::gradePay,
    &Employee::attendance,
    &Employee::photo,
    &Employee::aadhaarCard,
    &Employee::casteCertificate,
    &Employee::residentialCertificate,
    &Employee::marksheet,
    &Employee::uan,
    &Employee::pan,
    &Employee::esiNumber,
    &Employee::bankAccount,
    &Employee::ifsc,
    &Employee::email,
    &Employee::workState,
    &Employee::pfOnFullWages,
    &Employee::dateOfLeaving,
    &Employee::reasonOfLeaving,
    &Employee::otherIncome,
    &Employee::previousEmployerTds,
    &Employee::declaredFor,
};

// `texts.value()` gives an empty string for any field past the end of a shorter list.
Employee fromTexts(const QStringList &texts)
{
    Employee employee;
    for (int field = 0; field < int(std::size(members)); ++field)
        employee.*members[field] = texts.value(field);
    return employee;
}

} // namespace

std::optional<qint64> Employee::wholeId() const
{
    bool isWhole = false;
    // Spaces around the id are ignored. For example, " 42 " gives 42, while "4.2" or an empty id
    // gives nothing.
    const qint64 whole = id.trimmed().toLongLong(&isWhole);
    return isWhole ? std::optional<qint64>(whole) : std::nullopt;
}

Employee Employee::fromRow(RowView row)
{
    Employee employee;
    for (int field = 0; field < int(std::size(members)); ++field)
        employee.*members[field] = row.text(field);
    return employee;
}

QStringList Employee::row() const
{
    QStringList texts;
    texts.reserve(qsizetype(std::size(members)));
    for (const Member member : members)
        texts << this->*member;
    return texts;
}

Employee employeeAt(const RowStore &employees, int row)
{
    return Employee::fromRow(employees.storedRow(row));
}

Employee currentEmployee(const RowStore &employees)
{
    if (!employees.hasCurrentRow())
        throw Failure(u"no current row in %1"_s.arg(employees.table().name));
    // `currentValues()` includes unstored changes, so the employee reflects what the screen holds,
    // not only what is stored.
    return fromTexts(employees.currentValues());
}

QHash<QString, int> rowsById(const RowStore &employees)
{
    // `fieldIndex()` throws when the table has no "id" field.
    const int idField = employees.fieldIndex(QStringLiteral("id"));
    QHash<QString, int> rowOf;
    rowOf.reserve(employees.recordCount());
    for (int row = 0; row < employees.recordCount(); ++row)
        rowOf.insert(employees.storedText(row, idField).trimmed(), row);
    return rowOf;
}

} // namespace corvane
