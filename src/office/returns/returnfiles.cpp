/*
 * Writes the statutory return files through writeWholeFile and writeXlsxFile, reporting progress
 * through advanced as each line is written. The ECR file is text built in memory and written in
 * one call. The ESI and professional tax files are workbooks with one header row. The tax summary
 * shares its captions and cells with the printed table.
 */
#include "returnfiles.h"

#include "failure.h"
#include "partialfile.h"
#include "xlsxexport.h"

#include <QIODevice>

using namespace Qt::StringLiterals;

namespace corvane::Returns {

void advanced(const Advance &advance, qsizetype done, qsizetype total)
{
    // With no Advance nothing runs; otherwise it runs at every 256th line and at the last: 600
    // lines call it at 256, 512 and 600, and 100 lines only at 100.
    if (advance && (done % 256 == 0 || done == total))
        advance(int(done), int(total));
}

void writeEcrFile(const QString &path, const QList<EcrLine> &lines, const Advance &advance)
{
    writeWholeFile(path, [&](QIODevice &file) {
        QByteArray text;
        // The whole text is gathered before a single write, so a throw from advance comes before
        // anything reaches the file, and a short write is caught once and throws.
        for (qsizetype done = 0; done < lines.size(); ++done) {
            text += lines.at(done).text().toUtf8();
            text += '\n';
            advanced(advance, done + 1, lines.size());
        }
        if (file.write(text) != text.size())
            throw Failure(file.errorString(), Failure::Kind::Other,
                          u"The file could not be written (%1)."_s.arg(file.errorString()));
    });
}

void writeEsiWorkbook(const QString &path, const QList<EsiLine> &lines, const Advance &advance)
{
    // The numbers as the portal reads them; the last working day as text in
    // the portal's own form, which a date cell would show in the locale's.
    const QList<CellKind> kinds{CellKind::Text,   CellKind::Text, CellKind::Number,
                                CellKind::Number, CellKind::Number, CellKind::Text};
    writeXlsxFile(path, kinds, [&](XlsxWriter &sheet) {
        sheet.writeRow(QStringList{u"IP Number"_s, u"IP Name"_s,
                                   u"No of Days for which wages paid/payable during the month"_s,
                                   u"Total Monthly Wages"_s, u"Reason Code for Zero workings days"_s,
                                   u"Last Working Day"_s});
        for (qsizetype done = 0; done < lines.size(); ++done) {
            const EsiLine &line = lines.at(done);
            sheet.writeRow(QStringList{line.ipNumber, line.name, QString::number(line.daysPaid),
                                       wholeRupees(line.wages),
                                       QString::number(int(line.reason)), line.lastWorkingDay});
            advanced(advance, done + 1, lines.size());
        }
    });
}

QStringList taxSummaryCaptions()
{
    return {u"State"_s, u"Slab"_s, u"Employees"_s, u"Gross Pay"_s, u"Professional Tax"_s};
}

QStringList taxSummaryCells(const TaxSummaryLine &line, bool printed)
{
    // printed picks grouped amounts for documents; a workbook takes the plain text so that its
    // Amount cells read as numbers.
    const auto amount = [printed](Money money) { return printed ? money.grouped() : money.text(); };
    return {line.state, line.slab, QString::number(line.employees), amount(line.gross),
            amount(line.tax)};
}

void writeTaxSummaryWorkbook(const QString &path, const QList<TaxSummaryLine> &lines)
{
    const QList<CellKind> kinds{CellKind::Text, CellKind::Text, CellKind::Number, CellKind::Amount,
                                CellKind::Amount};
    writeXlsxFile(path, kinds, [&](XlsxWriter &sheet) {
        sheet.writeRow(taxSummaryCaptions());
        for (const TaxSummaryLine &line : lines)
            sheet.writeRow(taxSummaryCells(line, false));
    });
}

} // namespace corvane::Returns
