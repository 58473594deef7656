#pragma once

#include "payrun.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <optional>

namespace corvane {

// The lines of a month's pay run for its table. The leave days of an
// employee still to pay are edited in place (0 to 30) and the line is worked
// out again at once; the days typed for a month are kept for that month
// when the run is worked out again.
class PayRunModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // ESI, professional tax and TDS come after the status in the model, and
    // stand before the final salary in the window.
    enum Column {
        Id, Name, Designation, BasicPay, GradePay, LeaveKind, LeaveDays, Da, Hra,
        LeaveDeduction, ProvidentFund, FinalSalary, Status, Esi, ProfessionalTax, Tds,
        ColumnCount
    };
    static constexpr int mostLeaveDays = 30;

    using QAbstractTableModel::QAbstractTableModel;

    // The month's lines, worked out by its rules, with which a line is
    // worked out again when its leave days are typed.
    void setLines(const QString &payMonth, QList<PayRunLine> lines, const MonthRules &rules = {});
    const QList<PayRunLine> &lines() const { return mLines; }
    // The days typed for the month's lines.
    QHash<qint64, int> leaveDays(const QString &payMonth) const;
    static bool isAmount(int column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Takes whole days from 0 to 30, as a number or its text.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // A cell as shown: an amount stored by an earlier version to the paisa.
    static QString text(const PayRunLine &line, int column);

signals:
    void linesChanged();

private:
    static QString storedText(const PayRunLine &line, int column);

    QString mPayMonth;
    MonthRules mRules;
    QList<PayRunLine> mLines;
    QHash<QString, QHash<qint64, int>> mLeaveDays;
};

// Leave days read from what was typed: whole days from 0 to 30; empty when
// the text is anything else.
std::optional<int> typedLeaveDays(const QString &text);

// Edits leave days in a box. What is not whole days from 0 to 30 is refused
// where it was typed: the box stays open with its text, and refused() says
// why; nothing is changed.
class LeaveDaysDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

signals:
    void refused(const QString &reason) const;
    void accepted() const;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
};

} // namespace corvane
