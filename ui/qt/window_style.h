#pragma once

#include <QFont>

class QFrame;
class QGroupBox;
class QLabel;
class QWidget;

namespace yarrowin::ui {

/// Draws every window and box with the program's own style, Fusion, whatever style the desktop,
/// `-style` or QT_STYLE_OVERRIDE chose, so that the spin edit's buttons, the plates' bevels and
/// the lists' colours are the design's; the palette stays the desktop's where it gives one.
/// Call it once the application object exists, before the windows are made.
void UseWindowStyle();

/// The window font of every window and box: Liberation Sans (drawn like Arial, to the same
/// widths), 11 pixels high, regular, from the copy built into the program.
QFont WindowFont();
/// The window font in bold, for group box captions and the arrow buttons.
QFont BoldWindowFont();

/// How a panel's edge is drawn.
enum class Bevel {
  kLowered,                  ///< one lowered bevel
  kLoweredOuterRaisedInner,  ///< an outer lowered and an inner raised bevel (an etched edge)
};

/// Draws `frame`'s edge as `bevel`.
void SetBevel(QFrame& frame, Bevel bevel);

/// Draws `box` as the design's group box: an etched frame whose top line runs half the
/// caption's height below the box's top, cut by the caption at x 8, on the window colour.
void DrawAsEtchedGroupBox(QGroupBox& box);

/// Widens `label` to its text where the text needs more than the label's width, as a label
/// sized to its text is; the position and height stay.
void FitLabelWidth(QLabel& label);

/// Moves the top-level `window` so that its frame is centred on its screen's work area.
void CentreOnScreen(QWidget& window);

}  // namespace yarrowin::ui
