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

const QString title = u"Statutory Returns"_s;

using Returns::FileKind;

// The files in the order the list offers them, with the name the save
// dialog suggests ("ecr-2026-03.txt") and its filter.
struct Offered
{
    FileKind kind;
    const char16_t *caption;
    const char16_t *baseName;
    const char16_t *filter;
};

const Offered offered[] = {
    {FileKind::Ecr, u"PF return (ECR), text file", u"ecr-%1.txt", u"Text file (*.txt)"},
    {FileKind::Esi, u"ESI contribution file, workbook", u"esi-%1.xlsx",
     u"Excel workbook (*.xlsx)"},
    {FileKind::TaxPdf, u"Professional tax summary, PDF", u"professional-tax-%1.pdf",
     u"PDF file (*.pdf)"},
    {FileKind::TaxWorkbook, u"Professional tax summary, workbook", u"professional-tax-%1.xlsx",
     u"Excel workbook (*.xlsx)"},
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
    mMonth->setAccessibleName(u"Month of the return"_s);
    setPayMonth(mMonth, context.clock->now().date());
    choices->addRow(u"&Month:"_s, mMonth);
    mFileKind = new QComboBox(central);
    mFileKind->setObjectName(u"cboreturnfile"_s);
    mFileKind->setAccessibleName(u"Which file"_s);
    for (const Offered &file : offered)
        mFileKind->addItem(QString::fromUtf16(file.caption));
    choices->addRow(u"&File:"_s, mFileKind);
    page->addLayout(choices);

    mListed = namedLabel(central, u"lblunreportable"_s,
                         u"Check lists the employees the return cannot carry."_s);
    mListed->setWordWrap(true);
    page->addWidget(mListed);
    mUnreportable = new QListWidget(central);
    mUnreportable->setObjectName(u"lstunreportable"_s);
    mUnreportable->setAccessibleName(u"Employees who cannot be reported"_s);
    page->addWidget(mUnreportable, 1);
    mLeaveOut = new QCheckBox(u"&Leave them out"_s, central);
    mLeaveOut->setObjectName(u"chkleaveout"_s);
    mLeaveOut->setAccessibleName(u"Leave them out"_s);
    page->addWidget(mLeaveOut);

    auto *buttons = new QHBoxLayout;
    auto *check = namedButton(central, u"btncheckreturn"_s, u"&Check"_s,
                              u"Check whom the return cannot carry"_s);
    auto *save = namedButton(central, u"btnsavereturn"_s, u"&Save…"_s, u"Save the return"_s);
    connect(check, &QPushButton::clicked, this, &StatutoryReturnsScreen::checkReturn);
    connect(save, &QPushButton::clicked, this, &StatutoryReturnsScreen::saveReturn);
    buttons->addWidget(check);
    buttons->addWidget(save);
    buttons->addStretch();
    page->addLayout(buttons);
    // What was listed belongs to the month and file it was checked for.
    const auto forget = [this] {
        mUnreportable->clear();
        mListed->setText(u"Check lists the employees the return cannot carry."_s);
    };
    connect(mMonth, &QDateEdit::dateChanged, this, forget);
    connect(mFileKind, &QComboBox::currentIndexChanged, this, forget);
    setCentralWidget(central);
    resize(640, 420);
}

// Closed while it writes, the window would go from under its work.
bool StatutoryReturnsScreen::mayClose()
{
    return !LongWork::running();
}

Returns::ReturnFile StatutoryReturnsScreen::readReturn() const
{
    return Returns::returnFile(*mContext.database, offered[mFileKind->currentIndex()].kind,
                               chosenPayMonth(mMonth), mContext.clock->now());
}

bool StatutoryReturnsScreen::listUnreportable(const Returns::ReturnFile &file)
{
    mUnreportable->clear();
    for (const Returns::Unreportable &employee : file.unreportable)
        mUnreportable->addItem(employee.text());
    const qsizetype count = file.unreportable.size();
    mListed->setText(count == 0
                         ? u"Every employee of %1 can be reported."_s.arg(file.title())
                         : u"%1 cannot be reported in %2:"_s.arg(
                               plural(count, u"employee"_s, u"employees"_s), file.title()));
    return count > 0;
}

void StatutoryReturnsScreen::checkReturn()
{
    trap({u"The return could not be checked."_s, title}, [this] { listUnreportable(readReturn()); });
}

void StatutoryReturnsScreen::saveReturn()
{
    trap({u"The return could not be written, and no file was."_s, title}, [this] {
        const Returns::ReturnFile file = readReturn();
        if (listUnreportable(file) && !mLeaveOut->isChecked()) {
            mContext.messages->show(
                u"%1 cannot be reported (listed), so nothing was written. Correct them, or tick "
                "\"Leave them out\" to write the return without them."_s
                    .arg(plural(file.unreportable.size(), u"employee"_s, u"employees"_s)),
                title);
            return;
        }
        writeReturn(file);
    });
}

void StatutoryReturnsScreen::writeReturn(const Returns::ReturnFile &file)
{
    const Offered &chosen = offered[mFileKind->currentIndex()];
    const std::optional<QString> path = mContext.files->saveFile(
        this, u"Save %1"_s.arg(file.title()),
        QString::fromUtf16(chosen.baseName).arg(file.payMonth), QString::fromUtf16(chosen.filter));
    if (!path)
        return;
    try {
        LongWork work(this, u"Writing %1…"_s.arg(file.title()));
        file.write(*path, [&](int done, int total) { work.advance(done, total); });
    } catch (const LongWork::Cancelled &) {
        return;
    }
    mContext.messages->show(file.outcome(*path), title);
}

} // namespace corvane
