#pragma once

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
    void storeWithPickedDates();

    MainControls &mControls;
};

} // namespace corvane
