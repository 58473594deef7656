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

    explicit HistoryModel(const Database &database, QObject *parent = nullptr);
    ~HistoryModel() override;

    // Runs the reads that the grid asks for as it scrolls (they may fail),
    // as the window runs its own work; without one they run as they are.
    void setReadGuard(std::function<void(const std::function<void()> &)> guard)
    {
        mGuard = std::move(guard);
    }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // Reads what the history holds again and lists it from the newest row.
    void reload();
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
    std::function<void(const std::function<void()> &)> mGuard;
    HistoryTerms mTerms;
    Filter mFilter;
    std::unique_ptr<HistoryPages> mPages;
    QList<HistoryChain::Row> mRows;
    qint64 mMatching = 0;
};

} // namespace corvane
