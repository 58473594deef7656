/*
 * Totals a month's payments into the statutory figures of the pay register's last page and draws
 * that page. StatutorySummary::of sums each share over the payments and notes whether any
 * statutory share or TDS appears. lines turns the totals into captions with grouped figures, and
 * paintStatutorySummary draws them as a two-column table under the page heading.
 */
#include "statutorysummary.h"

#include "payregister.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// In the register's own units.
constexpr double lineHeight = 26;

QString tr(const char *text)
{
    return QCoreApplication::translate("StatutorySummary", text);
}

// An absent amount adds a default Money, so a payment without that share leaves the sum as it was.
void add(Money &sum, const std::optional<Money> &amount)
{
    sum += amount.value_or(Money());
}

} // namespace

std::optional<StatutorySummary> StatutorySummary::of(const QList<Payment> &payments)
{
    StatutorySummary summary;
    bool any = false;
    for (const Payment &payment : payments) {
        // Only payments with PF wages add employees' PF and mark the month as having PF members;
        // every other share is summed from each payment.
        if (payment.pfWages) {
            summary.pfMembers = true;
            add(summary.providentFund, payment.providentFund);
        }
        add(summary.epfEmployer, payment.epfEmployer);
        add(summary.eps, payment.eps);
        add(summary.edli, payment.edli);
        add(summary.pfAdmin, payment.pfAdmin);
        add(summary.esi, payment.esi);
        add(summary.esiEmployer, payment.esiEmployer);
        add(summary.professionalTax, payment.professionalTax);
        add(summary.tds, payment.tds);
        // Any payment with PF wages, an ESI share, professional tax or a gross sets shares, and it
        // stays set for the rest of the loop.
        summary.shares = summary.shares || payment.pfWages || payment.esi
                         || payment.professionalTax || payment.gross;
        summary.tdsHeld = summary.tdsHeld || payment.tds;
    }
    if (!summary.shares && !summary.tdsHeld)
        return std::nullopt;
    return summary;
}

// The seven account and share lines come only when shares is set, and the TDS line is appended
// when tdsHeld is, so a month with TDS alone lists one line. Account 1 adds employees' PF to the
// employer's EPF: 1800 and 550 show as 2350. A charge of 300 against a minimum of 500 shows 500
// with PF members and 300 without.
QList<std::pair<QString, QString>> StatutorySummary::lines() const
{
    // The minimum is the office's for a month it has PF members in.
    const Money charge = pfMembers ? std::max(pfAdmin, pfAdminMinimum) : pfAdmin;
    QList<std::pair<QString, QString>> lines;
    if (shares)
        lines = {
            {tr("PF account 1 (employees' PF and employer's EPF)"),
             (providentFund + epfEmployer).grouped()},
            {tr("PF account 2 (administration charge)"), charge.grouped()},
            {tr("PF account 10 (EPS)"), eps.grouped()},
            {tr("PF account 21 (EDLI)"), edli.grouped()},
            {tr("ESI, employees' share"), esi.grouped()},
            {tr("ESI, employer's share"), esiEmployer.grouped()},
            {tr("Professional tax"), professionalTax.grouped()},
        };
    if (tdsHeld)
        lines.append({tr("Income tax deducted at source (TDS)"), tds.grouped()});
    return lines;
}

void paintStatutorySummary(QPainter &painter, const QRectF &area, const PayslipHeader &header,
                           const QString &monthTitle, const StatutorySummary &summary)
{
    beginRegisterPage(painter, area, header.companyName,
                      tr("Statutory summary for %1").arg(monthTitle));
    const double captionWidth = 420;
    const double figureWidth = 160;
    // The heading row starts 60 units down with a rule under it, then each line takes 26 units, so
    // eight lines end at 86 + 8 × 26 = 294; captions fill 0 to 420 and figures are right-aligned
    // in 420 to 580.
    double top = 60;
    painter.setFont(pageFont(12, true));
    painter.drawText(QRectF(0, top, captionWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     tr("Account or share"));
    painter.drawText(QRectF(captionWidth, top, figureWidth, lineHeight),
                     Qt::AlignRight | Qt::AlignVCenter, tr("Total (Rs.)"));
    top += lineHeight;
    painter.drawLine(QPointF(0, top), QPointF(captionWidth + figureWidth, top));
    painter.setFont(pageFont(12));
    for (const auto &[caption, figure] : summary.lines()) {
        painter.drawText(QRectF(0, top, captionWidth, lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, caption);
        painter.drawText(QRectF(captionWidth, top, figureWidth, lineHeight),
                         Qt::AlignRight | Qt::AlignVCenter, figure);
        top += lineHeight;
    }
    painter.restore();
}

} // namespace corvane
