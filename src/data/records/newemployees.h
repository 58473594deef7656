#pragma once

#include "packedrow.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace corvane {

class Database;

// Employees added to the register many at once (an import): the ids taken
// already, and the store of a whole staff in one transaction.
namespace NewEmployees {

// The ids of every employee stored.
QSet<qint64> takenIds(const Database &database);

// Stores the rows (the employees table's fields in its order) in one
// transaction, each with one history row naming `source`; returns how many
// were added. `step` runs after every thousand rows with the rows stored and
// the total; whatever it throws stores nothing. Throws Failure (an id stored
// meanwhile, say, or a role without the right), storing nothing.
int store(const Database &database, const QList<PackedRow> &rows, const QString &source,
          const std::function<void(int done, int total)> &step = {});

} // namespace NewEmployees

} // namespace corvane
