#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>

namespace corvane {

// Prepares, binds and runs one statement (one without values runs unprepared);
// throws Failure with the driver's text when any of that fails.
QSqlQuery runSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {},
                 bool forwardOnly = true);

} // namespace corvane
