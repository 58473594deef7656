/*
 * Turns a transfer into a bank upload file: a generic CSV or workbook built from shared caption
 * and cell helpers, or a text file that layoutLines builds from a Layout, which is either the
 * fixed NEFT one or the office's own from settings. In a text layout each field is either a key
 * that keyed() resolves or literal text, and the header and total templates take only the
 * transfer-wide keys.
 */
#include "bankfile.h"

#include "csvexport.h"
#include "failure.h"
#include "partialfile.h"
#include "settings.h"
#include "xlsxexport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIODevice>

using namespace Qt::StringLiterals;

namespace corvane::BankTransfer {

namespace {

// Whole units come from integer division and the remainder is padded to two digits: 123456 paise
// gives "1234.56", and 5 paise gives "0.05".
QString plainAmount(Money amount)
{
    return QString::number(amount.paise() / 100) + u'.'
           + u"%1"_s.arg(std::abs(amount.paise() % 100), 2, 10, QChar(u'0'));
}

// The generic layout's columns, in the CSV and the workbook alike.
QStringList genericCaptions()
{
    // The CSV and the workbook both write these first, so they must stay in the same order as
    // genericCells.
    return {QCoreApplication::translate("BankTransfer", "Beneficiary Name"),
            QCoreApplication::translate("BankTransfer", "Account Number"),
            QCoreApplication::translate("BankTransfer", "IFSC"),
            QCoreApplication::translate("BankTransfer", "Amount"),
            QCoreApplication::translate("BankTransfer", "Narration")};
}

QStringList genericCells(const Line &line)
{
    return {line.name, line.account, line.ifsc, plainAmount(line.amount), line.narration};
}

// The value of a key for a line (none: the transfer's own keys only).
QString keyed(const QString &key, const Line *line, const Transfer &transfer, const Payer &payer,
              const QString &date)
{
    // Transfer-wide keys are tested first so they still resolve with a null line, as filled()
    // passes; a line key without a line, or an unknown key, yields an empty string.
    if (key == u"payerAccount")
        return payer.account;
    if (key == u"payerIfsc")
        return payer.ifsc;
    if (key == u"payerName")
        return payer.name;
    if (key == u"date")
        return date;
    if (key == u"count")
        return QString::number(transfer.lines.size());
    if (key == u"total")
        return plainAmount(transfer.total());
    if (!line)
        return {};
    if (key == u"name")
        return line->name;
    if (key == u"account")
        return line->account;
    if (key == u"ifsc")
        return line->ifsc;
    if (key == u"amount")
        return plainAmount(line->amount);
    if (key == u"narration")
        return line->narration;
    return {};
}

bool isKey(const QString &field)
{
    // Matched exactly and case-sensitively; any other field, such as NEFT or INR, is written
    // literally, so "Amount" would be written as that word.
    static const QStringList keys{u"name"_s,      u"account"_s,      u"ifsc"_s,
                                  u"amount"_s,    u"narration"_s,    u"payerAccount"_s,
                                  u"payerIfsc"_s, u"payerName"_s,    u"date"_s,
                                  u"count"_s,     u"total"_s};
    return keys.contains(field);
}

QString filled(QString pattern, const Transfer &transfer, const Payer &payer, const QString &date)
{
    // Only the transfer-wide keys are substituted, at every occurrence: {count} with three lines
    // becomes "3", while {name} in a template stays as written.
    for (const QString &key : {u"payerAccount"_s, u"payerIfsc"_s, u"payerName"_s, u"date"_s,
                               u"count"_s, u"total"_s})
        pattern.replace(u'{' + key + u'}', keyed(key, nullptr, transfer, payer, date));
    return pattern;
}

void writeText(const QString &path, const QStringList &lines)
{
    writeWholeFile(path, [&](QIODevice &file) {
        for (const QString &line : lines) {
            // Each line is UTF-8 ending in CR LF; a short write is thrown as Failure naming the
            // path.
            const QByteArray bytes = line.toUtf8() + "\r\n";
            if (file.write(bytes) != bytes.size())
                throw Failure(u"could not write %1: %2"_s.arg(path, file.errorString()));
        }
    });
}

} // namespace

Payer payerFromSettings()
{
    return {settingText(u"bank/payerName"_s, {}), settingText(u"bank/payerAccount"_s, {}),
            settingText(u"bank/payerIfsc"_s, {})};
}

Layout neftLayout()
{
    Layout layout;
    layout.name = u"neft"_s;
    // NEFT and INR are literal; the header has no braces, so it is written as FILEHDR, and there
    // is no total line.
    layout.fields = {u"NEFT"_s,    u"payerIfsc"_s, u"payerAccount"_s, u"ifsc"_s, u"account"_s,
                     u"INR"_s,     u"amount"_s,    u"narration"_s,    u"name"_s};
    layout.header = u"FILEHDR"_s;
    return layout;
}

std::optional<Layout> officeLayout()
{
    const QString fields = settingText(u"bank/fields"_s, {});
    if (fields.trimmed().isEmpty())
        return std::nullopt;
    Layout layout;
    layout.name = u"office"_s;
    layout.separator = settingText(u"bank/separator"_s, u","_s);
    // The field list is always comma-separated in the settings, whatever separator the file uses;
    // a trailing comma adds nothing.
    for (const QString &field : fields.split(u',', Qt::SkipEmptyParts))
        layout.fields << field.trimmed();
    // A literal backslash-n becomes a line break, so one settings value can hold several header
    // lines.
    layout.header = settingText(u"bank/header"_s, {}).replace(u"\\n"_s, u"\n"_s);
    layout.totalLine = settingText(u"bank/total"_s, {});
    layout.dateFormat = settingText(u"bank/dateFormat"_s, layout.dateFormat);
    return layout;
}

std::optional<Format> formatOf(const QString &path, const QString &name)
{
    // An explicit name wins over the extension, and both are lower-cased: "pay.TXT" with no name
    // is NEFT, while the name "txt" gives none because the .txt rule applies only without a name.
    const QString kind = name.isEmpty() ? QFileInfo(path).suffix().toLower() : name.toLower();
    if (kind == u"csv")
        return Format::Csv;
    if (kind == u"xlsx")
        return Format::Workbook;
    if (kind == u"neft" || (name.isEmpty() && kind == u"txt"))
        return Format::Neft;
    if (kind == u"office")
        return Format::Office;
    return std::nullopt;
}

QStringList layoutLines(const Transfer &transfer, const Layout &layout, const Payer &payer,
                        const QDate &date)
{
    const QString day = date.toString(layout.dateFormat);
    QStringList lines;
    if (!layout.header.isEmpty())
        lines << filled(layout.header, transfer, payer, day).split(u'\n');
    for (const Line &line : transfer.lines) {
        QStringList fields;
        for (const QString &field : layout.fields)
            fields << (isKey(field) ? keyed(field, &line, transfer, payer, day) : field);
        lines << fields.join(layout.separator);
    }
    if (!layout.totalLine.isEmpty())
        lines << filled(layout.totalLine, transfer, payer, day);
    return lines;
}

void writeBankFile(const QString &path, const Transfer &transfer, Format format,
                   const Payer &payer, const QDate &date)
{
    // The CSV and workbook ignore the payer and the date; only the text layouts use them.
    switch (format) {
    case Format::Csv:
        writeCsvFile(path, [&](CsvWriter &csv) {
            csv.writeRow(genericCaptions());
            for (const Line &line : transfer.lines)
                csv.writeRow(genericCells(line));
        });
        return;
    case Format::Workbook:
        writeXlsxFile(path,
                      {CellKind::Text, CellKind::Text, CellKind::Text, CellKind::Amount,
                       CellKind::Text},
                      [&](XlsxWriter &sheet) {
                          sheet.writeRow(genericCaptions());
                          for (const Line &line : transfer.lines)
                              sheet.writeRow(genericCells(line));
                      });
        return;
    case Format::Neft:
        writeText(path, layoutLines(transfer, neftLayout(), payer, date));
        return;
    case Format::Office:
        // Read at each write, so a settings change applies to the next file; when none is set, the
        // operator gets a Failure.
        const std::optional<Layout> layout = officeLayout();
        if (!layout)
            throw Failure(u"no bank layout"_s, Failure::Kind::Other,
                          QCoreApplication::translate(
                              "BankTransfer", "The office has set no bank layout: name its "
                                              "fields in the settings file's [bank] section."));
        writeText(path, layoutLines(transfer, *layout, payer, date));
        return;
    }
}

} // namespace corvane::BankTransfer
