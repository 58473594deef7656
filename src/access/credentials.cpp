/*
 * Reads the security answers from settings and writes new credential rows, storing the password's
 * hash rather than its text.
 */
#include "credentials.h"

#include "datacontrol.h"
#include "failure.h"
#include "passwordhash.h"
#include "schema.h"
#include "settings.h"


using namespace Qt::StringLiterals;

namespace corvane {

namespace {

QDate answerSetting(const QString &key, const QDate &standard)
{
    // A missing setting, or one not written dd-MM-yyyy, gives an invalid date, and the fallback is
    // used instead.
    const QDate date = QDate::fromString(settingText(key, {}), u"dd-MM-yyyy"_s);
    return date.isValid() ? date : standard;
}

} // namespace

SecurityAnswers SecurityAnswers::fromSettings()
{
    return {answerSetting(u"security/fathersBirthDate"_s, QDate(1946, 11, 17)),
            answerSetting(u"security/mothersBirthDate"_s, QDate(1971, 6, 28))};
}

void storeNewCredentials(DataControl &credentials, const QString &userId, const QString &password)
{
    // An empty pair would let anyone in.
    if (userId.isEmpty() || password.isEmpty())
        throw Failure(u"the user id and the password must not be empty"_s);
    credentials.setValue(u"uid"_s, userId);
    credentials.setValue(u"password"_s, hashPassword(password));
    // update stores the pending row only after both values are set.
    credentials.update();
}

void addCredentials(const Database &database, const QString &userId, const QString &password)
{
    DataControl credentials(database, Schema::credentials());
    // Adds a new row each time, so earlier pairs stay in the table.
    credentials.addNew();
    storeNewCredentials(credentials, userId, password);
}

} // namespace corvane
