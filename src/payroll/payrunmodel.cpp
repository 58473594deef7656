#include "payrunmodel.h"

#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

constexpr int mostLeaveDays = 30;

constexpr const char16_t *captions[] = {
    u"Id", u"Name", u"Designation", u"Basic Pay", u"Grade Pay", u"Leave Kind", u"Leave Days",
    u"DA", u"HRA", u"Leave Deduction", u"PF", u"Final Salary", u"Status",
};
static_assert(std::size(captions) == PayRunModel::ColumnCount);

QString statusOf(PayRunLine::State state)
{
    switch (state) {
    case PayRunLine::State::ToPay: return u"to pay"_s;
    case PayRunLine::State::Paid: return u"paid"_s;
    case PayRunLine::State::CannotPay: return u"cannot be paid: basic or grade pay is not a number"_s;
    }
    return {};
}

} // namespace

void PayRunModel::setLines(QList<PayRunLine> lines)
{
    beginResetModel();
    mLines = std::move(lines);
    endResetModel();
    emit linesChanged();
}

int PayRunModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(mLines.size());
}

int PayRunModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString PayRunModel::text(const PayRunLine &line, int column) const
{
    switch (column) {
    case Id: return QString::number(line.employee.id);
    case Name: return line.employee.name;
    case Designation: return line.employee.designation;
    case BasicPay: return line.employee.basicPay;
    case GradePay: return line.employee.gradePay;
    case LeaveKind: return line.leaveKind;
    case LeaveDays: return line.leaves;
    case Da: return line.da;
    case Hra: return line.hra;
    case LeaveDeduction: return line.leaveDeduction;
    case ProvidentFund: return line.providentFund;
    case FinalSalary: return line.finalSalary;
    case Status: return statusOf(line.state);
    }
    return {};
}

QVariant PayRunModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const PayRunLine &line = mLines.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return text(line, index.column());
    case Qt::EditRole:
        return index.column() == LeaveDays ? QVariant(line.leaveDays) : QVariant(text(line, index.column()));
    case Qt::TextAlignmentRole:
        if (index.column() >= BasicPay && index.column() <= FinalSalary && index.column() != LeaveKind)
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
    return section + 1;
}

Qt::ItemFlags PayRunModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == LeaveDays
        && mLines.at(index.row()).state != PayRunLine::State::Paid)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool PayRunModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    bool isNumber = false;
    const int days = value.toInt(&isNumber);
    if (!isNumber || days < 0 || days > mostLeaveDays)
        return false;
    PayRunLine &line = mLines[index.row()];
    mLeaveDays.insert(line.employee.id, days);
    line = lineToPay(line.employee, days);
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    emit linesChanged();
    return true;
}

QWidget *LeaveDaysDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                         const QModelIndex &) const
{
    auto *days = new QSpinBox(parent);
    days->setObjectName(u"leavedays"_s);
    days->setAccessibleName(u"Leave days"_s);
    days->setRange(0, mostLeaveDays);
    days->setFrame(false);
    return days;
}

} // namespace corvane
