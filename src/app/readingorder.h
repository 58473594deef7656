#pragma once

class QLayout;

namespace corvane {

// Tab goes through the layout's widgets in reading order: row by row, left
// to right, a nested layout's widgets where it stands.
void followInTabOrder(QLayout *layout);

} // namespace corvane
