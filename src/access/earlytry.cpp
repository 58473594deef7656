/*
 * Turns a remaining wait into a refusal message for the operator.
 */
#include "earlytry.h"

#include "appcontext.h"
#include "messages.h"

using namespace Qt::StringLiterals;

namespace corvane {

bool refuseEarlyTry(const AppContext &context, int secondsToWait)
{
    // Zero lets the try go ahead without a message.
    if (secondsToWait == 0)
        return false;
    const QString wait = secondsToWait == 1 ? u"1 second"_s : u"%1 seconds"_s.arg(secondsToWait);
    context.messages->show(u"Too many wrong tries in a row. Please wait %1 before trying again."_s
                               .arg(wait));
    return true;
}

} // namespace corvane
