#pragma once

#include <QAbstractTableModel>

#include <functional>
#include <memory>
#include <utility>

namespace corvane {

// Rows for a grid read from the database a page at a time: the first page
// when the pages are shown, the next as the grid scrolls to the end
// (fetchMore). `Pages` is a reader over the rows that pass a filter, with
// `next(count)` giving the next rows and `atEnd()`; the subclass says how
// its columns read a row.
template <typename Pages>
class PagedModel : public QAbstractTableModel
{
public:
    using Rows = decltype(std::declval<Pages &>().next(0));

    // Runs a read the grid asks for as it scrolls (the next page) so that a
    // failure is shown, not thrown through the view.
    using Guard = std::function<void(const std::function<void()> &read)>;

    // Enough for a window's height, with room to scroll.
    static constexpr int pageSize = 200;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(mRows.size());
    }

    bool canFetchMore(const QModelIndex &parent) const override
    {
        return !parent.isValid() && mPages && !mPages->atEnd();
    }

    // A read that failed is not tried again at every scroll: the rows read
    // stay listed until the pages are shown anew.
    void fetchMore(const QModelIndex &parent) override
    {
        if (!canFetchMore(parent))
            return;
        Rows more;
        bool read = false;
        mGuard([&] {
            more = mPages->next(pageSize);
            read = true;
        });
        if (!read)
            mPages.reset();
        if (more.isEmpty())
            return;
        beginInsertRows({}, int(mRows.size()), int(mRows.size() + more.size()) - 1);
        mRows << more;
        endInsertRows();
    }

protected:
    PagedModel(Guard guard, QObject *parent) : QAbstractTableModel(parent), mGuard(std::move(guard))
    {
    }

    // Lists the first page of these pages in place of every row listed. The
    // page is read before the grid is told, so a failed read (which throws)
    // leaves the rows listed as they were.
    void showPages(std::unique_ptr<Pages> pages)
    {
        Rows first = pages->next(pageSize);
        beginResetModel();
        mPages = std::move(pages);
        mRows = std::move(first);
        endResetModel();
    }

    const Rows &rows() const { return mRows; }

private:
    Guard mGuard;
    std::unique_ptr<Pages> mPages;
    Rows mRows;
};

} // namespace corvane
