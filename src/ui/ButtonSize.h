#pragma once

#include <QSize>

namespace korvane {

// The window's push buttons: 76 pixels wide, one more than the window's first
// design gave them. At 125 % -- Windows' usual scale on a laptop -- Qt rounds a
// 75-wide button to the screen's pixels so that, at every other position, its
// right edge is not drawn; 76 is a whole number of the screen's pixels at
// 125, 150 and 175 %.
inline constexpr QSize kButtonSize{76, 25};

} // namespace korvane
