/*
 * Presents the month's PayRunLine list as a table, with one column for each enum value and
 * captions in the same order. setLines replaces all lines and the month's rules. Only the leave
 * days column of lines not yet paid can be edited. An accepted edit records the days under the
 * month in mLeaveDays and works the line out again with lineToPay under those rules.
 * LeaveDaysDelegate edits leave days in a line edit, checks the text with typedLeaveDays, and
 * emits accepted or refused. Its event filter keeps the editor open on a commit key while the days
 * are invalid.
 */
#include "payrunmodel.h"

#include <QKeyEvent>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Must follow the column enum's order; the static_assert checks only the count.
constexpr const char16_t *captions[] = {
    u"Id", u"Name", u"Designation", u"Basic Pay", u"Grade Pay", u"Leave Kind", u"Leave Days",
    u"DA", u"HRA", u"Leave Deduction", u"PF", u"Final Salary", u"Status", u"ESI",
    u"Professional Tax", u"TDS",
};
static_assert(std::size(captions) == PayRunModel::ColumnCount);

QString statusOf(const PayRunLine &line)
{
    switch (line.state) {
    case PayRunLine::State::ToPay: return u"to pay"_s;
    case PayRunLine::State::Paid: return u"paid"_s;
    // Lines that cannot be paid show their reason after the status.
    case PayRunLine::State::CannotPay: return u"cannot be paid: "_s + line.whyNotPaid;
    }
    return {};
}

QString refusalOf(const QString &typed)
{
    // The bound is filled in first and the typed text second.
    return u"Leave days are whole days from 0 to %1: \"%2\" was not taken."_s
        .arg(PayRunModel::mostLeaveDays)
        .arg(typed);
}

} // namespace

std::optional<int> typedLeaveDays(const QString &text)
{
    bool isNumber = false;
    // Trimmed first, so " 3 " is taken; "2.5" or "three" fail toInt and are refused.
    const int days = text.trimmed().toInt(&isNumber);
    // Both bounds are inclusive: 0 and mostLeaveDays are accepted.
    if (!isNumber || days < 0 || days > PayRunModel::mostLeaveDays)
        return std::nullopt;
    return days;
}

void PayRunModel::setLines(const QString &payMonth, QList<PayRunLine> lines, const MonthRules &rules)
{
    // The reset makes views drop every old row; mLeaveDays is kept, since it is keyed by month.
    beginResetModel();
    mPayMonth = payMonth;
    mRules = rules;
    mLines = std::move(lines);
    endResetModel();
    emit linesChanged();
}

QHash<qint64, int> PayRunModel::leaveDays(const QString &payMonth) const
{
    // A month with no edits gives an empty hash.
    return mLeaveDays.value(payMonth);
}

bool PayRunModel::isAmount(int column)
{
    // The range Da to FinalSalary also covers Hra, LeaveDeduction and ProvidentFund by the enum's
    // order; the leave kind and leave days columns are not amounts.
    return column == BasicPay || column == GradePay || (column >= Da && column <= FinalSalary)
           || column == Esi || column == ProfessionalTax || column == Tds;
}


int PayRunModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : int(mLines.size());
}

int PayRunModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString PayRunModel::text(const PayRunLine &line, int column)
{
    const QString stored = storedText(line, column);
    // Amount columns are shown through Pay::writeStored; all other columns are shown as stored.
    return isAmount(column) ? Pay::writeStored(stored) : stored;
}

QString PayRunModel::storedText(const PayRunLine &line, int column)
{
    // Id, name and designation come from the employee, status is worked out from the state, and
    // every other column comes from the line's payment.
    const Payment &payment = line.payment;
    switch (column) {
    case Id: return QString::number(line.employee.id);
    case Name: return line.employee.name;
    case Designation: return line.employee.designation;
    case BasicPay: return payment.text(Payment::Field::BasicPay);
    case GradePay: return payment.text(Payment::Field::GradePay);
    case LeaveKind: return payment.leaveKind;
    case LeaveDays: return payment.text(Payment::Field::Leaves);
    case Da: return payment.text(Payment::Field::Da);
    case Hra: return payment.text(Payment::Field::Hra);
    case LeaveDeduction: return payment.text(Payment::Field::LeaveDeduction);
    case ProvidentFund: return payment.text(Payment::Field::ProvidentFund);
    case FinalSalary: return payment.text(Payment::Field::FinalSalary);
    case Status: return statusOf(line);
    case Esi: return payment.text(Payment::Field::Esi);
    case ProfessionalTax: return payment.text(Payment::Field::ProfessionalTax);
    case Tds: return payment.text(Payment::Field::Tds);
    }
    return {};
}

QVariant PayRunModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // at() expects the row to be within mLines, as views ask only up to rowCount.
    const PayRunLine &line = mLines.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return text(line, index.column());
    case Qt::EditRole:
        // The leave days column gives its integer for editing, so the editor starts from the
        // number rather than from display text.
        return index.column() == LeaveDays ? QVariant(line.leaveDays) : QVariant(text(line, index.column()));
    case Qt::TextAlignmentRole:
        // Amounts and leave days are right-aligned; other columns keep the view's default.
        if (isAmount(index.column()) || index.column() == LeaveDays)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant PayRunModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return QString::fromUtf16(captions[section]);
    // Vertical headers number the rows from 1.
    return section + 1;
}

Qt::ItemFlags PayRunModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Leave days of a line already paid cannot be edited.
    if (index.isValid() && index.column() == LeaveDays
        && mLines.at(index.row()).state != PayRunLine::State::Paid)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool PayRunModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // flags is checked again here, so setData called from code cannot change a paid line either.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const std::optional<int> days = typedLeaveDays(value.toString());
    if (!days)
        return false;
    PayRunLine &line = mLines[index.row()];
    // The days are recorded for the month before the line is worked out again, and
    // leaveDays(payMonth) returns them afterwards.
    mLeaveDays[mPayMonth].insert(line.employee.id, *days);
    // The whole line is replaced, state included, so a line can move between ToPay and CannotPay.
    line = lineToPay(line.employee, *days, mRules);
    // The whole row is reported changed, since new leave days can change every amount.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    emit linesChanged();
    return true;
}

QWidget *LeaveDaysDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                         const QModelIndex &) const
{
    // Unframed and right-aligned, to match the cell it edits.
    auto *days = new QLineEdit(parent);
    days->setObjectName(u"leavedays"_s);
    days->setAccessibleName(u"Leave days"_s);
    days->setFrame(false);
    days->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return days;
}

void LeaveDaysDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // Fills the editor from the edit role, which is the plain day count.
    static_cast<QLineEdit *>(editor)->setText(index.data(Qt::EditRole).toString());
}

void LeaveDaysDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                     const QModelIndex &index) const
{
    const QString typed = static_cast<QLineEdit *>(editor)->text();
    // accepted is emitted only when the text parses and the model takes it; otherwise refused
    // carries the message naming the allowed range.
    if (typedLeaveDays(typed) && model->setData(index, typed))
        emit accepted();
    else
        emit refused(refusalOf(typed));
}

// Enter or Tab on days that cannot be taken keeps the box open, so that the
// operator corrects them where they typed them; Escape leaves them.
bool LeaveDaysDelegate::eventFilter(QObject *object, QEvent *event)
{
    // Only key presses in line edits are checked; everything else goes to the base filter.
    auto *editor = qobject_cast<QLineEdit *>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool commits = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab
                             || key == Qt::Key_Backtab;
        // Returning true swallows the commit key, so the base filter neither commits nor closes
        // the editor; the selected text can be typed over. Escape is not a commit key, so it still
        // closes the editor.
        if (commits && !typedLeaveDays(editor->text())) {
            emit refused(refusalOf(editor->text()));
            editor->selectAll();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace corvane
