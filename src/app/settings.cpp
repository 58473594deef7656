/*
 * Reads and removes text values in the per-user INI settings file, and picks the locale in which
 * documents format numbers, with English as used in India when no known locale is set.
 */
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
    // An empty or missing value gives the fallback, so a key set to nothing counts as unset.
    return value.isEmpty() ? fallback : value;
}

void removeSetting(const QString &key)
{
    userSettings().remove(key);
}

QLocale documentLocale()
{
    const QLocale india(QLocale::English, QLocale::India);
    const QString name = settingText(u"documents/numberFormat"_s, {}).trimmed();
    const QLocale chosen(name);
    // Qt gives the C locale for a name it does not know.
    return name.isEmpty() || chosen == QLocale::c() ? india : chosen;
}

} // namespace corvane
