/*
 * Lets the operator pick a pay month and one of the offered return files, check whom that return
 * cannot carry, and save it. Check and Save each read the return again from the database for the
 * current month and file choice. Save lists the unreportable employees first, and writes only when
 * none are listed or "Leave them out" is ticked. Writing runs under LongWork with progress, and
 * the window will not close while that work runs.
 */
#include "statutoryreturnsscreen.h"

#include "clock.h"
#include "filedialog.h"
#include "longwork.h"
#include "payslipview.h"
#include "returnfile.h"
#include "screennames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

using Returns::FileKind;

// The files in the order the list offers them, with the name the save
// dialog suggests ("ecr-2026-03.txt") and its filter.
struct Offered
{
    FileKind kind;
    const char *caption;
    const char16_t *baseName;
    const char *filter;
};

// An entry's position is its combo box index: the constructor adds the captions in this order, and
// readReturn and writeReturn index this array by currentIndex. Reordering the entries here keeps
// all three in step.
const Offered offered[] = {
    {FileKind::Ecr, QT_TRANSLATE_NOOP("StatutoryReturnsScreen", "PF return (ECR), text file"),
     u"ecr-%1.txt", QT_TRANSLATE_NOOP("StatutoryReturnsScreen", "Text file (*.txt)")},
    {FileKind::Esi, QT_TRANSLATE_NOOP("StatutoryReturnsScreen", "ESI contribution file, workbook"),
     u"esi-%1.xlsx", QT_TRANSLATE_NOOP("StatutoryReturnsScreen", "Excel workbook (*.xlsx)")},
    {FileKind::TaxPdf, QT_TRANSLATE_NOOP("StatutoryReturnsScreen", "Professional tax summary, PDF"),
     u"professional-tax-%1.pdf", QT_TRANSLATE_NOOP("StatutoryReturnsScreen", "PDF file (*.pdf)")},
    {FileKind::TaxWorkbook,
     QT_TRANSLATE_NOOP("StatutoryReturnsScreen", "Professional tax summary, workbook"),
     u"professional-tax-%1.xlsx",
     QT_TRANSLATE_NOOP("StatutoryReturnsScreen", "Excel workbook (*.xlsx)")},
};

} // namespace

StatutoryReturnsScreen::StatutoryReturnsScreen(AppContext &context)
    : Screen(context, QString::fromUtf16(ScreenName::statutoryReturns),
             u"Corvane / Statutory Returns"_s)
{
    showOnlyInSession(Right::SeePay);
    auto *central = new QWidget(this);
    auto *page = new QVBoxLayout(central);
    auto *choices = new QFormLayout;
    mMonth = createPayMonthPicker(central);
    mMonth->setObjectName(u"dtreturnmonth"_s);
    mMonth->setAccessibleName(tr("Month of the return"));
    // The picker opens on the month of the clock's current date.
    setPayMonth(mMonth, context.clock->now().date());
    choices->addRow(tr("&Month:"), mMonth);
    mFileKind = new QComboBox(central);
    mFileKind->setObjectName(u"cboreturnfile"_s);
    mFileKind->setAccessibleName(tr("Which file"));
    // QT_TRANSLATE_NOOP only marks the captions, so they are translated here, as each is added.
    for (const Offered &file : offered)
        mFileKind->addItem(tr(file.caption));
    choices->addRow(tr("&File:"), mFileKind);
    page->addLayout(choices);

    mListed = namedLabel(central, u"lblunreportable"_s, notChecked());
    mListed->setWordWrap(true);
    page->addWidget(mListed);
    mUnreportable = new QListWidget(central);
    mUnreportable->setObjectName(u"lstunreportable"_s);
    mUnreportable->setAccessibleName(tr("Employees who cannot be reported"));
    // Stretch factor 1 gives the list any spare height, so a long list is what grows.
    page->addWidget(mUnreportable, 1);
    mLeaveOut = new QCheckBox(tr("&Leave them out"), central);
    mLeaveOut->setObjectName(u"chkleaveout"_s);
    mLeaveOut->setAccessibleName(tr("Leave them out"));
    page->addWidget(mLeaveOut);

    auto *buttons = new QHBoxLayout;
    auto *check = namedButton(central, u"btncheckreturn"_s, tr("&Check"),
                              tr("Check whom the return cannot carry"));
    auto *save = namedButton(central, u"btnsavereturn"_s, tr("&Save…"), tr("Save the return"));
    connect(check, &QPushButton::clicked, this, &StatutoryReturnsScreen::checkReturn);
    connect(save, &QPushButton::clicked, this, &StatutoryReturnsScreen::saveReturn);
    buttons->addWidget(check);
    buttons->addWidget(save);
    buttons->addStretch();
    page->addLayout(buttons);
    // What was listed belongs to the month and file it was checked for.
    const auto forget = [this] {
        mUnreportable->clear();
        mListed->setText(notChecked());
    };
    // Changing the month or the file clears the list and resets the label, so a list is never
    // shown for a choice it was not checked for.
    connect(mMonth, &QDateEdit::dateChanged, this, forget);
    connect(mFileKind, &QComboBox::currentIndexChanged, this, forget);
    setCentralWidget(central);
    resize(640, 420);
}

// Closed while it writes, the window would go from under its work.
// The title of the window's messages.
QString StatutoryReturnsScreen::windowName()
{
    return tr("Statutory Returns");
}

QString StatutoryReturnsScreen::notChecked()
{
    return tr("Check lists the employees the return cannot carry.");
}

bool StatutoryReturnsScreen::mayClose()
{
    return !LongWork::running();
}

Returns::ReturnFile StatutoryReturnsScreen::readReturn() const
{
    // Each call reads the return afresh, with the clock's current time, so Check and Save never
    // act on a stale result.
    return Returns::returnFile(*mContext.database, offered[mFileKind->currentIndex()].kind,
                               chosenPayMonth(mMonth), mContext.clock->now());
}

bool StatutoryReturnsScreen::listUnreportable(const Returns::ReturnFile &file)
{
    mUnreportable->clear();
    for (const Returns::Unreportable &employee : file.unreportable)
        mUnreportable->addItem(employee.text());
    const qsizetype count = file.unreportable.size();
    // The label's wording follows the count: zero says everyone can be reported, and any other
    // count names how many cannot, as one employee or as several employees.
    mListed->setText(count == 0
                         ? tr("Every employee of %1 can be reported.").arg(file.title())
                         : tr("%1 cannot be reported in %2:").arg(
                               plural(count, u"employee"_s, u"employees"_s), file.title()));
    // saveReturn relies on this result: true stops the save unless "Leave them out" is ticked.
    return count > 0;
}

void StatutoryReturnsScreen::checkReturn()
{
    trap({tr("The return could not be checked."), windowName()},
         [this] { listUnreportable(readReturn()); });
}

void StatutoryReturnsScreen::saveReturn()
{
    trap({tr("The return could not be written, and no file was."), windowName()}, [this] {
        const Returns::ReturnFile file = readReturn();
        // Save lists again before writing, so the list on screen matches whom the written file
        // leaves out.
        if (listUnreportable(file) && !mLeaveOut->isChecked()) {
            mContext.messages->show(
                tr("%1 cannot be reported (listed), so nothing was written. Correct them, or tick "
                   "\"Leave them out\" to write the return without them.")
                    .arg(plural(file.unreportable.size(), u"employee"_s, u"employees"_s)),
                windowName());
            return;
        }
        writeReturn(file);
    });
}

void StatutoryReturnsScreen::writeReturn(const Returns::ReturnFile &file)
{
    const Offered &chosen = offered[mFileKind->currentIndex()];
    // The suggested name fills the entry's base name with the return's pay month, e.g.
    // "ecr-%1.txt" with "2026-03" gives "ecr-2026-03.txt".
    const std::optional<QString> path = mContext.files->saveFile(
        this, tr("Save %1").arg(file.title()),
        QString::fromUtf16(chosen.baseName).arg(file.payMonth), tr(chosen.filter));
    // A dismissed dialog writes nothing and shows no message.
    if (!path)
        return;
    try {
        // The LongWork lives only inside the try block, so its progress ends before the outcome
        // message appears.
        LongWork work(this, tr("Writing %1…").arg(file.title()));
        file.write(*path, [&](int done, int total) { work.advance(done, total); });
    } catch (const LongWork::Cancelled &) {
        return;
    }
    mContext.messages->show(file.outcome(*path), windowName());
}

} // namespace corvane
