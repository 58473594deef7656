#pragma once

namespace corvane {

class Clock;
class Database;
class FileDialog;
class Messages;
class Printer;
class ScreenRegistry;

// What every screen is given at start-up: the one database and the parts of
// the platform that tests replace.
struct AppContext
{
    Database *database = nullptr;
    Messages *messages = nullptr;
    const Clock *clock = nullptr;
    ScreenRegistry *screens = nullptr;
    Printer *printer = nullptr;
    FileDialog *files = nullptr;
};

} // namespace corvane
