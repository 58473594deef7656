#include "settings.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace corvane {

QString settingText(const QString &key, const QString &fallback)
{
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, u"Corvane"_s, u"Corvane"_s);
    const QString value = settings.value(key).toString();
    return value.isEmpty() ? fallback : value;
}

} // namespace corvane
