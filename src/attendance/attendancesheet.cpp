/*
 * Lays out one month's attendance as a table of id, name, one column per day and a total, for a Qt
 * grid model and for printed pages alike. The sheet maps column numbers to captions and cell text,
 * and the model and the pages both read cells through it, so the two always agree.
 */
#include "attendancesheet.h"

using namespace Qt::StringLiterals;

namespace corvane {

int AttendanceSheet::totalMarks() const
{
    int total = 0;
    for (const Row &row : rows)
        total += int(row.days.size());
    return total;
}

QString AttendanceSheet::caption(int column) const
{
    if (column == 0)
        return u"Id"_s;
    if (column == 1)
        return u"Full Name"_s;
    // In a 30-day month the columns run from 0 to 32: 0 is Id, 1 is Full Name, 2 to 31 are days 1
    // to 30 (the column minus one), and 32 is Total.
    if (column == dayCount() + 2)
        return u"Total"_s;
    return QString::number(column - 1);
}

QString AttendanceSheet::text(int row, int column) const
{
    const Row &employee = rows.at(row);
    if (column == 0)
        return employee.id;
    if (column == 1)
        return employee.name;
    if (column == dayCount() + 2)
        return QString::number(employee.days.size());
    return employee.days.contains(column - 1) ? u"P"_s : QString();
}

PagedTable AttendanceSheet::pages(const QDateTime &printedAt) const
{
    constexpr int idWidth = 700, nameWidth = 2400, dayWidth = 330, totalWidth = 600;
    PagedTable::Content content;
    content.title = u"Attendance Sheet, "_s + month.toString(u"MMMM yyyy"_s);
    content.printedAt = printedAt;
    int left = 0;
    for (int column = 0; column < columnCount(); ++column) {
        // The offsets add up from left to right: in a 30-day month Id sits at 0, the name at 700,
        // day 1 at 3100 and the total at 13000, for a width of 13600 in all.
        const int width = column == 0 ? idWidth
                          : column == 1 ? nameWidth
                          : column == columnCount() - 1 ? totalWidth
                                                        : dayWidth;
        content.columns.append({caption(column), left, width, left, width});
        left += width;
    }
    content.rowCount = int(rows.size());
    // The cell text reads this sheet whenever cells are drawn, so the sheet must outlive the
    // returned table.
    content.cellText = [this](int row, int column) { return text(row, column); };
    content.closingLine = u"%1 employees, %2 days present in all"_s.arg(rows.size()).arg(totalMarks());
    return PagedTable(std::move(content));
}

void AttendanceSheetModel::setSheet(AttendanceSheet sheet)
{
    beginResetModel();
    mSheet = std::move(sheet);
    endResetModel();
}

int AttendanceSheetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(mSheet.rows.size());
}

int AttendanceSheetModel::columnCount(const QModelIndex &parent) const
{
    // Until a sheet is set the month is invalid, and no columns are reported.
    return parent.isValid() || !mSheet.month.isValid() ? 0 : mSheet.columnCount();
}

QVariant AttendanceSheetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // The day columns and the total are centred; the id and the name keep the default alignment.
    if (role == Qt::TextAlignmentRole && index.column() >= 2)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    return mSheet.text(index.row(), index.column());
}

QVariant AttendanceSheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Rows in the vertical header are numbered from 1.
    return orientation == Qt::Horizontal ? mSheet.caption(section) : QVariant(section + 1);
}

} // namespace corvane
