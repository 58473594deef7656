#include "settings.h"

#include <QFile>
#include <QSettings>

#include <optional>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

QSettings userSettings()
{
    return {QSettings::IniFormat, QSettings::UserScope, u"Corvane"_s, u"Corvane"_s};
}

// The text between the quotes of a value QSettings wrote quoted, its
// escaped quotes and backslashes undone.
QString unquoted(QStringView value)
{
    QString text;
    for (qsizetype at = 1; at + 1 < value.size(); ++at) {
        if (value.at(at) == u'\\' && at + 2 < value.size())
            ++at;
        text += value.at(at);
    }
    return text;
}

// The value of "section/key" as the file's line has it; nothing when the
// file has no such line. Keys outside a section are QSettings' [General].
std::optional<QString> writtenValue(const QString &path, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const qsizetype slash = key.lastIndexOf(u'/');
    const QString section = slash < 0 ? u"General"_s : key.first(slash);
    const QString name = key.sliced(slash + 1);
    QString current = u"General"_s;
    std::optional<QString> found;
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))  // a text editor's byte-order mark
        text.remove(0, 1);
    for (const QString &line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            current = trimmed.sliced(1, trimmed.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = trimmed.indexOf(u'=');
        if (equals < 0 || current.compare(section, Qt::CaseInsensitive) != 0
            || trimmed.first(equals).trimmed() != name)
            continue;
        const QString value = trimmed.sliced(equals + 1).trimmed();
        const bool quoted = value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"');
        found = quoted ? unquoted(value) : value;  // the last line of a key counts, as in QSettings
    }
    return found;
}

} // namespace

QString settingText(const QString &key, const QString &fallback)
{
    const std::optional<QString> value = writtenValue(userSettings().fileName(), key);
    return !value || value->isEmpty() ? fallback : *value;
}

void removeSetting(const QString &key)
{
    userSettings().remove(key);
}

OfficeDetails officeDetails()
{
    return {settingText(u"office/name"_s, settingText(u"payslip/companyName"_s, u"Corvane"_s)),
            settingText(u"office/address"_s, {})};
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
