#pragma once

#include "banktransfer.h"

#include <QDate>
#include <QStringList>

#include <optional>

namespace corvane::BankTransfer {

// The office's account the salaries are paid from, as its settings name it
// ([bank] payerName, payerAccount, payerIfsc).
struct Payer
{
    QString name;
    QString account;
    QString ifsc;
};
Payer payerFromSettings();

// A text file in a bank's own layout: a line per transfer, its fields
// joined by the separator, with header lines before them and a total line
// after them. A field is one of the keys `name`, `account`, `ifsc`,
// `amount` (two decimals, no grouping), `narration`, `payerAccount`,
// `payerIfsc`, `date`, or written as it stands (NEFT, INR). The header and
// the total line are templates of the keys in braces with `{count}` and
// `{total}` ("H|{payerAccount}|{date}"); lines of the header are split at
// "\n".
struct Layout
{
    QString name;
    QString separator = QStringLiteral(",");
    QStringList fields;
    QString header;
    QString totalLine;
    // How `date` is written (Qt's date format).
    QString dateFormat = QStringLiteral("dd/MM/yyyy");
};

// The NEFT bulk upload: FILEHDR, then NEFT,payer IFSC,debit account,
// beneficiary IFSC,beneficiary account,INR,amount,narration,name.
Layout neftLayout();
// The layout the office set in its settings ([bank] separator, fields,
// header, total, dateFormat); none when it set no fields.
std::optional<Layout> officeLayout();

// What a bank file is written as: a CSV with a header (the generic layout
// every bank's upload reads), a workbook of the same columns, or a text
// layout.
enum class Format { Csv, Workbook, Neft, Office };
// By name (csv, xlsx, neft, office) or, with none, by the file's
// extension (.csv, .xlsx; .txt is NEFT); none when neither tells.
std::optional<Format> formatOf(const QString &path, const QString &name = {});

// The lines of a text layout, as written.
QStringList layoutLines(const Transfer &transfer, const Layout &layout, const Payer &payer,
                        const QDate &date);

// Writes the transfer's lines (never its unpayable ones) through the one
// safe writer: the file appears only once complete. Throws Failure, also
// for the office's layout when the office set none.
void writeBankFile(const QString &path, const Transfer &transfer, Format format,
                   const Payer &payer, const QDate &date);

} // namespace corvane::BankTransfer
