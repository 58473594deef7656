#pragma once

#include <QDate>
#include <QString>

namespace corvane {

class DataControl;

// The answers to the two security questions. They live in the per-user
// settings (security/fathersBirthDate, security/mothersBirthDate, written
// dd-MM-yyyy) so that an office can set its own.
struct SecurityAnswers
{
    QDate fathersBirthDate;
    QDate mothersBirthDate;

    static SecurityAnswers fromSettings();
};

// Stores a user id and password as the new credentials in force: the
// pending new row of a control on the credentials table gets the user id
// and the password's hash and is stored. Empty values are refused.
void storeNewCredentials(DataControl &credentials, const QString &userId, const QString &password);

// The same for installation scripts: adds the row through a control of its own.
class Database;
void addCredentials(const Database &database, const QString &userId, const QString &password);

} // namespace corvane
