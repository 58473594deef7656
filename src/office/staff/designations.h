#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

class Database;

// A designation with its pay band and grade pay. An inactive one is no longer
// offered for new employees; those who have it keep it.
struct Designation
{
    QString title;
    QString payBand;
    QString gradePay;
    bool active = true;
};

// The eleven designations a database starts with, in the order of the
// designation list. The texts are the system's own, misspellings included.
QList<Designation> builtInDesignations();
// The database's designations, in the order they were added.
QList<Designation> storedDesignations(const Database &database);

// The designation whose title is exactly the text (same characters and case,
// nothing trimmed), if any.
std::optional<Designation> findDesignation(const QList<Designation> &designations,
                                           const QString &title);

// What the main screen offers as options for gender and caste, in its order;
// the import takes these and no others. The texts are the system's own.
QStringList genderOptions();
QStringList casteOptions();

// Age in whole years: the year of joining minus the year of birth; months and
// days play no part.
qint16 ageInYears(const QDate &birth, const QDate &joining);

} // namespace corvane
