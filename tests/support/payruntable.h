#pragma once

#include "payrunmodel.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace corvane::testing {

// The leave days box open on a line of the pay run's table; none when closed.
inline QLineEdit *leaveDaysBox(const QTableView *table, int row)
{
    return qobject_cast<QLineEdit *>(
        table->indexWidget(table->model()->index(row, PayRunModel::LeaveDays)));
}

// Types an employee's unpaid leave days into the pay run's table as the
// operator does it: F2 on the cell, the days, Enter. Whether they were
// taken; days refused leave their box open.
inline bool typeLeaveDays(QTableView *table, int row, const QString &days)
{
    table->setFocus();
    table->setCurrentIndex(table->model()->index(row, PayRunModel::LeaveDays));
    QTest::keyClick(table, Qt::Key_F2);
    QLineEdit *editor = leaveDaysBox(table, row);
    if (!editor)
        qFatal("no leave days box");
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, days);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits and closes the box from the event loop.
    QCoreApplication::processEvents();
    return !leaveDaysBox(table, row);
}

} // namespace corvane::testing
