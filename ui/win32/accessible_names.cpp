#include "ui/win32/accessible_names.h"

#include <initguid.h>
// initguid.h first: the annotation service's ids are defined here, not linked in.
#include <oleacc.h>

#include <string>

#include "platform/ansi_text.h"
#include "ui/logic/accessible_name.h"
#include "ui/win32/spin_edit.h"

namespace yarrowin::ui::win32 {

namespace {

// The annotation service, or null where the system has none. COM is started for the
// thread first; a thread that already runs it keeps its own model.
IAccPropServices* AnnotationService() {
  const HRESULT started = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(started) && started != RPC_E_CHANGED_MODE) return nullptr;
  IAccPropServices* service = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IAccPropServices, reinterpret_cast<void**>(&service)))) {
    return nullptr;
  }
  return service;
}

// The window the name belongs to: a spin edit's edit box, which takes the keyboard.
HWND Named(const layout::Control& control, HWND window) {
  return control.kind == layout::Kind::kSpinEdit ? SpinEditBox(window) : window;
}

}  // namespace

std::vector<std::pair<HWND, std::wstring>> NamesToAnnotate(std::span<const layout::Control> table,
                                                           const std::vector<HWND>& windows) {
  std::vector<std::pair<HWND, std::wstring>> names;
  for (std::size_t i = 0; i < table.size() && i < windows.size(); ++i) {
    const layout::Control& control = table[i];
    if (windows[i] == nullptr) continue;
    const std::string name = AccessibleName(table, control);
    // A caption the system reads as it is needs nothing; a plate's text changes with it.
    if (name.empty() || name == WithoutAccelerator(control.text)) continue;
    names.emplace_back(Named(control, windows[i]), platform::Widen(name));
  }
  return names;
}

void NameForAssistiveTechnology(std::span<const layout::Control> table,
                                const std::vector<HWND>& windows) {
  IAccPropServices* service = AnnotationService();
  if (service == nullptr) return;
  for (const auto& [window, name] : NamesToAnnotate(table, windows)) {
    service->SetHwndPropStr(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME,
                            name.c_str());
  }
  service->Release();
}

void ClearAccessibleNames(const std::vector<HWND>& windows) {
  IAccPropServices* service = AnnotationService();
  if (service == nullptr) return;
  MSAAPROPID name = PROPID_ACC_NAME;
  for (HWND window : windows) {
    if (window == nullptr || !::IsWindow(window)) continue;
    service->ClearHwndProps(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &name, 1);
    if (HWND edit = SpinEditBox(window)) {
      service->ClearHwndProps(edit, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &name, 1);
    }
  }
  service->Release();
}

}  // namespace yarrowin::ui::win32
