/*
 * Builds the bank transfer window and drives it. The month, the payments and the file format are
 * chosen at the top, the payments that cannot be paid are listed in a table below, and two buttons
 * save the bank file and the covering letter. relist reads the transfer for the month and payments
 * chosen and lists what cannot be paid. saveFile and saveLetter read it again through
 * writableTransfer, which refuses while listed payments are not left out or while nothing is left
 * to transfer. mWrittenFile carries the name of the bank file saved for the current choices into
 * the letter, and any change of month, payments or format clears it.
 */
#include "banktransferscreen.h"

#include "bankletter.h"
#include "clock.h"
#include "filedialog.h"
#include "messages.h"
#include "pagedocument.h"
#include "paymonth.h"
#include "payslipview.h"
#include "screennames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

using namespace BankTransfer;

// The formats in the order the list offers them, with the name the save
// dialog suggests ("bank-transfer-2027-03.csv") and its filter.
struct Offered
{
    Format format;
    // Captions and filters are only marked for translation here; tr() translates them where the
    // list and the save dialog show them.
    const char *caption;
    // %1 takes the pay month when saveFile suggests the file name.
    const char16_t *baseName;
    const char *filter;
};

// saveFile picks an entry by the format list's current index. That index agrees with this array
// because the only entry addChoices may leave out, the office's layout, comes last.
const Offered offered[] = {
    {Format::Csv, QT_TRANSLATE_NOOP("BankTransferScreen", "CSV file"),
     u"bank-transfer-%1.csv", QT_TRANSLATE_NOOP("BankTransferScreen", "CSV file (*.csv)")},
    {Format::Workbook, QT_TRANSLATE_NOOP("BankTransferScreen", "Workbook"),
     u"bank-transfer-%1.xlsx", QT_TRANSLATE_NOOP("BankTransferScreen", "Excel workbook (*.xlsx)")},
    {Format::Neft, QT_TRANSLATE_NOOP("BankTransferScreen", "NEFT bulk text file"),
     u"neft-%1.txt", QT_TRANSLATE_NOOP("BankTransferScreen", "Text file (*.txt)")},
    {Format::Office, QT_TRANSLATE_NOOP("BankTransferScreen", "The office's layout"),
     u"bank-transfer-%1.txt", QT_TRANSLATE_NOOP("BankTransferScreen", "Text file (*.txt)")},
};

// In the order of the items addChoices puts in the payments list, since readTransfer picks an
// entry by that list's current index (0 all, 1 salaries, 2 arrears).
const Payments payments[] = {Payments::All, Payments::Salary, Payments::Arrears};

} // namespace

BankTransferScreen::BankTransferScreen(AppContext &context)
    : Screen(context, QString::fromUtf16(ScreenName::bankTransfer), u"Corvane / Bank Transfer"_s)
{
    showOnlyInSession(Right::SeePay);
    auto *central = new QWidget(this);
    auto *page = new QVBoxLayout(central);
    addChoices(central, page);
    mListed = namedLabel(central, u"lblunpayable"_s);
    mListed->setWordWrap(true);
    page->addWidget(mListed);
    // Four columns, which listUnpayable fills as id, name, amount and reason.
    mUnpayable = new QTableWidget(0, 4, central);
    mUnpayable->setObjectName(u"tblunpayable"_s);
    mUnpayable->setAccessibleName(tr("Payments that cannot be paid"));
    mUnpayable->setHorizontalHeaderLabels({tr("Id"), tr("Name"), tr("Amount"), tr("Reason")});
    mUnpayable->horizontalHeader()->setStretchLastSection(true);
    mUnpayable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mUnpayable->verticalHeader()->hide();
    page->addWidget(mUnpayable, 1);
    mLeaveOut = new QCheckBox(tr("&Leave them out"), central);
    mLeaveOut->setObjectName(u"chkleaveout"_s);
    mLeaveOut->setAccessibleName(tr("Leave them out"));
    page->addWidget(mLeaveOut);
    addButtons(central, page);
    // What is listed belongs to the month and payments chosen.
    connect(mMonth, &QDateEdit::dateChanged, this, &BankTransferScreen::relist);
    connect(mPayments, &QComboBox::currentIndexChanged, this, &BankTransferScreen::relist);
    // The format changes nothing that is listed, only which file would be saved. It therefore just
    // forgets the file last written, so the letter is not given the name of a file in another
    // format.
    connect(mFormat, &QComboBox::currentIndexChanged, this, [this] { mWrittenFile.clear(); });
    setCentralWidget(central);
    resize(680, 440);
}

void BankTransferScreen::load()
{
    relist();
}

// Before anything is written, and again whenever the month or the payments
// change; a session that may not see pay sees nothing listed.
void BankTransferScreen::relist()
{
    // Forgotten first, even for a session that is not admitted, since a file written for other
    // choices no longer belongs to them.
    mWrittenFile.clear();
    // readTransfer runs before listUnpayable touches the table. A failure to read therefore leaves
    // the earlier list and its label as they were, and trap shows the message.
    if (admitted())
        trap({tr("The payments could not be read."), windowName()},
             [this] { listUnpayable(readTransfer()); });
}

void BankTransferScreen::addChoices(QWidget *central, QVBoxLayout *page)
{
    auto *choices = new QFormLayout;
    mMonth = createPayMonthPicker(central);
    mMonth->setObjectName(u"dtbankmonth"_s);
    mMonth->setAccessibleName(tr("Pay month"));
    // The picker starts at the pay month of today's date from the context's clock.
    setPayMonth(mMonth, mContext.clock->now().date());
    choices->addRow(tr("&Month:"), mMonth);
    mPayments = new QComboBox(central);
    mPayments->setObjectName(u"cbobankpayments"_s);
    mPayments->setAccessibleName(tr("Which payments"));
    mPayments->addItems({tr("All payments"), tr("Salaries only"), tr("Arrears only")});
    choices->addRow(tr("&Payments:"), mPayments);
    mFormat = new QComboBox(central);
    mFormat->setObjectName(u"cbobankformat"_s);
    mFormat->setAccessibleName(tr("Format of the file"));
    // The office's layout is offered only once its settings name one.
    const bool officeSet = officeLayout().has_value();
    for (const Offered &format : offered)
        if (format.format != Format::Office || officeSet)
            mFormat->addItem(tr(format.caption));
    choices->addRow(tr("&Format:"), mFormat);
    page->addLayout(choices);
}

void BankTransferScreen::addButtons(QWidget *central, QVBoxLayout *page)
{
    auto *buttons = new QHBoxLayout;
    auto *save = namedButton(central, u"btnsavebank"_s, tr("&Save…"), tr("Save the bank file"));
    auto *letter = namedButton(central, u"btnbankletter"_s, tr("&Covering Letter…"),
                               tr("Save the covering letter"));
    connect(save, &QPushButton::clicked, this, &BankTransferScreen::saveFile);
    connect(letter, &QPushButton::clicked, this, &BankTransferScreen::saveLetter);
    buttons->addWidget(save);
    buttons->addWidget(letter);
    buttons->addStretch();
    page->addLayout(buttons);
}

// The title of the window's messages.
QString BankTransferScreen::windowName()
{
    return tr("Bank Transfer");
}

Transfer BankTransferScreen::readTransfer() const
{
    return transferOf(*mContext.database, chosenPayMonth(mMonth),
                      payments[mPayments->currentIndex()]);
}

bool BankTransferScreen::listUnpayable(const Transfer &transfer)
{
    // Rows of the previous read are dropped first, so the table shows only this transfer's
    // payments.
    mUnpayable->setRowCount(0);
    for (const Unpayable &payment : transfer.unpayable) {
        const int row = mUnpayable->rowCount();
        mUnpayable->insertRow(row);
        const QString cells[] = {payment.employeeId, payment.name, payment.amount.grouped(),
                                 payment.reason};
        for (int column = 0; column < 4; ++column)
            mUnpayable->setItem(row, column, new QTableWidgetItem(cells[column]));
        // The amount, the third cell, is right-aligned so that the grouped figures line up.
        mUnpayable->item(row, 2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    mUnpayable->resizeColumnsToContents();
    const qsizetype count = transfer.unpayable.size();
    const QString month = PayMonth::title(transfer.payMonth);
    // Nothing unpayable and no lines means the month has no payment to transfer at all; false,
    // since nothing is listed.
    if (count == 0 && transfer.lines.isEmpty()) {
        mListed->setText(tr("No payment of %1 has anything to transfer.").arg(month));
        return false;
    }
    // With a count of 3, the third text is used, with the count in the locale's digits and the
    // total of the three after it. A count of 1 takes the second text, which has no count.
    mListed->setText(count == 0 ? tr("Every payment of %1 can be paid.").arg(month)
                     : count == 1
                         ? tr("1 payment of %1 cannot be paid, for %2:")
                               .arg(month, transfer.unpayableTotal().grouped())
                         : tr("%1 payments of %2 cannot be paid, for %3 in all:")
                               .arg(QLocale().toString(count), month,
                                    transfer.unpayableTotal().grouped()));
    return count > 0;
}

std::optional<Transfer> BankTransferScreen::writableTransfer()
{
    Transfer transfer = readTransfer();
    // The fresh read is listed before the check, so the table shows exactly the payments that stop
    // the write, even when they are left out.
    if (listUnpayable(transfer) && !mLeaveOut->isChecked()) {
        mContext.messages->show(
            tr("%1 cannot be paid (listed), so nothing was written. Correct their accounts, or "
               "tick \"Leave them out\" to write the file without them.")
                .arg(plural(transfer.unpayable.size(), u"payment"_s, u"payments"_s)),
            windowName());
        return std::nullopt;
    }
    // Checked after the left-out test, because leaving out every payment can leave no line to
    // write.
    if (transfer.lines.isEmpty()) {
        mContext.messages->show(tr("The payments of %1 hold nothing to transfer.")
                                    .arg(PayMonth::title(transfer.payMonth)),
                                windowName());
        return std::nullopt;
    }
    return transfer;
}

void BankTransferScreen::saveFile()
{
    trap({tr("The bank file could not be written, and no file was."), windowName()}, [this] {
        const std::optional<Transfer> transfer = writableTransfer();
        if (!transfer)
            return;
        const Offered &chosen = offered[mFormat->currentIndex()];
        const std::optional<QString> path = mContext.files->saveFile(
            this, tr("Save the bank transfer of %1").arg(PayMonth::title(transfer->payMonth)),
            QString::fromUtf16(chosen.baseName).arg(transfer->payMonth), tr(chosen.filter));
        if (!path)
            return;
        // Written with the payer from the settings and today's date. If this throws, trap reports
        // it and mWrittenFile keeps its earlier value.
        writeBankFile(*path, *transfer, chosen.format, payerFromSettings(),
                      mContext.clock->now().date());
        // Only the file name is kept, for the covering letter to name, and it is set only after
        // the write has returned.
        mWrittenFile = QFileInfo(*path).fileName();
        // The path is shown with the platform's separators, followed by one line per entry of the
        // transfer's summary.
        mContext.messages->show(
            tr("Wrote the bank transfer of %1 to %2.")
                    .arg(PayMonth::title(transfer->payMonth), QDir::toNativeSeparators(*path))
                + u'\n' + transfer->summary().join(u'\n'),
            windowName());
    });
}

void BankTransferScreen::saveLetter()
{
    trap({tr("The covering letter could not be written, and no file was."), windowName()},
         [this] {
             // The letter is refused on the same grounds as the file, so it is never written for a
             // transfer the file would not carry.
             const std::optional<Transfer> transfer = writableTransfer();
             if (!transfer)
                 return;
             const std::optional<QString> path = mContext.files->saveFile(
                 this, tr("Save the covering letter"),
                 u"bank-letter-%1.pdf"_s.arg(transfer->payMonth), tr("PDF file (*.pdf)"));
             if (!path)
                 return;
             // The letter names mWrittenFile, which is empty unless the bank file was saved since
             // the month, payments or format last changed.
             savePdf(bankLetterDocument(BankLetter::of(*transfer, mWrittenFile,
                                                       mContext.clock->now().date())),
                     *path);
             mContext.messages->show(tr("Wrote the covering letter to %1.")
                                         .arg(QDir::toNativeSeparators(*path)),
                                     windowName());
         });
}

} // namespace corvane
