#pragma once

#include "payslippage.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <span>

class QPainter;
class QPageLayout;
class QRectF;

namespace corvane {

struct RegisterColumn
{
    QString caption;
    // The payments table's field shown in the column.
    QString field;
    double width;
    bool amount;
};

// The pay register of a month: one line per payment, the company and the
// month at the top of every page with the column captions, the page number
// at the foot of every page, and the totals after the last line.
class PayRegister
{
public:
    // payments: rows of the payments table, in the order to list them.
    PayRegister(PayslipHeader header, QString monthTitle, QList<QStringList> payments);

    static std::span<const RegisterColumn> columns();
    // A4 across, 10 mm margins.
    static QPageLayout pageLayout();

    // A page holds linesPerPage lines, and the totals line takes a line's place.
    struct Page
    {
        int first;
        int count;
        bool totals;
    };
    static int pageCount(int lineCount, int linesPerPage);
    static Page page(int lineCount, int linesPerPage, int index);

    int lineCount() const { return int(mPayments.size()); }
    QString text(int line, int column) const;
    // One text per column: the number of lines under the name, sums under
    // the amounts.
    const QStringList &totals() const { return mTotals; }

    int linesPerPage(const QRectF &area) const;
    int pageCount(const QRectF &area) const;
    void paintPage(QPainter &painter, const QRectF &area, int index) const;

private:
    PayslipHeader mHeader;
    QString mMonthTitle;
    QList<QStringList> mPayments;
    QList<int> mFields;
    QStringList mTotals;
};

} // namespace corvane
