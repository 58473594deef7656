// Where the data lives: an SQLite file or a PostgreSQL address, read from
// what the operator gave, and named in messages without a password.

#include "databaselocation.h"

#include "failure.h"
#include "sqldialect.h"
#include "writeaccess.h"

#include <QDir>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// The address as typed, with any password left out, for a message about an
// address that is not a well-formed URL.
QString withoutPassword(const QString &address)
{
    const qsizetype schemeEnd = address.indexOf(u"://"_s);
    const qsizetype userEnd = address.lastIndexOf(u'@');
    if (schemeEnd < 0 || userEnd < schemeEnd)
        return address;
    const qsizetype colon = address.indexOf(u':', schemeEnd + 3);
    if (colon < 0 || colon > userEnd)
        return address;
    return address.left(colon) + address.mid(userEnd);
}

} // namespace

DatabaseLocation DatabaseLocation::parse(const QString &text)
{
    DatabaseLocation location;
    if (text.startsWith(u"postgresql://"_s) || text.startsWith(u"postgres://"_s)) {
        location.kind = Kind::Postgres;
        location.url = QUrl(text, QUrl::StrictMode);
        if (!location.url.isValid() || location.url.host().isEmpty()
            || location.url.path().size() < 2)
            throw Failure(u"The database address %1 is not of the form "
                          "postgresql://user@host:port/dbname."_s
                              .arg(withoutPassword(text)));
    } else {
        location.path = QFileInfo(text).absoluteFilePath();
    }
    return location;
}

DatabaseLocation DatabaseLocation::standard()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    makeOwnFolder(folder);
    DatabaseLocation location;
    location.path = QDir(folder).filePath(u"corvane.sqlite"_s);
    return location;
}

QString DatabaseLocation::displayName() const
{
    return SqlDialect::of(*this).displayName(*this);
}

} // namespace corvane
