#pragma once

#include "bothengines.h"
#include "busycursor.h"
#include "database.h"
#include "schema.h"
#include "manualclock.h"
#include "pdfprinter.h"
#include "scriptedfiledialog.h"
#include "screen.h"
#include "screenregistry.h"
#include "scriptedmessages.h"
#include "testdatabases.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace corvane::testing {

// The whole application as the executable assembles it, on a fresh database,
// with a scripted message box and a clock that the test sets.
struct AppFixture
{
    explicit AppFixture(const QString &backend = currentTestBackend());
    ~AppFixture();

    Screen *show(const QString &screen);
    Screen *loaded(const QString &screen) const { return screens->loaded(screen); }
    // The diagnostic log's lines so far; it is written in the fixture's own
    // folder while the fixture lives.
    QStringList logLines() const;
    // Clicks a button that saves a PDF file, answering its file dialog with
    // BUTTON.pdf in this folder (replaced if there); the file's path.
    QString savedPdf(const QObject *screen, const QString &button, const QString &folder);

    // As the executable shows it, while the data layer reads a large table.
    BusyCursor busyCursor;
    TestDatabases databases;
    std::unique_ptr<Database> database;
    ScriptedMessages messages;
    ManualClock clock;
    PdfPrinter printer;
    ScriptedFileDialog files;
    AppContext context;
    std::unique_ptr<ScreenRegistry> screens;

private:
    QString mLogFolderBefore;
};

using Fields = QList<std::pair<QString, QString>>;

// Adds rows straight to a table, as if stored by the program earlier.
void addRows(const Database &database, const TableSchema &table, const QList<Fields> &rows);

// Every stored row of a table as it reads now, in the order added, each with
// its fields joined by '|'.
QStringList storedRows(const Database &database, const TableSchema &table);

// The stored row of the employee with this id, as the table holds it now
// (empty when there is none), and one field of it.
QStringList storedRow(const Database &database, const QString &id);
// An employee's statutory details, stored after the other fields, as a
// record entered without them holds them: all empty.
inline QStringList noStatutoryDetails()
{
    return QStringList(13);
}
QString stored(const Database &database, const QString &id, const QString &field);

// Finds a control by its name; a missing one fails the test with its name.
template<typename T>
T *control(const QObject *screen, const QString &name)
{
    T *found = screen ? screen->findChild<T *>(name) : nullptr;
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// As the operator does it: a click on a button, typing into a box (after
// emptying it), a menu entry.
void click(const QObject *screen, const QString &button);
void typeInto(const QObject *screen, const QString &box, const QString &text);
void choose(const QObject *screen, const QString &menuEntry);
QString textOf(const QObject *screen, const QString &box);
// The texts a grid shows in one column, top to bottom.
QStringList gridColumn(const QObject *screen, const QString &grid, int column);

} // namespace corvane::testing
