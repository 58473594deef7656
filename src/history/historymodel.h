#pragma once

#include "historypages.h"
#include "pagedmodel.h"

#include <QDate>

namespace corvane {

class Database;
struct FieldChange;

// The change history for a grid, read from the database a page at a time as
// the grid scrolls: newest first, the time in local time, and narrowed by
// employee (the changes of the employee's row and payments), user, field and
// a range of local dates.
class HistoryModel : public PagedModel<HistoryPages>
{

public:
    struct Filter
    {
        QString employee; // this employee id, exactly; empty: any
        QString user;   // contains, ignoring case
        QString field;  // contains, ignoring case
        QDate from;     // invalid: no bound
        QDate to;
    };

    // Reads what the history holds to filter by; no rows until setFilter().
    HistoryModel(const Database &database, Guard guard, QObject *parent = nullptr);

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Reads again the user ids and fields the history holds, for the next
    // setFilter().
    void readTerms();
    // Lists the rows the filter lets through from the newest, a page read.
    void setFilter(const Filter &filter);
    // How many rows match the filter, of which the grid has read the first.
    qint64 matching() const { return mMatching; }
    // The filter as the database applies it, for reading every matching row.
    HistoryFilter storedFilter() const;
    const HistoryTerms &terms() const { return mTerms; }
    // The text of a shown line's column, as the grid shows it.
    QString text(int line, int column) const;
    // The fields of a row added, "Field: value" one per line; empty for
    // other lines.
    QString addedFieldsText(int line) const;

private:
    static HistoryFilter storedFilterOf(const Filter &filter);

    const Database &mDatabase;
    HistoryTerms mTerms;
    Filter mFilter;
    qint64 mMatching = 0;
};

} // namespace corvane
