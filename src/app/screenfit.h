#pragma once

class QMainWindow;

namespace corvane {

// Keeps a window within its screen's available area, whatever the screen's
// size and scale: a window whose content needs more room than the area has
// gets scroll bars rather than running off the screen, it is never larger
// than the area, and it opens inside it.
void fitOnScreen(QMainWindow &window);

} // namespace corvane
