// The accounts' commands: the office's administrator and further personal
// accounts, their secrets read from standard input.

#include "commands.h"

#include "credentials.h"
#include "database.h"
#include "rights.h"
#include "securityanswers.h"
#include "useraccounts.h"

#include <QDateTime>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace corvane::Commands {

// Reads four lines from standard input in a fixed order and checks them before anything is
// replaced; returns 2 with a usage note on a bad entry and 0 on success.
int setCredentials(const StartupOptions &options)
{
    const std::unique_ptr<Database> database = Database::open(options.database);
    QTextStream input(stdin);
    const QString userId = input.readLine();
    const QString password = input.readLine();
    const QString fathersBirthDate = input.readLine();
    const QString mothersBirthDate = input.readLine();
    const SecurityAnswers answers{SecurityAnswers::parseDate(fathersBirthDate),
                                  SecurityAnswers::parseDate(mothersBirthDate)};
    // setupProblem judges the user id, the password and both parsed answers together, and names
    // the field at fault, or None when all pass.
    const SetupProblem problem = setupProblem(userId, password, answers);
    if (problem.field != SetupProblem::Field::None) {
        std::fprintf(stderr,
                     "corvane: %s\n--set-credentials reads four lines from standard input: the "
                     "user id, the password, and the answers to the two security questions "
                     "(father's and mother's birth date, dd-mm-yyyy).\n",
                     qUtf8Printable(problem.text));
        return 2;
    }
    setUpAccess(*database, userId, password, answers);
    // Answers left in the old settings file are superseded now.
    carryOverSettingsAnswers(*database);
    std::fprintf(stdout, "The new user id and password and the security answers are in force.\n");
    return 0;
}

// Looks up the role by name, reads the temporary password from the first line of standard input
// and adds the account, printing what add returns; returns 2 on an unknown role or a refused
// password.
int addUser(const StartupOptions &options)
{
    const std::unique_ptr<Database> database = Database::open(options.database);
    const std::optional<Role> role = Rights::roleNamed(options.role);
    const QString password = QTextStream(stdin).readLine();
    // An unknown role is reported before the password is checked, and the message lists every role
    // name.
    const QString problem = !role ? u"There is no role \"%1\"; the roles are %2."_s.arg(
                                        options.role, Rights::roleNames().join(u", "_s))
                                  : UserAccounts::passwordProblem(options.file, password);
    if (!problem.isEmpty()) {
        std::fprintf(stderr,
                     "corvane: %s\n--add-user USERID ROLE reads the temporary password from the "
                     "first line of standard input.\n",
                     qUtf8Printable(problem));
        return 2;
    }
    // role holds a value here, because an empty one produced a problem and returned above.
    const QString added = UserAccounts::add(*database, options.file, password, *role,
                                            QDateTime::currentDateTime());
    std::fprintf(stdout, "%s\n", qUtf8Printable(added));
    return 0;
}

} // namespace corvane::Commands
