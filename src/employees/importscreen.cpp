/*
 * A window that imports employees from a CSV file in two stages. First, chooseFile reads the file
 * and has EmployeeImport::check build a plan under a cancellable LongWork. Then showPreview fills
 * a read-only grid with at most the first previewRows records, the count and the problem lines.
 * Finally, importRows stores that plan, but only when a path is kept and the plan has no problems.
 * mPath and mPlan carry the state from one stage to the next. forget clears both of them and every
 * control, so Import stays disabled until a fresh check succeeds.
 */
#include "importscreen.h"

#include "database.h"
#include "failure.h"
#include "filedialog.h"
#include "longwork.h"
#include "messages.h"
#include "rightscontrols.h"
#include "schema.h"
#include "screennames.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

const QString title = u"Import"_s;
// The rows the preview lists: enough to see that the columns came right.
constexpr int previewRows = 200;

QString employeesText(qsizetype count)
{
    return plural(count, u"employee"_s, u"employees"_s);
}

} // namespace

ImportScreen::ImportScreen(AppContext &context)
    : Screen(context, QString::fromUtf16(ScreenName::importCsv), u"Corvane / Import"_s)
{
    // Ties the window to the StoreEmployees right. The widgets below are built once, and forget is
    // what resets them afterwards.
    showOnlyInSession(Right::StoreEmployees);
    auto *central = new QWidget(this);
    auto *page = new QVBoxLayout(central);
    auto *fileRow = new QHBoxLayout;
    auto *choose = namedButton(central, u"btnchoosefile"_s, u"&Choose File…"_s, u"Choose the CSV file to import"_s);
    connect(choose, &QPushButton::clicked, this, &ImportScreen::chooseFile);
    mFile = new QLabel(u"No file chosen."_s, central);
    mFile->setObjectName(u"lblimportfile"_s);
    mFile->setAccessibleName(u"File to import"_s);
    mFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fileRow->addWidget(choose);
    fileRow->addWidget(mFile, 1);
    page->addLayout(fileRow);

    // The model belongs to the screen, not to the central widget. It is cleared and refilled for
    // every file chosen.
    mPreviewModel = new QStandardItemModel(this);
    mPreview = new QTableView(central);
    mPreview->setObjectName(u"importpreview"_s);
    mPreview->setAccessibleName(u"The first rows of the file"_s);
    mPreview->setModel(mPreviewModel);
    // The preview cannot be edited. The plan is built from the file as read, so edits here would
    // never reach it.
    mPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mPreview->setTabKeyNavigation(false);
    mPreview->setWordWrap(false);
    page->addWidget(mPreview, 3);

    mCount = new QLabel(central);
    mCount->setObjectName(u"lblimportcount"_s);
    mCount->setAccessibleName(u"Rows in the file"_s);
    mCount->setWordWrap(true);
    page->addWidget(mCount);
    mProblems = new QPlainTextEdit(central);
    mProblems->setObjectName(u"importproblems"_s);
    mProblems->setAccessibleName(u"Problems found in the file"_s);
    mProblems->setReadOnly(true);
    // Tab leaves the problems box instead of typing a tab, so the keyboard can still reach the
    // buttons below.
    mProblems->setTabChangesFocus(true);
    page->addWidget(mProblems, 1);
    page->addWidget(buildButtons(central));
    setCentralWidget(central);
    resize(900, 600);
}

QWidget *ImportScreen::buildButtons(QWidget *parent)
{
    auto *buttons = new QWidget(parent);
    auto *layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    mImport = namedButton(buttons, u"btnimport"_s, u"&Import"_s, u"Import the employees"_s);
    connect(mImport, &QPushButton::clicked, this, &ImportScreen::importRows);
    // Import needs the StoreEmployees right as well as a clean check.
    requireRight(mImport, Right::StoreEmployees);
    auto *cancel = namedButton(buttons, u"btncancelimport"_s, u"Cancel"_s, u"Cancel the import"_s);
    // Cancel drops the file and the plan before closing, so the window comes back empty.
    connect(cancel, &QPushButton::clicked, this, [this] {
        forget();
        close();
    });
    layout->addWidget(mImport);
    layout->addWidget(cancel);
    return buttons;
}

void ImportScreen::load()
{
    // Each load starts with no file chosen.
    forget();
}

// Closed while it checks or stores, the window would go from under its work.
bool ImportScreen::mayClose()
{
    return !LongWork::running();
}

void ImportScreen::forget()
{
    mPath.clear();
    // Empties the plan. importRows also tests mPath, which is cleared alongside it.
    mPlan = {};
    mPreviewModel->clear();
    mFile->setText(u"No file chosen."_s);
    mCount->setText(u"Choose a CSV file: its rows are checked and shown before anything is "
                    "imported."_s);
    mProblems->clear();
    // Import stays off until showPreview finds a plan with rows and no problems.
    mImport->setEnabled(false);
}

void ImportScreen::chooseFile()
{
    const std::optional<QString> chosen =
        mContext.files->openFile(this, {u"CSV files (*.csv *.txt)"_s, u"All Files (*)"_s});
    // When the dialog is dismissed, the file and plan already shown stay as they were.
    if (!chosen)
        return;
    // The old file is forgotten before reading. A read or check that fails then leaves nothing
    // half shown and Import disabled.
    forget();
    trap({u"The file could not be read."_s, title}, [&] {
        const CsvTable file = readCsvTableFile(*chosen);
        // The LongWork lasts only for the check, and its advance calls report progress. When the
        // operator cancels, check ends with LongWork::Cancelled.
        LongWork work(this, u"Checking the rows…"_s);
        try {
            mPlan = EmployeeImport::check(file, *mContext.database,
                                          [&](int done, int total) { work.advance(done, total); });
        } catch (const LongWork::Cancelled &) {
            // A cancelled check leaves the screen as forget left it. The return ends only the
            // trapped lambda.
            forget();
            return;
        }
        // The path is kept only once the check has finished. A file whose check did not complete
        // can therefore never be imported.
        mPath = *chosen;
        mFile->setText(QDir::toNativeSeparators(mPath));
        showPreview(file);
    });
}

void ImportScreen::showPreview(const CsvTable &file)
{
    mPreviewModel->setHorizontalHeaderLabels(file.header);
    // Adds at most previewRows rows. For example, with 350 records rows 0 to 199 are added, and
    // the count then says that the first 200 are shown.
    for (qsizetype row = 0; row < std::min<qsizetype>(previewRows, file.records.size()); ++row) {
        QList<QStandardItem *> items;
        for (const QString &value : file.records.at(row).fields.texts())
            items << new QStandardItem(value);
        mPreviewModel->appendRow(items);
    }
    mPreview->resizeColumnsToContents();
    const QStringList problems = EmployeeImport::problemLines(mPlan.problems);
    QString count = u"%1 in the file"_s.arg(employeesText(file.records.size()));
    if (file.records.size() > previewRows)
        count += u" (the first %1 shown)"_s.arg(previewRows);
    count += problems.isEmpty() ? u". Every row is right: Import adds them."_s
                                : u". Nothing can be imported until the file is put right:"_s;
    mCount->setText(count);
    mProblems->setPlainText(problems.join(u'\n'));
    // Both conditions are needed. A file with no records reports no problems but has nothing to
    // add.
    mImport->setEnabled(problems.isEmpty() && !mPlan.rows.isEmpty());
}

void ImportScreen::importRows()
{
    // Repeats the button's conditions in case it is clicked anyway. With no kept path, or a plan
    // with problems, nothing is stored.
    if (mPath.isEmpty() || !mPlan.problems.isEmpty())
        return;
    QString outcome;
    trap({u"The employees could not be imported, and none of them was."_s, title}, [&] {
        LongWork work(this, u"Importing employees…"_s);
        try {
            const int added = EmployeeImport::store(*mContext.database, mPlan, mPath,
                                                    [&](int done, int total) { work.advance(done, total); });
            // outcome is set only on success or on cancel. If store throws, trap reports the
            // failure and outcome stays empty, so no second message appears.
            outcome = u"%1 added from %2."_s.arg(employeesText(added),
                                                 QDir::toNativeSeparators(mPath));
            // The screen resets after a successful import, so the same plan cannot be stored
            // twice.
            forget();
        } catch (const LongWork::Cancelled &) {
            // After a cancel the path and plan are kept, so Import can be pressed again.
            outcome = u"Cancelled: no employee was added."_s;
        }
    });
    if (!outcome.isEmpty())
        mContext.messages->show(outcome, title);
}

} // namespace corvane
