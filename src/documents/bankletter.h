#pragma once

#include "bankfile.h"
#include "pagedocument.h"
#include "settings.h"

#include <QDate>

namespace corvane {

// The covering letter that goes to the bank with a salary transfer file:
// the office and the account paid from, the date and the month, the count of
// transfers and their total in figures and in words, the request to credit
// the accounts the enclosed file lists, and two signatories' lines.
struct BankLetter
{
    OfficeDetails office;
    BankTransfer::Payer payer;
    QDate date;
    // YYYY-MM.
    QString payMonth;
    qsizetype count = 0;
    Money total;
    // The enclosed file's name, without its folder; may be empty.
    QString fileName;

    static BankLetter of(const BankTransfer::Transfer &transfer, const QString &fileName,
                         const QDate &date);
};

// One page.
PagedDocument bankLetterDocument(const BankLetter &letter);

} // namespace corvane
