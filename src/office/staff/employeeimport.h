#pragma once

#include "csvinput.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace corvane {

class Database;

// Employees brought in from a CSV file, as the export writes it or a
// spreadsheet saves it. Columns are matched by their header to the fields
// (case and spaces do not matter); `id` and `Full Name` must be there,
// others may be missing and are left empty, and a column the register does
// not have is an error. Every row is checked as the main screen's
// registration checks it before anything is stored; one wrong row refuses
// the whole file.
namespace EmployeeImport {

struct Problem
{
    int line; // of the file, the header being line 1
    QString column;
    QString reason;
};

struct Plan
{
    // Every row to store, its values in the employees table's order.
    QList<PackedRow> rows;
    // The file's line of each row.
    QList<int> lines;
    QList<Problem> problems;
};

// At most this many wrong rows are listed; the rest are counted.
inline constexpr int problemsListed = 100;

// Checks the file's rows against the register as it is now. `step` runs now
// and then with the rows done, and may throw to stop.
Plan check(const CsvTable &file, const Database &database,
           const std::function<void(int done, int total)> &step = {});
// The problems as the operator reads them: one line each, the first
// `problemsListed` wrong rows, then "and N more wrong rows".
QStringList problemLines(const QList<Problem> &problems);

// Stores a plan without problems in one transaction, with one history row
// per employee naming the file; returns how many were added. Whatever `step`
// throws stores nothing. Throws Failure (an id stored meanwhile, say),
// storing nothing.
int store(const Database &database, const Plan &plan, const QString &fileName,
          const std::function<void(int done, int total)> &step = {});

} // namespace EmployeeImport

} // namespace corvane
