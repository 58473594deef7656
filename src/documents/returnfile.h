#pragma once

#include "pagedtable.h"
#include "returnfiles.h"

#include <QDateTime>

namespace corvane {

class Database;

namespace Returns {

// The files of the statutory returns, as the Statutory Returns window and
// the command line write them.
enum class FileKind { Ecr, Esi, TaxPdf, TaxWorkbook };

// A month's return made ready to write: whom it carries, whom it cannot.
struct ReturnFile
{
    FileKind kind = FileKind::Ecr;
    QString payMonth;
    // The members (for professional tax, the employees who paid it) it carries.
    int members = 0;
    QList<Unreportable> unreportable;
    std::function<void(const QString &path, const Advance &advance)> writeLines;

    // Writes the file, without the unreportable; throws Failure (when they
    // are all it would hold, too), or what `advance` throws.
    void write(const QString &path, const Advance &advance = {}) const;

    // "the PF return (ECR) of March 2026"
    QString title() const;
    // What was written where, naming those left out.
    QString outcome(const QString &path) const;
};

// Reads the month's return. Throws Failure when no payment of the month
// holds its shares: there is nothing to return.
ReturnFile returnFile(const Database &database, FileKind kind, const QString &payMonth,
                      const QDateTime &printedAt);

// The professional tax summary as printed, its total in bold.
PagedTable taxSummaryTable(const QList<TaxSummaryLine> &lines, const QString &payMonth,
                           const QDateTime &printedAt);

} // namespace Returns

} // namespace corvane
