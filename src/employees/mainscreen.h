#pragma once

#include "maincontrols.h"
#include "screen.h"

#include <memory>

class QGridLayout;
class QTimer;

namespace corvane {

class AllRecords;
class DerivedFields;
class Documents;
class Navigation;
class PickedDates;
class Registration;
class UnstoredChanges;

// The main screen: one employee row at a time in boxes bound to the
// employees table, and the main menu. The record operations live in their
// own classes (registration, navigation, derived fields); this class builds
// the controls, loads the screen and wires the menu, disables what the
// logged-in role lacks, and names who is logged in on its status line.
class MainScreen : public Screen
{
    Q_OBJECT

public:
    explicit MainScreen(AppContext &context);
    ~MainScreen() override;

    void load() override;
    bool mayClose() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildRecordColumn(QWidget *parent);
    QWidget *buildDocumentColumn(QWidget *parent);
    QWidget *buildTopRow(QWidget *parent);
    QWidget *buildBottomRow(QWidget *parent);
    void buildMenu();
    void buildOfficeBar();
    void requireRights();
    void buildStatusLine();
    void offerActiveDesignations();
    void wireButtons();
    void refreshRows();
    void logOut();
    void openSalaryCalculator();

    QLineEdit *boundBox(QWidget *parent, const QString &name, const QString &field,
                        const QString &accessibleName);

    MainControls mControls;
    QLabel *mClock = nullptr;
    QTimer *mClockTimer = nullptr;
    std::unique_ptr<PickedDates> mDates;
    std::unique_ptr<UnstoredChanges> mUnstored;
    std::unique_ptr<Registration> mRegistration;
    std::unique_ptr<Navigation> mNavigation;
    std::unique_ptr<DerivedFields> mDerivedFields;
    QStringList mOfferedDesignations;
    std::unique_ptr<Documents> mDocuments;
    std::unique_ptr<AllRecords> mAllRecords;
};

} // namespace corvane
