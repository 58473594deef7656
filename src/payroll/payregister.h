#pragma once

#include "historychain.h"

#include "money.h"
#include "payment.h"
#include "payslippage.h"
#include "statutorysummary.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

class QPaintDevice;
class QPainter;
class QPageLayout;
class QRectF;

namespace corvane {

struct RegisterColumn
{
    enum class Kind {
        Id,     // whole, at the left
        Text,   // names: what room the figures leave, cut short with "…" past it
        Amount, // money: two decimals, the locale's grouping, whole, at the right
        Days,   // leave days: as stored, whole, at the right
    };

    QString caption;
    // The payment's field shown in the column; none for the gross earnings,
    // which add up the earnings instead.
    std::optional<Payment::Field> field;
    Kind kind;
};

// The pay register of a month: one line per payment, the company and the
// month at the top of every page with the column captions, the page number
// at the foot of every page, the totals so far carried forward at the foot
// of a page and brought forward at the head of the next, and the totals and
// the lines to sign (prepared, checked, approved) after the last line. Every
// figure is printed whole, in columns as wide as their widest figure; the
// table's font is made smaller only when they do not fit across the page.
// A month whose payments hold statutory shares or TDS has their columns
// and, after the table, a page of the statutory totals (StatutorySummary).
class PayRegister
{
public:
    // payments: in the order to list them.
    PayRegister(PayslipHeader header, QString monthTitle, const QList<Payment> &payments);

    // The columns printed: the adjustment's, the PF wages', ESI's, the
    // professional tax's and the TDS's only in a register that has one.
    const QList<RegisterColumn> &columns() const { return mColumns; }
    // A4 across, 10 mm margins.
    static QPageLayout pageLayout();

    // A page holds linesPerPage lines; the totals brought and carried
    // forward each take a line's place, the closing totals with the lines
    // to sign closingLines.
    struct Page
    {
        int first;
        int count;
        bool totals;
        bool broughtForward = false;
        bool carriedForward = false;
    };
    static constexpr int closingLines = 5;
    static int pageCount(int lineCount, int linesPerPage);
    static Page page(int lineCount, int linesPerPage, int index);

    int lineCount() const { return int(mLines.size()); }
    // A cell as printed: amounts as stored by any version, rounded once to
    // the paisa (7218.234 prints 7,218.23); a text that is no amount as stored.
    QString text(int line, int column) const;
    // One text per column: the number of payments under the name, under the
    // amounts the exact sums of the amounts as printed, the days added up.
    const QStringList &totals() const { return mTotals; }
    // The totals of the lines before `line`, as brought forward to its page.
    QStringList totalsBefore(int line) const;
    // "Pay register, Firm, March 2027": the PDF file's title.
    QString title() const;
    // The change history's head as the register is printed, under its
    // totals: a history cut later falls short of what the paper says.
    void setHistoryHead(const HistoryChain::Head &head) { mHistoryHead = head; }
    // The statutory totals printed after the table; none without shares.
    const std::optional<StatutorySummary> &statutorySummary() const { return mSummary; }
    // The month's least administration charge, as the rules in force say.
    void setPfAdminMinimum(Money minimum);

    // Measured on the device printed on.
    int linesPerPage(const QPaintDevice &device, const QRectF &area) const;
    int pageCount(const QPaintDevice &device, const QRectF &area) const;
    void paintPage(QPainter &painter, const QRectF &area, int index) const;

private:
    // The widths of the columns in the table's units, and how much the
    // table is shrunk to fit across the page.
    struct Fit
    {
        QList<double> widths;
        double scale;
    };
    const Fit &fitOn(const QPaintDevice &device) const;
    Fit fitColumns(const QPaintDevice &device) const;
    static Fit fitAcross(QList<double> needed, QList<double> least);
    int linesPerPage(const Fit &fit, const QRectF &area) const;
    void paintTable(QPainter &painter, const Fit &fit, const Page &shown) const;
    void paintSignatures(QPainter &painter, double tableWidth, double top) const;
    void paintLine(QPainter &painter, const QList<double> &widths, double top,
                   const QStringList &texts) const;

    static std::span<const RegisterColumn> everyColumn();

    PayslipHeader mHeader;
    QString mMonthTitle;
    QList<RegisterColumn> mColumns;
    QList<QStringList> mLines;
    QStringList mTotals;
    // Per line, the sums of each column up to and including it.
    QList<QList<Money>> mRunningSums;
    // Measuring every figure of a long register takes a while, and the
    // measure depends only on the device's resolution: kept for the last one.
    struct Fitted
    {
        int dotsPerInch;
        Fit fit;
    };
    mutable std::optional<Fitted> mFitted;
    std::optional<HistoryChain::Head> mHistoryHead;
    std::optional<StatutorySummary> mSummary;
};

// Begins a page of the register in its own units (saving the painter, which
// the page restores): the company at the left and the title at the right.
void beginRegisterPage(QPainter &painter, const QRectF &area, const QString &companyName,
                       const QString &title);

} // namespace corvane
