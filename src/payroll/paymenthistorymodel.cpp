#include "paymenthistorymodel.h"

#include "datacontrol.h"
#include "payarithmetic.h"
#include "paymonth.h"
#include "schema.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

struct Column
{
    const char16_t *caption;
    const char16_t *field;
};

constexpr Column columns[] = {
    {u"Pay Month", u"pay month"},
    {u"Employee Id", u"eid"},
    {u"Name", u"ename"},
    {u"Designation", u"edesignation"},
    {u"Final Salary", u"final salary"},
    {u"Date of Payment", u"date of payment"},
    {u"Time of Payment", u"time of payment"},
};

} // namespace

bool PaymentFilter::matches(const QString &payMonth, const QString &monthTitle,
                            const QString &employeeId, const QString &name) const
{
    const QString wantedMonth = month.trimmed();
    if (!wantedMonth.isEmpty() && !payMonth.contains(wantedMonth, Qt::CaseInsensitive)
        && !monthTitle.contains(wantedMonth, Qt::CaseInsensitive))
        return false;
    const QString wantedId = this->employeeId.trimmed();
    if (!wantedId.isEmpty() && employeeId.trimmed() != wantedId)
        return false;
    return name.contains(this->name.trimmed(), Qt::CaseInsensitive);
}

PaymentHistoryModel::PaymentHistoryModel(DataControl *payments, QObject *parent)
    : QAbstractTableModel(parent), mPayments(payments)
{
    for (const Column &column : columns)
        mFields << Schema::payments().fieldIndex(QString::fromUtf16(column.field));
    connect(payments, &DataControl::rowsReset, this, [this] {
        sortPayments();
        setFilter(mFilter);
    });
    sortPayments();
}

// Once per read, not on every keystroke of a filter. Months are YYYY-MM
// text, which sorts as it reads; the control's rows are in the order stored.
void PaymentHistoryModel::sortPayments()
{
    mOrder.clear();
    if (!mPayments)
        return;
    const int monthField = Schema::payments().fieldIndex(u"pay month"_s);
    QList<std::pair<QString, int>> months;
    months.reserve(mPayments->recordCount());
    for (int row = 0; row < mPayments->recordCount(); ++row)
        months.append({mPayments->storedText(row, monthField), row});
    std::sort(months.begin(), months.end(), [](const auto &a, const auto &b) {
        if (a.first.isEmpty() != b.first.isEmpty())
            return b.first.isEmpty();
        return a.first != b.first ? a.first > b.first : a.second > b.second;
    });
    mOrder.reserve(months.size());
    for (const auto &[month, row] : std::as_const(months))
        mOrder.append(row);
}

int PaymentHistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(mRows.size());
}

int PaymentHistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(std::size(columns));
}

QString PaymentHistoryModel::text(int line, int field) const
{
    return mPayments->storedText(mRows.at(line), field);
}

QString PaymentHistoryModel::monthTitle(const QString &payMonth) const
{
    auto known = mTitles.constFind(payMonth);
    if (known == mTitles.cend())
        known = mTitles.insert(payMonth, PayMonth::title(payMonth));
    return *known;
}

QVariant PaymentHistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !mPayments)
        return {};
    if (role == Qt::TextAlignmentRole && columns[index.column()].field == u"final salary"_s)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const QString value = text(index.row(), mFields.at(index.column()));
    if (index.column() == 0)
        return monthTitle(value);
    return columns[index.column()].field == u"final salary"_s ? Pay::writeStored(value) : value;
}

QVariant PaymentHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return QString::fromUtf16(columns[section].caption);
    return section + 1;
}

void PaymentHistoryModel::setFilter(const PaymentFilter &filter)
{
    beginResetModel();
    mFilter = filter;
    mRows.clear();
    const TableSchema &table = Schema::payments();
    const int monthField = table.fieldIndex(u"pay month"_s);
    const int idField = table.fieldIndex(u"eid"_s);
    const int nameField = table.fieldIndex(u"ename"_s);
    for (int row : std::as_const(mOrder)) {
        const QString month = mPayments->storedText(row, monthField);
        if (mFilter.matches(month, monthTitle(month), mPayments->storedText(row, idField),
                            mPayments->storedText(row, nameField)))
            mRows << row;
    }
    endResetModel();
}

QStringList PaymentHistoryModel::payment(int line) const
{
    QStringList fields;
    for (int field = 0; field < Schema::payments().fields.size(); ++field)
        fields << text(line, field);
    return fields;
}

QString PaymentHistoryModel::finalSalaries() const
{
    const int field = Schema::payments().fieldIndex(u"final salary"_s);
    QStringList amounts;
    amounts.reserve(mRows.size());
    for (int line = 0; line < mRows.size(); ++line)
        amounts << text(line, field);
    return Pay::writeSum(amounts);
}

} // namespace corvane
