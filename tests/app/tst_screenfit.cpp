// Every window opens inside the available area of the screens an office
// has, at their usual scales, with every control inside the window or in a
// part of it that scrolls, and so does a message box raised over it. Each screen is a process of its own, since Qt
// reads the screen and its scale once at start.

#include "appfixture.h"
#include "messages.h"
#include "screennames.h"
#include "useraccounts.h"

#include <QApplication>
#include <QHeaderView>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

namespace {

const char16_t *const windows[] = {
    ScreenName::launch,  ScreenName::login,      ScreenName::credentialSetup,
    ScreenName::main,    ScreenName::changeCredentials, ScreenName::salary,
    ScreenName::attendance, ScreenName::help,    ScreenName::about,
    ScreenName::payslip, ScreenName::report,     ScreenName::history,
    ScreenName::attendanceSheet, ScreenName::payments, ScreenName::payRun,
    ScreenName::payRules, ScreenName::arrears, ScreenName::importCsv, ScreenName::users,
    ScreenName::newPassword, ScreenName::statutoryReturns, ScreenName::yearEnd,
    ScreenName::statutoryDetails, ScreenName::bankTransfer,
};

bool scrollsInto(const QWidget *control, const QWidget *window)
{
    for (const QWidget *up = control->parentWidget(); up && up != window; up = up->parentWidget())
        if (qobject_cast<const QScrollArea *>(up))
            return true;
    return false;
}

// What lies outside: the window's frame outside the area, or a named control
// outside the window that no scroll bar reaches.
QStringList outside(QWidget *window, const QRect &area)
{
    QStringList found;
    if (!area.contains(window->frameGeometry()))
        found << u"%1 at %2,%3 %4x%5"_s.arg(window->objectName())
                     .arg(window->frameGeometry().x()).arg(window->frameGeometry().y())
                     .arg(window->frameGeometry().width()).arg(window->frameGeometry().height());
    // A window system keeps a window at least as large as its content's
    // least size, past the screen's edge if need be (a label's text unwrapped).
    const QSize least = window->minimumSizeHint();
    if (least.width() > area.width() || least.height() > area.height())
        found << u"%1 needs at least %2x%3"_s.arg(window->objectName()).arg(least.width()).arg(least.height());
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (control->objectName().isEmpty() || !control->isVisibleTo(window) || scrollsInto(control, window))
            continue;
        const QRect placed(control->mapTo(window, QPoint(0, 0)), control->size());
        if (!window->rect().contains(placed))
            found << window->objectName() + u'/' + control->objectName();
    }
    return found;
}

// The office's buttons that the main screen's bar keeps behind its "»".
QStringList hiddenOfficeButtons(QWidget *window)
{
    QStringList found;
    if (const auto *bar = window->findChild<QToolBar *>(u"officebar"_s))
        for (const QToolButton *button : bar->findChildren<QToolButton *>())
            if (button->objectName().startsWith(u"bar"_s) && !button->isVisibleTo(window))
                found << window->objectName() + u'/' + button->objectName();
    return found;
}

// Column captions cut short at the widths a table opens with.
QStringList cutCaptions(QWidget *window)
{
    QStringList found;
    for (const QHeaderView *header : window->findChildren<QHeaderView *>()) {
        if (header->orientation() != Qt::Horizontal || !header->isVisibleTo(window)
            || !header->model())
            continue;
        for (int section = 0; section < header->count(); ++section) {
            const bool last = section == header->count() - 1 && header->stretchLastSection();
            if (header->isSectionHidden(section) || last)
                continue;
            if (header->sectionSize(section) < header->sectionSizeHint(section))
                found << u"%1 column \"%2\""_s.arg(window->objectName(),
                                                   header->model()->headerData(section, Qt::Horizontal).toString());
        }
    }
    return found;
}

// Cells whose text is wider than their column, where each is shown whole
// (the final salaries of the payments, the users' roles).
QStringList cutCells(QWidget *window)
{
    static const QHash<QString, QString> wholeColumns{
        {u"paymentstable"_s, u"Final Salary"_s}, {u"userstable"_s, u"Role"_s}};
    QStringList found;
    for (const QTableView *table : window->findChildren<QTableView *>()) {
        const QString caption = wholeColumns.value(table->objectName());
        if (caption.isEmpty() || !table->model())
            continue;
        const QAbstractItemModel *model = table->model();
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->headerData(column, Qt::Horizontal).toString() != caption)
                continue;
            for (int row = 0; row < model->rowCount(); ++row) {
                const QString text = model->index(row, column).data().toString();
                if (table->fontMetrics().horizontalAdvance(text) + 6 > table->columnWidth(column))
                    found << u"%1 cell \"%2\""_s.arg(table->objectName(), text);
            }
        }
    }
    return found;
}

// A real message box raised over the window, with the longest kind of text
// the program shows: sentences and a path that no line break can split.
QStringList messageOutside(const QRect &area)
{
    QStringList found;
    QTimer::singleShot(0, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box) {
            found << u"no message box"_s;
            return;
        }
        if (!area.contains(box->frameGeometry()))
            found << u"message box at %1,%2 %3x%4"_s.arg(box->frameGeometry().x())
                         .arg(box->frameGeometry().y()).arg(box->frameGeometry().width())
                         .arg(box->frameGeometry().height());
        box->close();
    });
    const QString path = u"/home/office/Documents/Corvane/backups/"_s + QString(u'x').repeated(150)
                         + u"/corvane-backup-2027-03-31.sqlite"_s;
    DialogMessages().show(u"The file %1 is not a Corvane backup. Restoring it would replace every "
                          "employee, attendance and payment now stored with the rows it holds, and "
                          "the change history would record the restore. Do you want to go on?"_s
                              .arg(path),
                          {}, MessageStyle::YesNoCancel);
    return found;
}

// The child: opens every window on the screen it was started with.
int openEveryWindow()
{
    AppFixture app(u"sqlite"_s);
    // The pay run's totals line at its longest: a fortune to pay, another paid
    // already, and someone who cannot be paid.
    addRows(*app.database, Schema::employees(),
            {{{u"id"_s, u"1"_s}, {u"Full Name"_s, u"Asha Rao"_s}, {u"Designation"_s, u"Clerk"_s}},
             {{u"id"_s, u"2"_s}, {u"Full Name"_s, u"Gopal Varma"_s}, {u"Designation"_s, u"Clerk"_s},
              {u"Salary (Basic Pay)"_s, u"99999999999.99"_s}, {u"Grade Pay"_s, u"99999999999.99"_s}},
             {{u"id"_s, u"3"_s}, {u"Full Name"_s, u"Kiran Das"_s}, {u"Designation"_s, u"Clerk"_s},
              {u"Salary (Basic Pay)"_s, u"unknown"_s}}});
    addRows(*app.database, Schema::payments(),
            {{{u"eid"_s, u"1"_s}, {u"ename"_s, u"Asha Rao"_s}, {u"pay month"_s, u"2027-03"_s},
              {u"final salary"_s, u"24000.00"_s}},
             {{u"eid"_s, u"1"_s}, {u"ename"_s, u"Asha Rao"_s},
              {u"pay month"_s, app.clock.now().toString(u"yyyy-MM"_s)},
              {u"final salary"_s, u"99999999999.99"_s}}});
    for (const auto &[userId, role] : {std::pair{u"asha.rao"_s, Role::Administrator},
                                       std::pair{u"kiran"_s, Role::Records}})
        UserAccounts::add(*app.database, userId, u"Temporary-1"_s, role, app.clock.now());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QStringList problems;
    for (const char16_t *name : windows) {
        QWidget *window = nullptr;
        try {
            window = app.show(QString::fromUtf16(name));
        } catch (const Failure &failure) {
            problems << QString::fromUtf16(name) + u": "_s + failure.reason();
            continue;
        }
        QCoreApplication::processEvents();
        problems << outside(window, area) << cutCaptions(window) << hiddenOfficeButtons(window)
                 << cutCells(window);
        for (const QString &problem : messageOutside(area))
            problems << QString::fromUtf16(name) + u": "_s + problem;
        window->hide();
    }
    QTextStream(stdout) << problems.join(u'\n') << Qt::endl;
    return problems.isEmpty() ? 0 : 1;
}

} // namespace

class TestScreenFit : public QObject
{
    Q_OBJECT

private slots:
    void everyWindowFitsTheScreen_data();
    void everyWindowFitsTheScreen();
};

void TestScreenFit::everyWindowFitsTheScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("scale");
    QTest::newRow("1024x768") << QSize(1024, 768) << u"1"_s;
    QTest::newRow("1280x720") << QSize(1280, 720) << u"1"_s;
    QTest::newRow("1366x768 at 125%") << QSize(1366, 768) << u"1.25"_s;
    QTest::newRow("1366x768 at 150%") << QSize(1366, 768) << u"1.5"_s;
    QTest::newRow("1920x1080 at 125%") << QSize(1920, 1080) << u"1.25"_s;
    QTest::newRow("1920x1080 at 150%") << QSize(1920, 1080) << u"1.5"_s;
}

void TestScreenFit::everyWindowFitsTheScreen()
{
    QFETCH(QSize, screen);
    QFETCH(QString, scale);
    QTemporaryDir folder;
    const QString config = folder.filePath(u"screen.json"_s);
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(u"{\"screens\": [{\"name\": \"office\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
               "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}"_s
                   .arg(screen.width()).arg(screen.height()).toUtf8());
    file.close();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen:configfile="_s + config);
    environment.insert(u"QT_SCALE_FACTOR"_s, scale);
    environment.insert(u"CORVANE_SCREENFIT_CHILD"_s, u"1"_s);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(120000));
    const QString problems = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    QVERIFY2(child.exitCode() == 0 && problems.isEmpty(), qPrintable(problems));
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("CORVANE_SCREENFIT_CHILD"))
        return openEveryWindow();
    TestScreenFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenfit.moc"
