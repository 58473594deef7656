/*
 * Runs the financial year's reports: Form 16 for each employee paid in a year, and a quarter's 24Q
 * data as a workbook. The constructor fills the year choice and then stacks the Form 16 group and
 * the 24Q group under it, above a stretch. Each report reads the chosen year, asks for where to
 * write, writes behind a LongWork window with progress and reports where the files went. While a
 * LongWork runs, the window refuses to close.
 */
#include "yearendscreen.h"

#include "clock.h"
#include "filedialog.h"
#include "form16.h"
#include "incometaxrules.h"
#include "longwork.h"
#include "messages.h"
#include "paymonth.h"
#include "quarterly24q.h"
#include "screennames.h"
#include "settings.h"
#include "taxyear.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

YearEndScreen::YearEndScreen(AppContext &context)
    : Screen(context, QString::fromUtf16(ScreenName::yearEnd), u"Corvane / Year End"_s)
{
    // The screen is shown only in a session with the right to see pay.
    showOnlyInSession(Right::SeePay);
    auto *central = new QWidget(this);
    mGroups = new QVBoxLayout(central);
    auto *choices = new QFormLayout;
    mYear = new QComboBox(central);
    mYear->setObjectName(u"cboyear"_s);
    mYear->setAccessibleName(tr("Financial year"));
    // The year running and the one before it, whose Form 16s are due.
    const QDate today = context.clock->now().date();
    // Starting from a day in June 2025, the list holds "2025-26" and then "2024-25"; from a day in
    // January 2025 it holds "2024-25" and then "2023-24".
    for (const QDate &day : {today, today.addYears(-1)})
        mYear->addItem(financialYearOf(PayMonth::of(day)));
    // Index 1 selects the year before the running one.
    mYear->setCurrentIndex(1);
    choices->addRow(tr("Financial &year:"), mYear);
    mGroups->addLayout(choices);
    // Each report's group stands below the one before it, above the stretch.
    addForm16Group(central);
    add24QGroup(central);
    mGroups->addStretch();
    setCentralWidget(central);
    resize(520, 360);
}

void YearEndScreen::addForm16Group(QWidget *central)
{
    auto *group = new QGroupBox(tr("Form 16"), central);
    group->setObjectName(u"grpform16"_s);
    group->setAccessibleName(tr("Form 16"));
    auto *box = new QVBoxLayout(group);
    // Both choices share the group box, so checking one unchecks the other; the default is a file
    // per employee.
    mOnePerEmployee = new QRadioButton(tr("One file per &employee, into a folder"), group);
    mOnePerEmployee->setObjectName(u"optform16folder"_s);
    mOnePerEmployee->setAccessibleName(tr("One file per employee, into a folder"));
    mOnePerEmployee->setChecked(true);
    mOneFile = new QRadioButton(tr("&All in one file"), group);
    mOneFile->setObjectName(u"optform16onefile"_s);
    mOneFile->setAccessibleName(tr("All in one file"));
    box->addWidget(mOnePerEmployee);
    box->addWidget(mOneFile);
    auto *buttons = new QHBoxLayout;
    auto *make = namedButton(group, u"btnform16"_s, tr("Make &Form 16…"), tr("Make Form 16"));
    connect(make, &QPushButton::clicked, this, &YearEndScreen::makeForm16);
    buttons->addWidget(make);
    buttons->addStretch();
    box->addLayout(buttons);
    mGroups->addWidget(group);
}

void YearEndScreen::add24QGroup(QWidget *central)
{
    auto *group = new QGroupBox(tr("Quarterly TDS return (24Q)"), central);
    group->setObjectName(u"grp24q"_s);
    group->setAccessibleName(tr("Quarterly TDS return (24Q)"));
    auto *form = new QFormLayout(group);
    mQuarter = new QComboBox(group);
    mQuarter->setObjectName(u"cboquarter"_s);
    mQuarter->setAccessibleName(tr("Quarter"));
    // The position in this list is the quarter less one, as save24Q reads it.
    mQuarter->addItems({tr("1: April to June"), tr("2: July to September"),
                        tr("3: October to December"), tr("4: January to March")});
    form->addRow(tr("&Quarter:"), mQuarter);
    auto *save = namedButton(group, u"btn24q"_s, tr("Save &24Q…"), tr("Save 24Q"));
    connect(save, &QPushButton::clicked, this, &YearEndScreen::save24Q);
    form->addRow(save);
    mGroups->addWidget(group);
}

// The title of the window's messages.
QString YearEndScreen::windowName()
{
    return tr("Year End");
}

// Closed while it writes, the window would go from under its work.
bool YearEndScreen::mayClose()
{
    return !LongWork::running();
}

QString YearEndScreen::chosenYear() const
{
    return mYear->currentText();
}

std::optional<QString> YearEndScreen::askTarget(const QString &financialYear, bool oneFile)
{
    // A folder for a file per employee, otherwise a single PDF file whose suggested name carries
    // the year.
    if (!oneFile)
        return mContext.files->chooseFolder(
            this, tr("Folder for the Form 16 files of %1").arg(financialYear));
    return mContext.files->saveFile(this, tr("Save Form 16 of %1").arg(financialYear),
                                    u"Form16_%1.pdf"_s.arg(financialYear),
                                    tr("PDF file (*.pdf)"));
}

void YearEndScreen::makeForm16()
{
    trap({tr("Form 16 could not be made, and no file was written."), windowName()}, [this] {
        const Returns::TaxYear year = Returns::taxYear(*mContext.database, chosenYear());
        // With no one paid in the year, the operator is told so before any dialog opens.
        if (year.lines.isEmpty()) {
            mContext.messages->show(
                tr("No employee was paid in %1: there is no Form 16 to make.")
                    .arg(year.financialYear),
                windowName());
            return;
        }
        const bool oneFile = mOneFile->isChecked();
        const std::optional<QString> target = askTarget(year.financialYear, oneFile);
        if (!target)
            return;
        // LongWork lives only inside this block, so its window is gone before the message below
        // shows; the progress lambda uses it only while writeForm16 runs.
        try {
            LongWork work(this, tr("Making Form 16 of %1…").arg(year.financialYear));
            Returns::writeForm16(year, officeDetails(), *target, oneFile,
                                 [&](int done, int total) { work.advance(done, total); });
        } catch (const LongWork::Cancelled &) {
            // A cancelled run ends without a message.
            return;
        }
        // One line of the tax year counts as one employee in the message.
        const QString employees = plural(year.lines.size(), u"employee"_s, u"employees"_s);
        const QString where = QDir::toNativeSeparators(*target);
        mContext.messages->show(
            oneFile ? tr("Wrote Form 16 of %1 for %2 to %3.").arg(year.financialYear, employees, where)
                    : tr("Wrote Form 16 of %1 for %2 into %3, a file each.")
                          .arg(year.financialYear, employees, where),
            windowName());
    });
}

// The summary's lines are the command line's too; the operator reads the
// employees without a PAN among them, to correct before filing.
void YearEndScreen::save24Q()
{
    trap({tr("The 24Q data could not be saved, and no file was written."), windowName()}, [this] {
        // For example, "3: October to December" sits at index 2 and gives quarter 3, and the
        // suggested name for year 2024-25 is 24Q_2024-25_Q3.xlsx.
        const int quarter = mQuarter->currentIndex() + 1;
        const QString year = chosenYear();
        const std::optional<QString> chosen = mContext.files->saveFile(
            this, tr("Save the 24Q data of %1, quarter %2").arg(year).arg(quarter),
            u"24Q_%1_Q%2.xlsx"_s.arg(year).arg(quarter), tr("Excel workbook (*.xlsx)"));
        if (!chosen)
            return;
        const QString path = *chosen;
        // Declared outside the try so the summary outlives the LongWork window that closes at the
        // end of the block.
        Quarterly24Q::Summary summary;
        try {
            LongWork work(this, tr("Saving the 24Q data of %1, quarter %2…").arg(year).arg(quarter));
            summary = Quarterly24Q::write(*mContext.database, year, quarter, path,
                                          [&](int done, int total) { work.advance(done, total); });
        } catch (const LongWork::Cancelled &) {
            return;
        }
        // The summary's lines follow its title and the path, one per line.
        mContext.messages->show(tr("Wrote the 24Q data of %1 to %2.\n%3")
                                    .arg(summary.title(), QDir::toNativeSeparators(path),
                                         summary.lines().join(u'\n')),
                                windowName());
    });
}

} // namespace corvane
