// Top-level windows kept within the screens' work areas (a screen less its panels and docks), and
// dialogs framed as what they are.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace plat::qt {

// The screens' work areas, the primary screen's first.
std::vector<QRect> WorkAreas();

// The rectangle grown to the minimum size and brought onto the work area it overlaps most (the
// first area when it overlaps none); never larger than that area unless the minimum is.
QRect BringOntoScreen(QRect rect, const std::vector<QRect>& workAreas, QSize minimum = {});

// The window's frame as the window manager draws it, once known; before the first show an
// allowance of a title bar above and a thin border around (none where no frames are drawn).
QMargins FrameAllowance(const QWidget& window);

// Each time the window is shown (wherever Qt or the window manager put it, a dialog centred on its
// owner too), its frame is made to fit the work area: no larger than the area, and inside it.
void KeepWithinWorkArea(QWidget& window);

// The width a window needs for its whole title to show in its title bar: the title in a bold font
// a third larger than the application's (as window managers commonly draw titles), and room for
// the window's icon and buttons.
int TitleWidth(const QWidget& window);

// A dialog that cannot be resized, called once its widgets and title are in place: its size fixed
// to what its layout asks for (and wide enough for its title), and a frame with a title and a
// close button but no minimise or maximise button.
void MakeFixedDialog(QWidget& dialog);

} // namespace plat::qt
