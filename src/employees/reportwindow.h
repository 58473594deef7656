#pragma once

#include "screen.h"

#include <memory>

class QLabel;

namespace corvane {

class DataControl;
class Database;
class PagedTable;

// Shows the employee report page by page as it will print, and prints it on
// a chosen printer or saves it as a PDF file. It reads the employees through
// a connection of its own, afresh on every showing.
class ReportWindow : public Screen
{
    Q_OBJECT

public:
    explicit ReportWindow(AppContext &context);
    ~ReportWindow() override;

    void load() override;
    // Reads the table again and shows the first page.
    void reload();
    void showReplacedData() override;
    int pageCount() const;

private:
    void buildToolBar();
    void showPage(int page);
    void printReport();
    void saveAsPdf();

    std::unique_ptr<Database> mConnection;
    DataControl *mEmployees = nullptr;
    std::unique_ptr<PagedTable> mReport;
    QLabel *mPage = nullptr;
    QLabel *mPageNumber = nullptr;
    int mCurrentPage = 0;
};

} // namespace corvane
