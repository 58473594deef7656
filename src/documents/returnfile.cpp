/*
 * Prepares one month's return file as a ReturnFile: PF (ECR), ESI, or professional tax as a PDF or
 * a workbook. The lines are worked out at once and their count and left-out employees are stored,
 * while the writing waits in a writeLines closure that holds its own copy of the lines. returnFile
 * refuses a month with neither members nor left-out employees, write refuses one with no members,
 * and outcome words the result. taxSummaryTable lays the tax summary out as a PagedTable.
 */
#include "returnfile.h"

#include "failure.h"
#include "paymonth.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace corvane::Returns {

namespace {

// counted(1, …) gives "1 employee", counted(3, …) gives "3 employees", and a count of 0 gives "0
// employees".
QString counted(qsizetype count, const QString &one, const QString &many)
{
    return count == 1 ? u"1 %1"_s.arg(one) : u"%1 %2"_s.arg(count).arg(many);
}

template<typename Line>
ReturnFile ready(FileKind kind, const Return<Line> &made,
                 void (*write)(const QString &, const QList<Line> &, const Advance &))
{
    ReturnFile file{kind, made.payMonth, int(made.lines.size()), made.unreportable, {}};
    // The lines are copied into the closure, so the file can be written after made is gone.
    file.writeLines = [lines = made.lines, write](const QString &path, const Advance &advance) {
        write(path, lines, advance);
    };
    return file;
}

ReturnFile taxFile(const Database &database, FileKind kind, const QString &payMonth,
                   const QDateTime &printedAt)
{
    const QList<TaxSummaryLine> lines = taxSummary(database, payMonth);
    // The tax file leaves nobody out; its count is the employees field of its last line.
    ReturnFile file{kind, payMonth, lines.last().employees, {}, {}};
    if (kind == FileKind::TaxWorkbook) {
        file.writeLines = [lines](const QString &path, const Advance &) {
            writeTaxSummaryWorkbook(path, lines);
        };
    } else {
        // The table is laid out only when the file is written; the workbook ignores the advance.
        file.writeLines = [lines, payMonth, printedAt](const QString &path, const Advance &advance) {
            const PagedTable table = taxSummaryTable(lines, payMonth, printedAt);
            savePdf(table.document(), path, advance);
        };
    }
    return file;
}

} // namespace

QString ReturnFile::title() const
{
    const QString month = PayMonth::title(payMonth);
    switch (kind) {
    case FileKind::Ecr:
        return u"the PF return (ECR) of %1"_s.arg(month);
    case FileKind::Esi:
        return u"the ESI contribution file of %1"_s.arg(month);
    case FileKind::TaxPdf:
    case FileKind::TaxWorkbook:
        // Both tax kinds fall out of the switch to the tax title below.
        break;
    }
    return u"the professional tax summary of %1"_s.arg(month);
}

void ReturnFile::write(const QString &path, const Advance &advance) const
{
    // A month whose employees were all left out gets past returnFile, so it stops here instead.
    if (members == 0)
        throw Failure(u"nobody to report"_s, Failure::Kind::Other,
                      u"Nobody is left to report in %1: nothing was written."_s.arg(title()));
    writeLines(path, advance);
}

QString ReturnFile::outcome(const QString &path) const
{
    const bool tax = kind == FileKind::TaxPdf || kind == FileKind::TaxWorkbook;
    QString text = u"Wrote %1 for %2 to %3."_s.arg(
        title(), tax ? counted(members, u"employee"_s, u"employees"_s)
                     : counted(members, u"member"_s, u"members"_s),
        QDir::toNativeSeparators(path));
    if (unreportable.isEmpty())
        return text;
    QStringList leftOut;
    for (const Unreportable &employee : unreportable)
        leftOut << u"%1 %2"_s.arg(employee.employeeId, employee.name);
    return text + u" Left out, as they cannot be reported: %1."_s.arg(leftOut.join(u", "_s));
}

ReturnFile returnFile(const Database &database, FileKind kind, const QString &payMonth,
                      const QDateTime &printedAt)
{
    ReturnFile file;
    if (kind == FileKind::Ecr)
        file = ready(kind, ecrReturn(database, payMonth), writeEcrFile);
    else if (kind == FileKind::Esi)
        file = ready(kind, esiReturn(database, payMonth), writeEsiWorkbook);
    else
        file = taxFile(database, kind, payMonth, printedAt);
    // Only a month with neither members nor anyone left out is refused; one with only left-out
    // employees still gives a file, whose write then throws.
    if (file.members == 0 && file.unreportable.isEmpty()) {
        const QString month = PayMonth::title(payMonth);
        const QString shares = kind == FileKind::Ecr   ? u"PF shares"_s
                               : kind == FileKind::Esi ? u"ESI shares"_s
                                                       : u"professional tax"_s;
        throw Failure(u"nothing to return"_s, Failure::Kind::Other,
                      u"No payment of %1 holds %2: there is nothing to return."_s.arg(month,
                                                                                      shares));
    }
    return file;
}

PagedTable taxSummaryTable(const QList<TaxSummaryLine> &lines, const QString &payMonth,
                           const QDateTime &printedAt)
{
    // In twips: the slab's words need the most room, the figures stand right.
    const int places[][2] = {{0, 2300}, {2400, 4200}, {6700, 1200}, {8000, 1700}, {9800, 1700}};
    PagedTable::Content content;
    content.title = u"Professional Tax Summary, %1"_s.arg(PayMonth::title(payMonth));
    content.printedAt = printedAt;
    const QStringList captions = taxSummaryCaptions();
    for (int column = 0; column < captions.size(); ++column) {
        const auto [left, width] = places[column];
        // Captions take their cells' places; the third column and later ones, the figures, are
        // right-aligned.
        content.columns.append({captions.at(column), left, width, left, width,
                                column >= 2 ? Qt::AlignRight : Qt::AlignLeft});
    }
    content.rowCount = int(lines.size());
    content.cellText = [lines](int row, int column) {
        // taxSummaryCells builds the whole row for every cell asked, and the column's entry is
        // picked from it.
        return taxSummaryCells(lines.at(row), true).at(column);
    };
    content.isTotal = [lines](int row) { return lines.at(row).total; };
    // An empty summary closes with "0 employees".
    const int employees = lines.isEmpty() ? 0 : lines.last().employees;
    content.closingLine = counted(employees, u"employee"_s, u"employees"_s);
    return PagedTable(std::move(content));
}

} // namespace corvane::Returns
