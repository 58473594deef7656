#pragma once

#include "historypages.h"

#include <QAbstractTableModel>
#include <QDate>

#include <functional>
#include <memory>

namespace corvane {

class Database;
struct FieldChange;

// The change history for a grid, read from the database a page at a time as
// the grid scrolls: newest first, the time in local time, and narrowed by
// employee (the changes of the employee's row and payments), user, field and
// a range of local dates.
class HistoryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Filter
    {
        QString employee; // this employee id, exactly; empty: any
        QString user;   // contains, ignoring case
        QString field;  // contains, ignoring case
        QDate from;     // invalid: no bound
        QDate to;
    };

    // Runs a read the grid asks for as it scrolls (the next page) so that a
    // failure is shown, not thrown through the view.
    using Guard = std::function<void(const std::function<void()> &read)>;

    // Reads what the history holds to filter by; no rows until setFilter().
    HistoryModel(const Database &database, Guard guard, QObject *parent = nullptr);
    ~HistoryModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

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
    void readFirstPage();

    const Database &mDatabase;
    Guard mGuard;
    HistoryTerms mTerms;
    Filter mFilter;
    std::unique_ptr<HistoryPages> mPages;
    QList<HistoryChain::Row> mRows;
    qint64 mMatching = 0;
};

} // namespace corvane
