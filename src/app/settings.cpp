#include "settings.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

QSettings userSettings()
{
    return {QSettings::IniFormat, QSettings::UserScope, u"Corvane"_s, u"Corvane"_s};
}

} // namespace

QString settingText(const QString &key, const QString &fallback)
{
    const QSettings settings = userSettings();
    const QString value = settings.value(key).toString();
    return value.isEmpty() ? fallback : value;
}

void removeSetting(const QString &key)
{
    userSettings().remove(key);
}

} // namespace corvane
