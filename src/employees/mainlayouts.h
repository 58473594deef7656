#pragma once

#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace corvane {

// One control's state in a layout of the main screen; an empty value leaves
// that part of the state as it was.
struct ControlState
{
    QString control;
    std::optional<bool> shown;
    std::optional<bool> enabled = std::nullopt;
    std::optional<bool> locked = std::nullopt;
};

using Layout = QList<ControlState>;

// The layouts of the main screen's menu entries, as tables.
namespace MainLayouts {
const Layout &start();
const Layout &registration();
const Layout &update();
const Layout &search();
const Layout &deleteAnsweredYes();
const Layout &deleteAnsweredNo();
} // namespace MainLayouts

// Sets every control of the layout on the screen; a missing control throws.
void applyLayout(QWidget *screen, const Layout &layout);

} // namespace corvane
