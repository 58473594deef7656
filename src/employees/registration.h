#pragma once

#include <QString>

namespace corvane {

struct MainControls;

// New Registration, the update layout, Save and Update on the main screen.
class Registration
{
public:
    explicit Registration(MainControls &controls) : mControls(controls) {}

    void beginNewRecord();
    void setUpdateLayout();
    void save();
    void update();

private:
    MainControls &mControls;
};

// Save, Update and Delete act only on a record the boxes show. Without one
// the operator is told what was not done, and false is returned.
bool requireShownRecord(MainControls &controls, const QString &notDone);

} // namespace corvane
