#pragma once

namespace corvane {

struct MainControls;

// "Back Up Database…" and "Restore From Backup…" of the main menu. Both run
// on a thread of their own behind a busy window; a restore is refused for
// anything but a sound Corvane backup, asks first, backs the current data
// up, replaces it in one transaction and has every open screen read it.
class BackupMenu
{
public:
    explicit BackupMenu(MainControls &controls) : mControls(controls) {}

    void backUp();
    void restore();

private:
    MainControls &mControls;
};

} // namespace corvane
