#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/directory_reader.h"
#include "ui/logic/main_window_rules.h"
#include "ui/logic/views.h"
#include "ui/win32/form.h"
#include "ui/win32/model_tooltip.h"

namespace yarrowin::ui {

/// The main window "Yarrowin v<version> for Gladiator! by +Pendrosk+" on the Windows API: the
/// run's settings, the model selection, the two file-name prompts and Create List. It holds
/// the controls and the boxes; its rules decide what every handler does.
class TForm5 final : public win32::Form, public MainView {
 public:
  /// The window for the program at `program_path`, reading the game installation through
  /// `reader` and showing runs in `progress`. No window exists before Create.
  TForm5(std::string program_path, ProgressView& progress,
         const DirectoryReader& reader = NativeDirectoryReader(), FileProbe file_exists = {});

  /// Creates the window with its controls, hidden, owned by `owner` (the application window,
  /// which the minimise box minimises).
  void Create(HWND owner);
  /// Shows the window; the first time, FormShow runs just before it appears.
  void Show();

  /// The rules behind the handlers.
  MainWindowRules& Rules() { return rules_; }
  /// The tooltip of the model lists, made by Create.
  const win32::ModelTooltip& ModelTip() const { return *model_tip_; }

  // Visible controls, in parent order.
  HWND Panel1 = nullptr;
  HWND GroupBox1 = nullptr;
  HWND Label1 = nullptr;
  HWND SpinEdit1 = nullptr;
  HWND Panel2 = nullptr;
  HWND Panel3 = nullptr;
  HWND SpeedButton1 = nullptr;
  HWND GroupBox2 = nullptr;
  HWND Label3 = nullptr;
  HWND Label4 = nullptr;
  HWND Panel7 = nullptr;
  HWND ListBox1 = nullptr;
  HWND Panel8 = nullptr;
  HWND ListBox2 = nullptr;
  HWND SpeedButton8 = nullptr;
  HWND SpeedButton3 = nullptr;
  HWND SpeedButton4 = nullptr;
  HWND SpeedButton7 = nullptr;
  HWND GroupBox4 = nullptr;
  HWND Label2 = nullptr;
  HWND Panel4 = nullptr;
  HWND Panel5 = nullptr;
  HWND SpeedButton2 = nullptr;
  HWND GroupBox5 = nullptr;
  HWND Panel9 = nullptr;
  HWND Edit2 = nullptr;
  HWND Panel6 = nullptr;
  HWND Edit1 = nullptr;
  HWND Panel10 = nullptr;
  HWND Panel11 = nullptr;
  HWND ListBox4 = nullptr;
  HWND SpeedButton6 = nullptr;
  HWND SpeedButton5 = nullptr;

  // MainView.
  void SetAvailableItems(const std::vector<std::string>& items) override;
  void SetSelectedItems(const std::vector<std::string>& items) override;
  void AppendSelectedItem(const std::string& item) override;
  void DeleteSelectedItem(int row) override;
  void SetListFileCaption(const std::string& name) override;
  void SetNamesFileCaption(const std::string& name) override;
  std::string BotCountText() const override;
  std::string DllText() const override;
  std::string SourceText() const override;
  std::vector<std::string> ProfileItems() const override;
  void ShowMessage(const std::string& text) override;
  void ShowErrorBox(const std::string& text) override;
  std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt,
                                      const std::string& default_text) override;
  bool MainEnabled() const override;
  void EnableMain(bool enabled) override;
  void RaiseMain() override;
  void CloseMain() override;
  void ProcessPendingEvents() override;
  void ShowBusy(bool busy) override;
  void Quit(int status) override;

 private:
  LRESULT Message(UINT message, WPARAM wparam, LPARAM lparam) override;
  void Queued(const MSG& message) override;
  bool KeyPressed(HWND control, WPARAM key) override;
  // Which model list `list` is, if it is one.
  std::optional<ModelList> ModelListOf(HWND list) const;
  void ScaleChanged() override;
  // Makes `handler` answer the clicks of `button`.
  void OnClick(HWND button, std::function<void()> handler);

  // Event handlers: each reads what its rule needs from the controls and hands it over; the
  // rules report whatever goes wrong.
  void FormShow();
  void SpeedButton8Click();
  void SpeedButton3Click();
  void SpeedButton4Click();
  void SpeedButton7Click();
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton6Click();
  void SpeedButton5Click();

  // The buttons' click handlers by control id, set by Create and answered by Message.
  std::map<int, std::function<void()>> clicks_;
  HWND owner_ = nullptr;
  bool shown_ = false;
  MainWindowRules rules_;
  std::unique_ptr<win32::ModelTooltip> model_tip_;
};

}  // namespace yarrowin::ui
