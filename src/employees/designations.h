#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <span>

namespace corvane {

// The eleven designations with their pay band and grade pay, in the order of
// the designation list. The texts are the system's own, misspellings included.
struct Designation
{
    QString title;
    QString payBand;
    QString gradePay;
};

std::span<const Designation> designations();

// The designation whose title is exactly the text (same characters and case,
// nothing trimmed), if any.
std::optional<Designation> findDesignation(const QString &title);

// Age in whole years: the year of joining minus the year of birth; months and
// days play no part.
qint16 ageInYears(const QDate &birth, const QDate &joining);

} // namespace corvane
