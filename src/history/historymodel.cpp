#include "historymodel.h"

#include "datacontrol.h"
#include "schema.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

int fieldIndex(const char16_t *field)
{
    return Schema::changeHistory().fieldIndex(QString::fromUtf16(field));
}

// Times are stored in UTC as ISO text, which sorts as it reads: a local
// date's bounds become UTC texts to compare with.
QString utcText(const QDate &localDay)
{
    return QDateTime(localDay, QTime(0, 0)).toUTC().toString(Qt::ISODate);
}

} // namespace

HistoryModel::HistoryModel(DataControl *history, QObject *parent)
    : QAbstractTableModel(parent), mHistory(history)
{
    connect(history, &DataControl::rowsReset, this, [this] {
        findChanges();
        setFilter(mFilter);
    });
    findChanges();
    arrangeLines();
}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(mLines.size());
}

int HistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Schema::changeHistoryShownFields;
}

QString HistoryModel::text(int line, int column) const
{
    if (!mHistory || line < 0 || line >= mLines.size())
        return {};
    const QString stored = mHistory->storedText(mLines.at(line), column);
    if (column != fieldIndex(u"time"))
        return stored;
    QDateTime time = QDateTime::fromString(stored, Qt::ISODate);
    return time.isValid() ? time.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s) : stored;
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return text(index.row(), index.column());
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    const QString field = Schema::changeHistory().fields.value(section);
    return field.isEmpty() ? field : field.at(0).toUpper() + field.mid(1);
}

void HistoryModel::setFilter(const Filter &filter)
{
    beginResetModel();
    mFilter = filter;
    arrangeLines();
    endResetModel();
}

// Where each change begins: its rows share the time, the table, the record
// and the action. Found once per read, not on every keystroke of a filter.
void HistoryModel::findChanges()
{
    mChangeStarts.clear();
    if (!mHistory)
        return;
    const QList<int> same{fieldIndex(u"time"), fieldIndex(u"table"), fieldIndex(u"record"),
                          fieldIndex(u"action")};
    auto sameChange = [&](int a, int b) {
        for (int column : same)
            if (mHistory->storedText(a, column) != mHistory->storedText(b, column))
                return false;
        return true;
    };
    for (int row = 0; row < mHistory->recordCount(); ++row)
        if (row == 0 || !sameChange(row - 1, row))
            mChangeStarts.append(row);
    findPaymentEmployees();
}

// A payment's history is under the payment's own key: its employee is the
// last `eid` recorded for that key (a deletion records it as the old value).
void HistoryModel::findPaymentEmployees()
{
    mPaymentEmployees.clear();
    const int table = fieldIndex(u"table");
    const int record = fieldIndex(u"record");
    const int action = fieldIndex(u"action");
    const int field = fieldIndex(u"field");
    const int oldValue = fieldIndex(u"old value");
    const int newValue = fieldIndex(u"new value");
    const QString payments = Schema::payments().name;
    for (int row = 0; row < mHistory->recordCount(); ++row) {
        if (mHistory->storedText(row, field) != u"eid" || mHistory->storedText(row, table) != payments)
            continue;
        const bool deleted = mHistory->storedText(row, action) == u"deleted";
        const QString employee = mHistory->storedText(row, deleted ? oldValue : newValue);
        mPaymentEmployees.insert(mHistory->storedText(row, record), employee.trimmed());
    }
}

bool HistoryModel::isOfEmployee(int row) const
{
    static const int tableField = fieldIndex(u"table");
    static const int recordField = fieldIndex(u"record");
    const QString table = mHistory->storedText(row, tableField);
    const QString record = mHistory->storedText(row, recordField);
    if (table == Schema::employees().name)
        return record == mFilter.employee;
    return table == Schema::payments().name && mPaymentEmployees.value(record) == mFilter.employee;
}

void HistoryModel::arrangeLines()
{
    mLines.clear();
    if (!mHistory)
        return;
    const int user = fieldIndex(u"user");
    const int field = fieldIndex(u"field");
    const int time = fieldIndex(u"time");
    const QString from = mFilter.from.isValid() ? utcText(mFilter.from) : QString();
    const QString before = mFilter.to.isValid() ? utcText(mFilter.to.addDays(1)) : QString();
    auto shown = [&](int row) {
        if (!mFilter.employee.isEmpty() && !isOfEmployee(row))
            return false;
        if (!mFilter.user.isEmpty()
            && !mHistory->storedText(row, user).contains(mFilter.user, Qt::CaseInsensitive))
            return false;
        if (!mFilter.field.isEmpty()
            && !mHistory->storedText(row, field).contains(mFilter.field, Qt::CaseInsensitive))
            return false;
        if (from.isEmpty() && before.isEmpty())
            return true;
        const QString at = mHistory->storedText(row, time);
        return !(!from.isEmpty() && at < from) && !(!before.isEmpty() && at >= before);
    };
    // Changes newest first; the fields of one change in the table's order.
    int end = mHistory->recordCount();
    for (auto first = mChangeStarts.crbegin(); first != mChangeStarts.crend(); ++first) {
        for (int row = *first; row < end; ++row)
            if (shown(row))
                mLines.append(row);
        end = *first;
    }
}

} // namespace corvane
