#pragma once

#include "screen.h"

#include <optional>

class QComboBox;
class QRadioButton;
class QVBoxLayout;

namespace corvane {

// The financial year's reports: Form 16 Part B of every employee paid in
// it, one PDF file each into a folder or all in one file, and the data of a
// quarter's TDS return on salaries (24Q) as a workbook. Each report has a
// group of its own under the year, one below the other.
class YearEndScreen : public Screen
{
    Q_OBJECT

public:
    explicit YearEndScreen(AppContext &context);

    bool mayClose() override;

private:
    static QString windowName();
    void addForm16Group(QWidget *central);
    void add24QGroup(QWidget *central);
    // The financial year chosen ("2025-26").
    QString chosenYear() const;
    void makeForm16();
    void save24Q();
    // The folder or file to write into; nothing when the operator cancelled.
    std::optional<QString> askTarget(const QString &financialYear, bool oneFile);

    QComboBox *mYear = nullptr;
    QVBoxLayout *mGroups = nullptr;
    QRadioButton *mOnePerEmployee = nullptr;
    QRadioButton *mOneFile = nullptr;
    QComboBox *mQuarter = nullptr;
};

} // namespace corvane
