#pragma once

#include <QString>

namespace corvane {

class DataControl;

// Looks an employee up by the id the operator typed, as every screen with an
// id box does: the control re-reads the table and stands on the row whose id
// equals the typed whole number. Returns false when no row carries it
// (0, negative, a fraction, a gap, a deleted id); the control then stands on
// the row it stood on before, or on the first row, never on none while the
// table has rows. Text that is not a number throws Failure.
bool lookUpEmployee(DataControl &employees, const QString &typedId);

} // namespace corvane
