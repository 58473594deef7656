#pragma once

#include "historychain.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

#include <utility>

namespace corvane {

class Database;

// What the change history is narrowed by. Empty parts match everything.
struct HistoryFilter
{
    QString employee = {}; // the employee id, exactly
    QString user = {};     // part of the user id, ignoring case
    // Part of a field's name, ignoring case; a row added names every field
    // of its table.
    QString field = {};
    QString fromUtc = {};   // ISO time in UTC from which rows are shown; empty: no bound
    QString beforeUtc = {}; // ISO time in UTC before which rows are shown; empty: no bound
};

// The user ids and the (table, field) pairs that the history holds, by which
// a filter's text becomes values that indexes find. Read once per reading of
// the history, not on every keystroke.
struct HistoryTerms
{
    QStringList users;
    QList<std::pair<QString, QString>> tableFields;

    static HistoryTerms read(const Database &database);
};

// The change history under a filter, read from the database page by page:
// the newest change first (by time, then by the order stored), the rows of
// one change in the order they were written. Every query runs along an index,
// so that a page costs the same in the tenth year as in the first.
class HistoryPages
{
public:
    HistoryPages(const Database &database, const HistoryTerms &terms, const HistoryFilter &filter);

    // How many rows match, counted by the database.
    qint64 count() const;
    // The next rows, in the change history's field order: at least `wanted`
    // unless fewer are left, and never part of a change only.
    QList<HistoryChain::Row> next(int wanted);
    bool atEnd() const { return mExhausted && mHeld.isEmpty(); }

private:
    // Conditions in SQL with their bound values.
    struct Condition
    {
        QString sql;
        QVariantList values;
    };

    void addCommon(const Condition &condition);
    QList<HistoryChain::Row> read(int wanted);
    QList<HistoryChain::Row> readFrom(const Condition &source, int wanted) const;
    qsizetype wholeChangesFrom(qsizetype wanted) const;
    QString name(const QString &identifier) const;

    const Database &mDatabase;
    // Each an indexed range of rows; together, every row that may match.
    QList<Condition> mSources;
    // What every row must also meet.
    Condition mCommon;
    // The last row read: the next page begins after it.
    QString mCursorTime;
    qint64 mCursorKey = -1;
    bool mExhausted = false;
    // Rows read ahead of a page, the last change perhaps not yet whole.
    QList<HistoryChain::Row> mHeld;
};

} // namespace corvane
