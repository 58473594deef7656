#include "derivedfields.h"

#include "designations.h"
#include "failure.h"
#include "lockablecombobox.h"
#include "maincontrols.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace corvane {

void DerivedFields::wire()
{
    QWidget *screen = mControls.screen;
    QObject::connect(screen->findChild<QPushButton *>(u"btnagecalculate"_s), &QPushButton::clicked,
                     screen, [this] { calculateAge(); });
    QObject::connect(screen->findChild<QPushButton *>(u"btnpbcalculate"_s), &QPushButton::clicked,
                     screen, [this] { lookUpPayBand(); });

    // An option writes its caption into its box when it becomes the chosen
    // one, however it is chosen: mouse, keyboard or a screen reader's toggle.
    auto wireOptions = [screen](const QStringList &options, QLineEdit *box) {
        for (const QString &name : options) {
            auto *option = screen->findChild<QRadioButton *>(name);
            QObject::connect(option, &QRadioButton::toggled, box, [option, box](bool chosen) {
                if (chosen)
                    box->setText(option->text());
            });
        }
    };
    wireOptions({u"genderopt1"_s, u"genderopt2"_s, u"genderopt3"_s}, mControls.txtgender);
    wireOptions({u"castopt1"_s, u"castopt2"_s, u"castopt3"_s}, mControls.txtcastmain);
}

void DerivedFields::calculateAge()
{
    mControls.txtage->setText(
        QString::number(ageInYears(mControls.dobpiker->date(), mControls.dojpiker->date())));
}

void DerivedFields::lookUpPayBand()
{
    // Any designation the database holds, an inactive one too: an employee
    // who has it keeps its pay band and grade pay.
    // A designation list that cannot be read leaves both as they were.
    const QString title = mControls.designation->currentText();
    QList<Designation> designations;
    try {
        designations = storedDesignations(mDatabase);
    } catch (const Failure &) {
        return;
    }
    if (const auto designation = findDesignation(designations, title)) {
        mControls.txtpb->setText(designation->payBand);
        mControls.txtgp->setText(designation->gradePay);
    }
}

} // namespace corvane
