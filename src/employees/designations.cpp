/*
 * A fixed table of designations, built once on first call, with a linear lookup and a year-only
 * age. findDesignation returns the first entry whose title equals the text exactly. ageInYears
 * subtracts years alone: birth 31 Dec 1990 and joining 1 Jan 2020 give 30.
 */
#include "designations.h"

using namespace Qt::StringLiterals;

namespace corvane {

std::span<const Designation> designations()
{
    static const Designation table[] = {
        {u"Clerk"_s, u"9,560 - 18,545"_s, u"1000"_s},
        {u"Officer"_s, u"11,765 - 31,540"_s, u"1000"_s},
        {u"Manager"_s, u"23,700 - 42,020"_s, u"1000"_s},
        {u"Senior Manager"_s, u"31,705 - 45,950"_s, u"1500"_s},
        {u"Chief Manager"_s, u"42,020 - 51,490"_s, u"1500"_s},
        {u"Assistant Genreral Manager"_s, u"50,030 - 59,170"_s, u"1500"_s},
        {u"Deputy Genreral Manager"_s, u"59,170 - 66,070"_s, u"2000"_s},
        {u"General Manager"_s, u"68,680 - 76,520"_s, u"2000"_s},
        {u"Chief Financial Officer"_s, u"78,680 - 86,520"_s, u"2000"_s},
        {u"Chief Executive Officer"_s, u"88,680 - 1,20,000"_s, u"2200"_s},
        {u"President"_s, u"1,00,000 - 1,80,000"_s, u"2500"_s},
    };
    // The span refers to the function's static array, so it stays valid for the whole run.
    return table;
}

std::optional<Designation> findDesignation(const QString &title)
{
    for (const Designation &designation : designations())
        if (designation.title == title)
            return designation;
    return std::nullopt;
}

qint16 ageInYears(const QDate &birth, const QDate &joining)
{
    // The cast to qint16 keeps the difference as a signed 16-bit number.
    return qint16(joining.year() - birth.year());
}

} // namespace corvane
