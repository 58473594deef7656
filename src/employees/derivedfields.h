#pragma once

namespace corvane {

struct MainControls;

// The fields the program fills on the main screen: age from the two pickers,
// pay band and grade pay from the designation, gender and caste from the
// option buttons. None of them fails: a designation list that cannot be read
// leaves the pay band and grade pay as they were.
class Database;

class DerivedFields
{
public:
    DerivedFields(MainControls &controls, const Database &database)
        : mControls(controls), mDatabase(database)
    {
    }

    void wire();
    void calculateAge();
    void lookUpPayBand();

private:
    MainControls &mControls;
    const Database &mDatabase;
};

} // namespace corvane
