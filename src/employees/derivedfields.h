#pragma once

namespace corvane {

struct MainControls;

// The fields the program fills on the main screen: age from the two pickers,
// pay band and grade pay from the designation, gender and caste from the
// option buttons. None of them can fail.
class DerivedFields
{
public:
    explicit DerivedFields(MainControls &controls) : mControls(controls) {}

    void wire();
    void calculateAge();
    void lookUpPayBand();

private:
    MainControls &mControls;
};

} // namespace corvane
