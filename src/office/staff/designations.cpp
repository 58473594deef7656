/*
 * Builds designation lists, either from the schema's starting rows or from the database's
 * designations, and looks one up by exact title. Also gives the fixed gender and caste options and
 * a year-only age.
 */
#include "designations.h"

#include "payrules.h"
#include "schema.h"

using namespace Qt::StringLiterals;

namespace corvane {

QList<Designation> builtInDesignations()
{
    QList<Designation> designations;
    for (const QStringList &row : Schema::designations().startingRows)
        designations.append({row.at(0), row.at(1), row.at(2), row.at(3) != u"0"_s});
    return designations;
}

QList<Designation> storedDesignations(const Database &database)
{
    QList<Designation> designations;
    for (const PayRules::DesignationRow &row : PayRules::designations(database))
        designations.append({row.designation, row.payBand, row.gradePay, row.active});
    return designations;
}

std::optional<Designation> findDesignation(const QList<Designation> &designations,
                                           const QString &title)
{
    // The first match wins when titles repeat.
    for (const Designation &designation : designations)
        if (designation.title == title)
            return designation;
    return std::nullopt;
}

QStringList genderOptions()
{
    return {u"Male"_s, u"Female"_s, u"Other"_s};
}

QStringList casteOptions()
{
    return {u"OBC"_s, u"Sc/St"_s, u"Genral"_s};
}

qint16 ageInYears(const QDate &birth, const QDate &joining)
{
    return qint16(joining.year() - birth.year());
}

} // namespace corvane
