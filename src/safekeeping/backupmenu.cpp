#include "backupmenu.h"

#include "appcontext.h"
#include "askedbackup.h"
#include "busywork.h"
#include "clock.h"
#include "database.h"
#include "failure.h"
#include "filedialog.h"
#include "restoreflow.h"
#include "screen.h"
#include "screenregistry.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

const QString backUpTitle = u"Back Up Database"_s;
const QString restoreTitle = u"Restore From Backup"_s;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Runs the work behind a busy window; a failure without words for the
// operator gets its reason as those words, since the message would
// otherwise not say what went wrong.
void runExplained(QWidget *parent, const QString &text, const std::function<void()> &work)
{
    try {
        runBusy(parent, text, work);
    } catch (const Failure &failure) {
        if (!failure.explanation().isEmpty())
            throw;
        throw Failure(failure.reason(), failure.kind(), failure.reason());
    }
}

} // namespace

void BackupMenu::backUp()
{
    AppContext &context = mContext;
    // A backup holds every account's password hash: a role without the
    // right is told so before choosing a file, and again when it is written.
    const TrapMessage failed{u"The database could not be backed up."_s, backUpTitle,
                             MessageStyle::Warning};
    if (!trap(*context.messages, failed, [] { AskedBackup::checkBackUp(); }))
        return;
    const QString suggested = u"corvane-backup-%1.sqlite"_s.arg(
        context.clock->now().date().toString(u"yyyy-MM-dd"_s));
    const std::optional<QString> path = context.files->saveFile(
        &mParent, backUpTitle, suggested, u"Corvane backups (*.sqlite)"_s);
    if (!path)
        return;
    // The file dialog asked about replacing any file; a document chosen by
    // mistake is worth a word of its own.
    if (replacingNeedsConsent(*path)
        && context.messages->show(u"The file %1 is not a Corvane backup. Replace it with the "
                                  "backup of the database?"_s.arg(shown(*path)),
                                  backUpTitle, MessageStyle::YesNo)
                   != Answer::Yes)
        return;
    trap(*context.messages, failed, [&] {
             const DatabaseLocation location = context.database->location();
             BackupContents contents;
             runExplained(&mParent, u"Backing up the database…"_s,
                          [&] { contents = AskedBackup::backUp(location, *path); });
             context.messages->show(u"The database was backed up to %1.\nThe backup holds %2."_s
                                        .arg(shown(contents.path), contents.summary()),
                                    backUpTitle);
         });
}

void BackupMenu::restore()
{
    AppContext &context = mContext;
    Messages &messages = *context.messages;
    const std::optional<QString> path = context.files->openFile(
        &mParent, {u"Corvane backups (*.sqlite)"_s, u"All files (*)"_s});
    if (!path)
        return;
    const DatabaseLocation location = context.database->location();
    BackupContents contents;
    if (!trap(messages, {u"This file cannot be restored; nothing was changed."_s, restoreTitle,
                         MessageStyle::Warning},
              [&] {
                  runExplained(&mParent, u"Checking the backup…"_s,
                               [&] { contents = RestoreFlow::check(*path); });
              }))
        return;
    const QString question = RestoreFlow::question(contents, location, u"\n\n"_s);
    if (messages.show(question, restoreTitle, MessageStyle::YesNo) != Answer::Yes)
        return;
    // What the operator typed and did not store yet would be lost unseen.
    if (!context.screens->mayCloseAll())
        return;

    BackupContents safety;
    const QDateTime now = context.clock->now();
    if (!trap(messages, {u"The backup could not be restored; the data is as it was."_s,
                         restoreTitle, MessageStyle::Warning},
              [&] {
                  runExplained(&mParent, u"Restoring the backup…"_s,
                               [&] { safety = RestoreFlow::replace(location, *path, now); });
              }))
        return;
    untrapped(messages, [&] { context.screens->showReplacedData(); });
    messages.show(RestoreFlow::outcome(contents, safety, u"\n"_s), restoreTitle);
}

} // namespace corvane
