/*
 * Lists stored payments in a table model that reads from the database a page at a time. The
 * operator's filter becomes a PaymentNarrowing, which setFilter() hands both to the totals read
 * and to the pages shown. data() picks each column's field out of the stored row by the fixed
 * column list. Month titles are cached as they are first shown.
 */
#include "paymenthistorymodel.h"

#include "payarithmetic.h"
#include "paymonth.h"
#include "schema.h"

#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

using Field = Payment::Field;

// The order here is the column order; finalSalaryColumn() and the screen's column widths follow
// it.
constexpr Field columns[] = {
    Field::PayMonth, Field::EmployeeId, Field::Name, Field::Designation, Field::FinalSalary,
    Field::Date, Field::Time,
    // Of a final salary typed over: the difference and why.
    Field::Adjustment,
};

} // namespace

bool PaymentFilter::matches(const QString &payMonth, const QString &monthTitle,
                            const QString &employeeId, const QString &name) const
{
    const QString wantedMonth = month.trimmed();
    // The month matches as a case-insensitive part of either the stored month or its title, so mar
    // finds 2027-03 through March 2027.
    if (!wantedMonth.isEmpty() && !payMonth.contains(wantedMonth, Qt::CaseInsensitive)
        && !monthTitle.contains(wantedMonth, Qt::CaseInsensitive))
        return false;
    const QString wantedId = this->employeeId.trimmed();
    if (!wantedId.isEmpty() && employeeId.trimmed() != wantedId)
        return false;
    // An empty name is contained in every name, so it lets everything through.
    return name.contains(this->name.trimmed(), Qt::CaseInsensitive);
}

PaymentHistoryModel::PaymentHistoryModel(const Database &database, Guard guard, QObject *parent)
    : PagedModel(std::move(guard), parent), mDatabase(database), mTotals(database)
{}

int PaymentHistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(std::size(columns));
}

QString PaymentHistoryModel::monthTitle(const QString &payMonth) const
{
    auto known = mTitles.constFind(payMonth);
    // Titles are worked out once per month and kept in the mutable cache, since data() and
    // narrowingOf() are const.
    if (known == mTitles.cend())
        known = mTitles.insert(payMonth, PayMonth::title(payMonth));
    return *known;
}

QVariant PaymentHistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Field field = columns[index.column()];
    if (role == Qt::TextAlignmentRole && field == Field::FinalSalary)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const QStringList &row = rows().at(index.row());
    // The stored row is indexed by the field's own number, not by the column, so fields with no
    // column, such as AdjustmentReason, are still at hand.
    const QString value = row.at(qsizetype(field));
    if (field == Field::PayMonth)
        return monthTitle(value);
    if (field == Field::Adjustment && !value.isEmpty())
        return u"%1 (%2)"_s.arg(Pay::writeStored(value),
                                row.at(qsizetype(Field::AdjustmentReason)));
    return field == Field::FinalSalary ? Pay::writeStored(value) : value;
}

int PaymentHistoryModel::finalSalaryColumn()
{
    return int(std::find(std::begin(columns), std::end(columns), Field::FinalSalary)
               - std::begin(columns));
}

QVariant PaymentHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return paymentField(columns[section]).captionText();
    // Rows are numbered from 1.
    return section + 1;
}

// The month typed is matched here, against each month stored and its title
// as shown, exactly as the payments' own months would be; the database is
// then asked for those months by name. A month typed that matches every
// stored month narrows nothing.
PaymentNarrowing PaymentHistoryModel::narrowingOf(const PaymentFilter &filter) const
{
    PaymentNarrowing narrowing{std::nullopt, filter.employeeId.trimmed(), filter.name.trimmed()};
    if (filter.month.trimmed().isEmpty())
        return narrowing;
    const PaymentFilter byMonth{filter.month, {}, {}};
    const QStringList stored = PaymentPages::storedMonths(mDatabase);
    QStringList matching;
    for (const QString &month : stored)
        if (byMonth.matches(month, monthTitle(month), {}, {}))
            matching << month;
    // With 2027-01 to 2027-03 stored, 2027 matches all three and leaves months unset, while Mar
    // matches one and narrows to it. A month matching none gives an empty list, which is kept
    // apart from an unset one.
    if (matching.size() < stored.size())
        narrowing.months = matching;
    return narrowing;
}

void PaymentHistoryModel::setFilter(const PaymentFilter &filter)
{
    const PaymentNarrowing narrowing = narrowingOf(filter);
    const QLocale locale;
    // Totals are read before the pages are replaced, so if this read throws, the model keeps its
    // previous filter, count and sum.
    const PaymentTotals totals = mTotals.of(narrowing, u'.');  // as amounts are stored
    const Money sum = Money::fromPaise(totals.plainPaise) + Pay::sumOf(totals.otherAmounts, locale);
    showPages(std::make_unique<PaymentPages>(mDatabase, narrowing, totals.count));
    mNarrowing = narrowing;
    mCount = totals.count;
    mFinalSalaries = sum.grouped();
}

Payment PaymentHistoryModel::payment(int line) const
{
    // value() gives an empty row for a line out of range.
    return Payment::fromRow(rows().value(line));
}

} // namespace corvane
