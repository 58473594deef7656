// Every control an operator uses can be told apart by a screen reader: it
// carries an accessible name, and no two controls of a screen share one.

#include "appfixture.h"
#include "credentials.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace corvane::testing;

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void everyControlHasItsOwnName_data();
    void everyControlHasItsOwnName();
};

void TestAccessibility::everyControlHasItsOwnName_data()
{
    QTest::addColumn<QString>("screen");
    for (const char *screen : {"launchscreen", "loginscreen", "credentialsetup", "chnageuidnpass",
                               "mainscreen", "salarycalculation", "Printslip", "markattendance1",
                               "history", "attendancesheet", "paymenthistory", "payrun",
                               "payrules", "arrears", "importcsv", "users",
                               "newpassword", "statutorydetails"})
        QTest::newRow(screen) << QString::fromLatin1(screen);
}

void TestAccessibility::everyControlHasItsOwnName()
{
    QFETCH(QString, screen);
    AppFixture app;
    addCredentials(*app.database, u"office"_s, u"Secret1"_s);
    addRows(*app.database, Schema::payments(), {{{u"ename"_s, u"Asha"_s}}});
    Screen *shown = app.show(screen);

    QStringList names;
    for (QWidget *control : shown->findChildren<QWidget *>()) {
        const bool operated = qobject_cast<QLineEdit *>(control) || qobject_cast<QAbstractButton *>(control)
                              || qobject_cast<QComboBox *>(control) || qobject_cast<QAbstractSpinBox *>(control)
                              || qobject_cast<QPlainTextEdit *>(control);
        // The parts Qt builds inside its own controls (a date box's line
        // edit, the menu bar's overflow button) speak for their control; the
        // box typed into in a combo box is reached on its own, and needs a name.
        const bool comboText = qobject_cast<QLineEdit *>(control)
                               && qobject_cast<QComboBox *>(control->parentWidget());
        if (comboText) {
            QVERIFY2(!control->accessibleName().isEmpty(),
                     qPrintable(control->parentWidget()->objectName()));
            continue;
        }
        if (!operated || control->objectName().isEmpty() || control->objectName().startsWith(u"qt_"_s))
            continue;
        auto *button = qobject_cast<QAbstractButton *>(control);
        const QString name = control->accessibleName().isEmpty() && button ? button->text()
                                                                          : control->accessibleName();
        QVERIFY2(!name.isEmpty(), qPrintable(control->objectName()));
        names << name;
    }
    for (const QString &name : std::as_const(names))
        QVERIFY2(names.count(name) == 1, qPrintable(screen + u": "_s + name));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
