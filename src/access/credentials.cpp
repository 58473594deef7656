#include "credentials.h"

#include "datacontrol.h"
#include "failure.h"
#include "passwordhash.h"
#include "schema.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

QDate answerSetting(QSettings &settings, const QString &key, const QDate &standard)
{
    const QDate date = QDate::fromString(settings.value(key).toString(), u"dd-MM-yyyy"_s);
    return date.isValid() ? date : standard;
}

} // namespace

SecurityAnswers SecurityAnswers::fromSettings()
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, u"Corvane"_s, u"Corvane"_s);
    return {answerSetting(settings, u"security/fathersBirthDate"_s, QDate(1946, 11, 17)),
            answerSetting(settings, u"security/mothersBirthDate"_s, QDate(1971, 6, 28))};
}

void storeNewCredentials(DataControl &credentials, const QString &userId, const QString &password)
{
    // An empty pair would let anyone in.
    if (userId.isEmpty() || password.isEmpty())
        throw Failure(u"the user id and the password must not be empty"_s);
    credentials.setValue(u"uid"_s, userId);
    credentials.setValue(u"password"_s, hashPassword(password));
    credentials.update();
}

void addCredentials(const Database &database, const QString &userId, const QString &password)
{
    DataControl credentials(database, Schema::credentials());
    credentials.addNew();
    storeNewCredentials(credentials, userId, password);
}

} // namespace corvane
