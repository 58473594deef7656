#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace corvane {

class Database;
struct TableSchema;

// The statutory rules and professional tax slabs as stored.
namespace StatutoryRows {

// Each rule's value in force for a pay month (YYYY-MM): that of the latest
// row of the rule whose month is not after it, and of two rows of one month
// the one added last. A rule no row sets for the month is missing.
QMap<QString, QString> rulesInForce(const Database &database, const QString &payMonth);

struct SlabRow
{
    QString state;
    QString gender;
    QString fromMonth;
    QString upTo;
    QString monthly;
    QString february;
};

// Every slab of every state and month, in the order they were added.
QList<SlabRow> taxSlabs(const Database &database);

struct RuleValue
{
    QString rule;
    QString value;
};

// Adds the rules in force from a pay month (YYYY-MM) on, as they are given
// (the caller has checked each value), in one transaction with a history row
// each, under who added them and when. Refused without the right to change
// the pay rules; nothing is stored then.
void addRules(const Database &database, const QString &month, const QList<RuleValue> &rules,
              const QString &who, const QString &when);

// Adds one slab, the same way.
void addSlab(const Database &database, const SlabRow &slab, const QString &who,
             const QString &when);

// Every row of one of those tables in the order added, its first fields
// (those before who added it and when) trimmed.
QList<QStringList> rowsOf(const Database &database, const TableSchema &table, int fieldCount);

// Rows added to one of the tables of rules the office dates (these, the
// income tax's), every field as given, in one transaction with the history of
// each. Refused without the right to store the table.
void addRows(const Database &database, const TableSchema &table, const QList<QStringList> &rows);

} // namespace StatutoryRows

} // namespace corvane
