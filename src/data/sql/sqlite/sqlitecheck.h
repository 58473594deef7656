#pragma once

#include "failure.h"

#include <QSqlDatabase>
#include <QStringList>

#include <optional>

namespace corvane::SqliteCheck {

// What an SQLite file must pass before Corvane trusts it, as a database to
// open or as a backup to restore. Only reads.

struct Pages
{
    enum class Outcome { Sound, Unreadable, NotADatabase, Damaged };
    Outcome outcome = Outcome::Sound;
    // Unreadable: why the check could not run (in use, no permission).
    std::optional<Failure> failure;
    // Damaged, or unreadable: what SQLite said.
    QString detail;
};

// SQLite's quick check of the file's pages, or the whole integrity check.
Pages checkPages(const QSqlDatabase &db, bool thorough);
// The file's tables, and whatever else its views and triggers are named,
// SQLite's own left out.
QStringList tables(const QSqlDatabase &db);

} // namespace corvane::SqliteCheck
