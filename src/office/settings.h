#pragma once

#include <QLocale>
#include <QString>

namespace corvane {

// The per-user settings file of the program (~/.config/Corvane/Corvane.ini
// on Linux): what an office may set for itself, each with a default.
// A value is one text, read as the office wrote it after the "=": commas,
// quotes and any script stay as they are (QSettings would split a firm's
// address at its commas into a list). A value wholly in double quotes, as
// QSettings itself writes one, is the text inside them.
QString settingText(const QString &key, const QString &fallback);
void removeSetting(const QString &key);

// The employer as the year's tax documents name it ([office] name and
// address): the name falls back to the payslip's company name.
struct OfficeDetails
{
    QString name;
    QString address;
};
OfficeDetails officeDetails();

// The locale whose grouping and decimal point documents and on-screen totals
// print amounts in ([documents] numberFormat, a locale's name such as
// en_US): English of India unless the office names another that Qt knows.
QLocale documentLocale();

} // namespace corvane
