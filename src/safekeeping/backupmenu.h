#pragma once

class QWidget;

namespace corvane {

struct AppContext;

// "Back Up Database…" and "Restore From Backup…" of the main menu. Both run
// on a thread of their own behind a busy window; a restore is refused for
// anything but a sound Corvane backup, asks first, backs the current data
// up, replaces it in one transaction and has every open screen read it.
class BackupMenu
{
public:
    BackupMenu(QWidget &parent, AppContext &context) : mParent(parent), mContext(context) {}

    void backUp();
    void restore();

private:
    QWidget &mParent;
    AppContext &mContext;
};

} // namespace corvane
