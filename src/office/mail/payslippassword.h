#pragma once

#include "dates.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

namespace corvane {

struct Employee;

// The rule a payslip mailed is protected by: a password the employee can
// work out, made from their record by a template the office sets
// ([mail] passwordRule). Its parts: {PAN:5} the first five characters of the
// PAN in capitals ({PAN} the whole), {DOB:ddMMyyyy} the date of birth in that
// form (of dd, MM, yy and yyyy), {ID} the employee's id; any other text
// stands as it is. By default "{PAN:5}{DOB:ddMMyyyy}": ABCDE15081990.
class PayslipPassword
{
    Q_DECLARE_TR_FUNCTIONS(PayslipPassword)

public:
    static QString defaultRule() { return QStringLiteral("{PAN:5}{DOB:ddMMyyyy}"); }

    // The rule the settings file names. Throws Failure, naming the setting,
    // when it names an unknown part or gives passwords shorter than
    // `shortest`.
    static PayslipPassword fromSettings();
    explicit PayslipPassword(const QString &rule);

    static constexpr int shortest = 6;

    // The employee's password, or the reason none can be made ("no PAN in
    // the statutory details").
    struct Made
    {
        QString password;
        QString reason;
    };
    Made passwordOf(const Employee &employee) const;

    // The rule in words for the mail's text, with an example: "Your password
    // is the first five letters of your PAN in capitals followed by your date
    // of birth as DDMMYYYY, for example ABCDE15081990."
    QString inWords() const;

private:
    struct Part
    {
        enum class Kind { Text, Pan, DateOfBirth, Id } kind = Kind::Text;
        // The text itself, or the date's form.
        QString text;
        // How many characters of the PAN; 0 for the whole.
        int length = 0;
    };

    static Part partOf(const QString &rule, const QString &name);
    // The fewest characters the rule can give.
    int leastLength() const;
    QString partInWords(const Part &part) const;

    QString mRule;
    QList<Part> mParts;
    StoredDates mDates;
};

} // namespace corvane
