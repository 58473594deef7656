/*
 * Assembles the application for a test and offers helpers that drive it as an operator would. The
 * constructor opens a fresh database for the pass's engine, clears any login session, wires the
 * scripted messages, clock, printer and file dialog into the context, builds the screen registry
 * and sends the diagnostic log into the database's folder. The destructor closes the screens first
 * and points the log back where it was. The free helpers reach controls by object name and read
 * stored rows through DataControl.
 */
#include "appfixture.h"

#include "datacontrol.h"
#include "diagnosticlog.h"
#include "rights.h"
#include "startup.h"

#include <QFile>
#include <QFileInfo>
#include <QTableView>

namespace corvane::testing {

// databases is declared before database in the struct, so it is built first; this initialiser
// depends on that order.
AppFixture::AppFixture(const QString &backend)
    : database(databases.openFresh(backend))
{
    // Each test starts with nobody logged in, and nothing restricted until
    // it logs in.
    Rights::clearSession();
    // The registry is made from the context, and only afterwards does the context receive the
    // registry's pointer, which stays null until then.
    context = AppContext{database.get(), &messages, &clock, nullptr, &printer, &files};
    screens = std::make_unique<ScreenRegistry>(context);
    context.screens = screens.get();
    registerScreens(*screens);
    // The earlier log folder is remembered only when a log file was set.
    if (const QString before = DiagnosticLog::file(); !before.isEmpty())
        mLogFolderBefore = QFileInfo(before).path();
    DiagnosticLog::writeInto(QFileInfo(databases.sqlitePath()).path());
}

AppFixture::~AppFixture()
{
    // The screens go before the database and the scripted services they were given are destroyed.
    screens.reset();
    Rights::clearSession();
    DiagnosticLog::writeInto(mLogFolderBefore);
}

QStringList AppFixture::logLines() const
{
    QFile log(DiagnosticLog::file());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

Screen *AppFixture::show(const QString &screen)
{
    return screens->show(screen);
}

void addRows(const Database &database, const TableSchema &table, const QList<Fields> &rows)
{
    DataControl control(database, table);
    for (const Fields &fields : rows) {
        control.addNew();
        for (const auto &[field, value] : fields)
            control.setValue(field, value);
        control.update();
    }
}

QStringList storedRows(const Database &database, const TableSchema &table)
{
    DataControl rows(database, table);
    QStringList result;
    for (int row = 0; row < rows.recordCount(); ++row) {
        QStringList values;
        for (int field = 0; field < table.fields.size(); ++field)
            values << rows.storedText(row, field);
        result << values.join(u'|');
    }
    return result;
}

QStringList storedRow(const Database &database, const QString &id)
{
    DataControl table(database, Schema::employees());
    // Gives an empty list when no employee has this id; stored then yields an empty string, as
    // QList::value does out of range.
    table.find(QStringLiteral("id=") + id);
    QStringList values;
    if (table.hasCurrentRow())
        for (const QString &field : Schema::employees().fields)
            values << table.value(field);
    return values;
}

QString stored(const Database &database, const QString &id, const QString &field)
{
    return storedRow(database, id).value(Schema::employees().fieldIndex(field));
}

QStringList gridColumn(const QObject *screen, const QString &grid, int column)
{
    const QAbstractItemModel *rows = control<QTableView>(screen, grid)->model();
    QStringList values;
    for (int row = 0; row < rows->rowCount(); ++row)
        values << rows->index(row, column).data().toString();
    return values;
}

QString AppFixture::savedPdf(const QObject *screen, const QString &button, const QString &folder)
{
    const QString path = folder + u'/' + button + QStringLiteral(".pdf");
    // Any file of that name is removed first, so a file found afterwards was written by this
    // click.
    QFile::remove(path);
    files.answers.enqueue(path);
    click(screen, button);
    return path;
}

void click(const QObject *screen, const QString &button)
{
    auto *target = control<QAbstractButton>(screen, button);
    if (!target->isVisible())
        qFatal("button %s is not visible", qPrintable(button));
    QTest::mouseClick(target, Qt::LeftButton);
}

void typeInto(const QObject *screen, const QString &box, const QString &text)
{
    auto *target = control<QLineEdit>(screen, box);
    target->setFocus();
    target->selectAll();
    QTest::keyClick(target, Qt::Key_Delete);
    QTest::keyClicks(target, text);
}

void choose(const QObject *screen, const QString &menuEntry)
{
    control<QAction>(screen, menuEntry)->trigger();
}

QString textOf(const QObject *screen, const QString &box)
{
    return control<QLineEdit>(screen, box)->text();
}

} // namespace corvane::testing
