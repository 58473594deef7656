#pragma once

#include "pagedtable.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QSet>

namespace corvane {

// One month of attendance marks: every employee, the days of the month on
// which the employee was marked present, and a total per employee.
struct AttendanceSheet
{
    struct Row
    {
        QString id;
        QString name;
        QSet<int> days;
    };

    QDate month; // its first day
    QList<Row> rows;

    int dayCount() const { return month.daysInMonth(); }
    int totalMarks() const;
    // Id, name, one column per day ("P" when present), the total.
    QString text(int row, int column) const;
    int columnCount() const { return dayCount() + 3; }
    QString caption(int column) const;

    // The sheet as printed pages, landscape, with its title and totals.
    PagedTable pages(const QDateTime &printedAt) const;
};

// The sheet for a grid.
class AttendanceSheetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setSheet(AttendanceSheet sheet);
    const AttendanceSheet &sheet() const { return mSheet; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    AttendanceSheet mSheet;
};

} // namespace corvane
