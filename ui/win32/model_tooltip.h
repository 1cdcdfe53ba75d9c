#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace yarrowin::ui {
struct ModelPreview;
}

namespace yarrowin::ui::win32 {

/// The window class of the model lists' tooltip.
inline constexpr wchar_t kModelTipClass[] = L"YarrowinModelTip";

/// The tooltip of the model lists: a small popup window of its own with the model's picture
/// above its line of text, shown when the pointer rests on an entry of an attached list box.
/// It goes as tooltips do: when the pointer leaves the list or moves off the entry, at a key
/// press, a click or a turn of the wheel, and after a while. It learns of all this from the
/// messages its window's message loop hands to Watch, so the lists themselves are left as
/// they are (filling a list with thousands of models costs nothing more).
class ModelTooltip {
 public:
  /// What the entry `row` of `list` shows; null for nothing.
  using PreviewSource = std::function<const ModelPreview*(HWND list, int row)>;

  /// A hidden tooltip over the windows of `owner`, drawing its text in `font`, laid out for a
  /// screen of `dpi` pixels per inch.
  ModelTooltip(HWND owner, HFONT font, int dpi, PreviewSource source);
  /// Destroys the popup.
  ~ModelTooltip();
  ModelTooltip(const ModelTooltip&) = delete;
  ModelTooltip& operator=(const ModelTooltip&) = delete;

  /// Follows the pointer over the list box `list`.
  void Attach(HWND list) { lists_.push_back(list); }
  /// Looks at a message the message loop took from the queue, before it is handled.
  void Watch(const MSG& message);
  /// Shows `preview` for the entry `row` of `list`, beside the pointer at `pointer` (screen
  /// coordinates).
  void Show(const ModelPreview& preview, HWND list, int row, POINT pointer);
  /// Hides the tooltip; nothing happens when it is hidden.
  void Hide();

  /// The popup window.
  HWND Handle() const { return window_; }
  /// Whether the tooltip is shown.
  bool Shown() const { return ::IsWindowVisible(window_) != FALSE; }
  /// The line of text shown.
  const std::wstring& Text() const { return text_; }
  /// The font the text is drawn in.
  HFONT Font() const { return font_; }
  /// Draws the text in `font` (the owner's layout font) and lays itself out for `dpi` from
  /// the next showing on, as the owner moved to a screen of another scale.
  void SetScale(HFONT font, int dpi) {
    font_ = font;
    dpi_ = dpi;
  }
  /// The size of the text as drawn.
  SIZE TextSize() const { return text_size_; }
  /// The picture's size as drawn (zoom applied); 0 x 0 without a picture.
  SIZE PictureSize() const { return {picture_width_ * zoom_, picture_height_ * zoom_}; }
  /// Where the picture is drawn in the popup's client area: centred above the text.
  POINT PictureOrigin() const {
    return {margin_ + (content_width_ - PictureSize().cx) / 2, margin_};
  }

 private:
  static constexpr int kMargin = 4;  // at 96 pixels per inch

  static LRESULT CALLBACK TipProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void ListMessage(HWND list, UINT message, LPARAM lparam);
  void Paint(HDC dc) const;
  void Hover(HWND list, POINT client);

  HWND window_ = nullptr;
  HFONT font_;
  int dpi_;
  PreviewSource source_;
  std::vector<HWND> lists_;

  std::wstring text_;
  std::vector<std::uint32_t> picture_;  // top-down rows of blue, green, red and 0 bytes
  int picture_width_ = 0;
  int picture_height_ = 0;
  int zoom_ = 1;
  int margin_ = kMargin;  // kMargin at the screen's scale
  SIZE text_size_{};
  int content_width_ = 0;  // the wider of the picture and the text

  HWND shown_list_ = nullptr;
  int shown_row_ = -1;
  bool tracking_ = false;
};

}  // namespace yarrowin::ui::win32
