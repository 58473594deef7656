#pragma once

#include "screen.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;

namespace corvane {

namespace Returns {
struct ReturnFile;
}

// The month's statutory returns written as files for the portals: the PF
// return (ECR), the ESI contribution file and the professional tax summary.
// The employees a return cannot carry are listed with their reasons before
// anything is written; the file is written without them only when the
// operator ticks "Leave them out".
class StatutoryReturnsScreen : public Screen
{
    Q_OBJECT

public:
    explicit StatutoryReturnsScreen(AppContext &context);

    bool mayClose() override;

private:
    static QString windowName();
    static QString notChecked();
    Returns::ReturnFile readReturn() const;
    // Lists whom the chosen return cannot carry; false when none is listed.
    bool listUnreportable(const Returns::ReturnFile &file);
    void checkReturn();
    void saveReturn();
    void writeReturn(const Returns::ReturnFile &file);

    QDateEdit *mMonth = nullptr;
    QComboBox *mFileKind = nullptr;
    QListWidget *mUnreportable = nullptr;
    QLabel *mListed = nullptr;
    QCheckBox *mLeaveOut = nullptr;
};

} // namespace corvane
