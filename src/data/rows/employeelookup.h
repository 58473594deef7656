#pragma once

#include <QString>

namespace corvane {

class RowStore;

// Looks an employee up by the id the operator typed, as every screen with an
// id box does: the store re-reads the table and stands on the row whose id
// equals the typed whole number, compared exactly as a 64-bit integer
// (currentEmployee() then gives the employee).
// Returns false when no row carries it (0, negative, a fraction, a gap, a
// deleted id); the store then stands before the first row with no row
// current, so that nothing acts on an employee the screen does not show.
// Text that is not a number throws Failure.
bool lookUpEmployee(RowStore &employees, const QString &typedId);

} // namespace corvane
