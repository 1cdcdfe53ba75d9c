#include "ui/win32/Unit6.h"

#include <commctrl.h>

#include "platform/ansi_text.h"
#include "ui/logic/layout.h"
#include "ui/logic/main_window_sink.h"
#include "ui/logic/texts.h"
#include "ui/win32/controls.h"
#include "ui/win32/window_style.h"

namespace yarrowin::ui {

namespace {
// The design width before scaling. ShowPosition scales it afresh each time, because the label's
// current width may come from an earlier counter.
const int kLabel2Width = layout::Find(layout::kProgressWindow, "Label2").width;
}  // namespace

void TForm6::Create(HWND owner) {
  CreateForm(owner, text::kProgressWindowCaption, layout::kProgressClientWidth,
             layout::kProgressClientHeight, WS_EX_TOPMOST, layout::kProgressWindow,
             layout::kProgressWindowFirstId, layout::kProgressTabOrder);
  Panel1 = ControlNamed("Panel1");
  GroupBox1 = ControlNamed("GroupBox1");
  ProgressBar1 = ControlNamed("ProgressBar1");
  Label1 = ControlNamed("Label1");
  Label2 = ControlNamed("Label2");
  SpeedButton1 = ControlNamed("SpeedButton1");
}

// Centred while still hidden on a first show, so that it does not appear elsewhere and jump.
void TForm6::ShowProgress() {
  win32::CentreOnScreen(Handle());
  ::ShowWindow(Handle(), SW_SHOWNORMAL);
  ::SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ::SetForegroundWindow(Handle());
  shown_ = true;
}

// The position is reset because the bar would otherwise keep that of the previous run.
void TForm6::SetRange(std::int32_t count) {
  ::SendMessageW(ProgressBar1, PBM_SETRANGE32, 0, BarMaximum(count));
  ::SendMessageW(ProgressBar1, PBM_SETPOS, 0, 0);
}

// The final redraw paints before returning, so progress is visible even while the caller stays
// busy.
void TForm6::ShowPosition(std::int32_t position, const std::string& counter) {
  ::SendMessageW(ProgressBar1, PBM_SETPOS, position, 0);
  ::SetWindowTextW(Label2, platform::Widen(counter).c_str());
  // The counter grows with the count, as a label sized to its text does.
  win32::FitLabelWidth(Label2, win32::Scaled(kLabel2Width, Dpi()));
  ::RedrawWindow(Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

bool TForm6::IsShown() const { return shown_; }

void TForm6::CloseProgress() {
  // Makes a repeated close harmless, whether it comes from the user or the caller.
  if (!shown_) return;
  shown_ = false;
  ::ShowWindow(Handle(), SW_HIDE);
}

void TForm6::SpeedButton1Click() { CloseProgress(); }

bool TForm6::KeyPressed(HWND control, WPARAM key) {
  // Escape cancels wherever the keyboard is, as in every progress dialog.
  if (key == VK_ESCAPE) {
    SpeedButton1Click();
    return true;
  }
  return Form::KeyPressed(control, key);
}

LRESULT TForm6::Message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wparam) == BN_CLICKED && reinterpret_cast<HWND>(lparam) == SpeedButton1) {
        SpeedButton1Click();
        return 0;
      }
      break;
    case WM_CLOSE:
      // Closing only hides the window: it lives on for the next run.
      CloseProgress();
      return 0;
    default:
      break;
  }
  return Form::Message(message, wparam, lparam);
}

}  // namespace yarrowin::ui
