#pragma once

#include "packedrow.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace corvane {

class Database;

// A whole staff added at once, beside any row store (the import): the ids
// the register holds, and the new rows written in one large write
// transaction, each with its line of the change history.
namespace AddedEmployees {

// The ids the employees table holds now.
QSet<qint64> storedIds(const Database &database);

// Adds the rows (the employees table's fields in its order, each id a whole
// number) with one history line each naming the source; refused first when
// the session may not store employees. `step` runs after each thousand rows
// with the rows done; whatever it throws stores nothing. Throws Failure (an
// id stored meanwhile, say), storing nothing. Returns how many were added.
int add(const Database &database, const QList<PackedRow> &rows, const QString &source,
        const std::function<void(int done, int total)> &step = {});

} // namespace AddedEmployees

} // namespace corvane
