/*
 * Gives screens one way to run handler steps: trap and untrapped catch any std::exception, log it
 * under a place string and show it through Messages. trap shows the handler's own message and
 * moves the focus; untrapped shows the exception's text. The free helpers build named buttons,
 * labels and read-only picking tables. Screen binds Escape to leave and records whether it needs a
 * session and which right, which its trap checks before every handler's steps. Through
 * mContext.screens it swaps screens and unloads itself on close, asking every loaded screen first
 * when its window is the last one shown.
 */
#include "screen.h"

#include "rowstore.h"
#include "failure.h"
#include "rightscontrols.h"
#include "screenregistry.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

using DiagnosticLog::Reason;

// Where a failure met outside a screen's own handler happened, for the log:
// "window/control" of the control the message sends the focus to, else the
// window the operator works in.
QString placeOf(const QWidget *focus)
{
    // A window named w and a control named c give "w/c".
    if (focus)
        return focus->window()->objectName() + u'/' + focus->objectName();
    const QWidget *window = QApplication::activeWindow();
    // With no active window the place is "-".
    return window ? window->objectName() : u"-"_s;
}

bool trapLogged(Messages &messages, const TrapMessage &failure,
                const std::function<void()> &steps, const QString &where, Reason reason)
{
    try {
        steps();
        return true;
    } catch (const std::exception &error) {
        // reason is Withheld for screens that called withholdReasonsFromTheLog, and Kept
        // otherwise.
        DiagnosticLog::writeFailure(where, failure.text, error, reason);
        // A cause the operator can act on goes under the handler's message.
        const auto *known = dynamic_cast<const Failure *>(&error);
        const QString text = known && !known->explanation().isEmpty()
                                 ? failure.text + u'\n' + known->explanation()
                                 : failure.text;
        messages.show(text, failure.title, failure.style);
        // then runs after the message and before the focus moves; each is skipped when unset.
        if (failure.then)
            failure.then();
        if (failure.focus)
            failure.focus->setFocus();
        return false;
    }
}

void untrappedLogged(Messages &messages, const std::function<void()> &steps, const QString &where,
                     Reason reason)
{
    try {
        steps();
    } catch (const std::exception &failure) {
        DiagnosticLog::writeFailure(where, u"shown with its reason"_s, failure, reason);
        // No title is given, and the text is the exception's what() read as UTF-8.
        messages.show(QString::fromUtf8(failure.what()), {}, MessageStyle::Warning);
    }
}

} // namespace

bool trap(Messages &messages, const TrapMessage &failure, const std::function<void()> &steps)
{
    return trapLogged(messages, failure, steps, placeOf(failure.focus), Reason::Kept);
}

void untrapped(Messages &messages, const std::function<void()> &steps)
{
    untrappedLogged(messages, steps, placeOf(nullptr), Reason::Kept);
}

void giveStandardKey(QAbstractButton *button, QKeySequence::StandardKey key)
{
    const QKeySequence keys(key);
    button->setShortcut(keys);
    // The tooltip drops the '&' from the caption and names the key in the platform's notation,
    // such as "Save (Ctrl+S)" for a caption "&Save" where Ctrl+S is the native Save key.
    button->setToolTip(u"%1 (%2)"_s.arg(button->text().remove(u'&'),
                                         keys.toString(QKeySequence::NativeText)));
}

QPushButton *namedButton(QWidget *parent, const QString &name, const QString &caption,
                         const QString &accessibleName)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // A given accessible name wins; otherwise a copy of the caption without '&' is used, and the
    // button's text keeps its marker.
    button->setAccessibleName(accessibleName.isEmpty() ? QString(caption).remove(u'&')
                                                       : accessibleName);
    return button;
}

QLabel *namedLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QTableView *pickingTable(QWidget *parent, QAbstractItemModel *model, const QString &name,
                         const QString &accessibleName)
{
    auto *table = new QTableView(parent);
    table->setObjectName(name);
    table->setAccessibleName(accessibleName);
    table->setModel(model);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table rather than moving between its cells.
    table->setTabKeyNavigation(false);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    // The header sizes its sections to their contents when the model is
    // reset, not when lines are added or changed: a line added to a list
    // would be cut to the widths of those before it.
    auto fit = [table] { table->resizeColumnsToContents(); };
    // rowsInserted and dataChanged each refit every column.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, table, fit);
    QObject::connect(model, &QAbstractItemModel::dataChanged, table, fit);
    return table;
}

Screen::Screen(AppContext &context, const QString &name, const QString &title)
    : mContext(context), mName(name)
{
    setObjectName(name);
    setWindowTitle(title);
    auto *escape = new QAction(this);
    escape->setObjectName(u"leavewindow"_s);
    // Added to the window itself, so Escape works from any focused child, and it calls the virtual
    // leave, which a screen may redirect.
    escape->setShortcut(Qt::Key_Escape);
    connect(escape, &QAction::triggered, this, [this] { leave(); });
    addAction(escape);
}

bool Screen::trap(const TrapMessage &failure, const std::function<void()> &steps)
{
    return trapLogged(
        *mContext.messages, failure,
        [&] {
            // The session is checked inside the try, so a refusal is logged and shown like any
            // failing step, and the handler's steps never run.
            requireAdmitted();
            steps();
        },
        handlerPlace(), mLoggedReasons);
}

void Screen::showOnlyInSession(std::optional<Right> right)
{
    mNeedsSession = true;
    mRight = right;
}

bool Screen::admitted() const
{
    return !mNeedsSession || Session::admits(mRight);
}

void Screen::requireAdmitted() const
{
    // A screen not marked by showOnlyInSession never throws here.
    if (mNeedsSession)
        Session::require(mRight);
}

void Screen::untrapped(const std::function<void()> &steps)
{
    untrappedLogged(*mContext.messages, steps, handlerPlace(), mLoggedReasons);
}

// "screen/control" when a control's signal runs the handler.
QString Screen::handlerPlace() const
{
    // sender is null when the handler was called directly, and the place is then the screen's name
    // alone.
    const QObject *control = sender();
    return control && !control->objectName().isEmpty() ? mName + u'/' + control->objectName()
                                                        : mName;
}

QAction *Screen::addMenuEntry(const QString &name, const QString &caption,
                              const QList<QKeySequence> &keys)
{
    QAction *entry = menuBar()->addAction(caption);
    entry->setObjectName(name);
    entry->setShortcuts(keys);
    return entry;
}

void Screen::showReplacedData()
{
    // Each store's position is read before refresh loses it. Afterwards a new row is started
    // again, before-first is restored, and a store that was on its last row moves to the new last
    // row if any rows remain; any other position stays as refresh left it.
    for (RowStore *control : findChildren<RowStore *>()) {
        const bool newRow = control->isNewRow();
        const bool beforeFirst = !control->hasCurrentRow() && control->bof();
        const bool onLast = control->hasCurrentRow() && !newRow
                            && control->currentIndex() == control->recordCount() - 1;
        control->refresh();
        if (newRow)
            control->addNew();
        else if (beforeFirst)
            control->moveBeforeFirst();
        else if (onLast && control->recordCount() > 0)
            control->moveLast();
    }
}

void Screen::replaceWith(const QString &screen)
{
    // Hiding first lets hide pass the keys to the last shown screen; show then raises and
    // activates the new one.
    mContext.screens->hide(mName);
    mContext.screens->show(screen);
}

// Closing the last window the operator can see ends the program, as "Exit"
// does: a process without a window would keep the database open for nobody.
void Screen::closeEvent(QCloseEvent *event)
{
    ScreenRegistry &screens = *mContext.screens;
    // True only when this is the single visible loaded screen; then every loaded screen's mayClose
    // is asked, not just this one's.
    const bool lastVisible = screens.visibleNames() == QStringList{mName};
    if (!(lastVisible ? screens.mayCloseAll() : mayClose())) {
        event->ignore();
        return;
    }
    event->accept();
    // unload deletes the screen later, then checks from the event loop whether anything is still
    // shown.
    screens.unload(mName);
}

} // namespace corvane
