// The forms' class library over native Win32 windows and the common controls.
#include "gui/Forms.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "gui/Application.h"
#include "gui/win32/Native.h"
#include "platform/Utf.h"
#include "platform/win32/Wide.h"

namespace gui {

using platform::win32::FromWide;
using platform::win32::Wide;

namespace {

// Both classes are registered once by RegisterClasses. FromNative compares a window's class with
// kFormClass before it reads that window's user data as a TFormImpl.
constexpr const wchar_t* kFormClass = L"ZELPdfWriterForm";
constexpr const wchar_t* kPanelClass = L"ZELPdfWriterPanel";
// A drop-down list's window includes its list: this much below the box itself.
constexpr int kDropDownHeight = 120;

// The buffer is one past the reported length, leaving room for the terminator. Only the characters
// GetWindowTextW actually copied are kept, so a failed read gives an empty string rather than
// nulls.
std::u16string WindowText(HWND hwnd) {
  const int length = ::GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = ::GetWindowTextW(hwnd, text.data(), length + 1);
  return FromWide(text.data(), static_cast<std::size_t>(std::max(got, 0)));
}

}  // namespace

// ---- the form's native side

struct TFormImpl {
  TForm* Owner = nullptr;
  HWND Hwnd = nullptr;
  // Created by the TForm constructor and deleted by its destructor after the window is gone. Every
  // child gets Font when it is made; link labels get LinkFont.
  HFONT Font = nullptr;
  HFONT LinkFont = nullptr;
  // Showing runs only on the first Show. Closed records a Close made meanwhile, so that Show can
  // stop.
  bool ShownOnce = false;
  bool Closed = false;
  // One counter serves both child-window IDs and timer IDs, so each control and timer of a form
  // takes a distinct number, from 100 up.
  int NextId = 100;
  // Maps a child window's handle to its control and is filled by each TControl constructor.
  // WM_COMMAND, WM_SETCURSOR and PressEnter find their control here.
  std::map<HWND, TControl*> Controls;
  std::map<UINT_PTR, TTimer*> Timers;
  std::vector<HWND> LinkLabels;
  // Holds exactly the windows Show disabled for this modal form. ReleaseModal re-enables those and
  // leaves windows that were already disabled as they were.
  std::vector<HWND> DisabledByModal;
  bool Modal = false;
  // Set by Minimize on a hidden form; the next Show consumes it.
  bool StartMinimized = false;

  TControl* ControlOf(HWND child) const {
    const auto found = Controls.find(child);
    return found == Controls.end() ? nullptr : found->second;
  }
  bool IsLink(HWND child) const {
    return std::find(LinkLabels.begin(), LinkLabels.end(), child) != LinkLabels.end();
  }
  // Clearing the list makes a second call harmless; Hide, SetModal(false) and the destructor all
  // call it.
  void ReleaseModal() {
    for (HWND w : DisabledByModal) ::EnableWindow(w, TRUE);
    DisabledByModal.clear();
  }
};

namespace {

// The TForm constructor stores this after CreateWindowExW returns, and the destructor clears it.
// Messages sent while the window is created or destroyed therefore see null.
TFormImpl* ImplOf(HWND hwnd) {
  return reinterpret_cast<TFormImpl*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// What the form and its panels answer for the controls on them.
bool HandleControlMessage(TFormImpl* impl, UINT message, WPARAM wParam, LPARAM lParam,
                          LRESULT& result) {
  if (!impl) return false;
  switch (message) {
    // lParam is the notifying control's window. Commands from windows not in Controls get default
    // handling.
    case WM_COMMAND: {
      // Enter is handled by the pump, so every command comes from a control's own window.
      TControl* control = impl->ControlOf(reinterpret_cast<HWND>(lParam));
      if (!control) return false;
      const WORD code = HIWORD(wParam);
      // A combo box reacts only to a selection change; its other notifications are consumed
      // without effect.
      if (auto* combo = dynamic_cast<TComboBox*>(control)) {
        if (code == CBN_SELCHANGE) RunGuarded(combo->OnChange);
      } else if (code == BN_CLICKED || code == STN_CLICKED) {
        // A click reaching a control that is disabled by now runs nothing.
        if (::IsWindowEnabled(static_cast<HWND>(control->Native()))) RunGuarded(control->OnClick);
      }
      // The command counts as handled even when no handler ran, so it never reaches
      // DefWindowProcW.
      result = 0;
      return true;
    }
    // Sent for the static controls, labels and the image. The transparent mode keeps their text
    // from painting its own background box.
    case WM_CTLCOLORSTATIC: {
      const HDC dc = reinterpret_cast<HDC>(wParam);
      const HWND child = reinterpret_cast<HWND>(lParam);
      ::SetBkMode(dc, TRANSPARENT);
      // A link lies on the banner: its text only, in blue.
      if (impl->IsLink(child)) {
        ::SetTextColor(dc, RGB(0, 0, 255));
        // The null brush paints no background, so the banner stays visible behind the link's text.
        result = reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
      } else {
        // This is the same brush as the form class background, so plain labels blend into the
        // form.
        result = reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
      }
      return true;
    }
    case WM_SETCURSOR: {
      // For WM_SETCURSOR, wParam is the window under the cursor. Returning TRUE keeps
      // DefWindowProcW from resetting it to the class arrow.
      const HWND child = reinterpret_cast<HWND>(wParam);
      TControl* control = impl->ControlOf(child);
      if (control && (impl->IsLink(child) || dynamic_cast<TImage*>(control))) {
        ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND)));
        result = TRUE;
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

// Notifications go to a control's direct parent, so a panel hands them to its top-level form's
// data. Controls on panels then behave as those placed on the form.
LRESULT CALLBACK PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (HandleControlMessage(ImplOf(::GetAncestor(hwnd, GA_ROOT)), message, wParam, lParam, result))
    return result;
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  TFormImpl* impl = ImplOf(hwnd);
  LRESULT result = 0;
  if (HandleControlMessage(impl, message, wParam, lParam, result)) return result;
  if (impl) {
    switch (message) {
      // Returning without DefWindowProcW keeps the window from being destroyed. Close may be
      // refused by Closing, and otherwise it only hides the window.
      case WM_CLOSE:
        impl->Owner->Close();
        return 0;
      case WM_TIMER: {
        const auto found = impl->Timers.find(wParam);
        if (found != impl->Timers.end()) RunGuarded(found->second->OnTimer);
        return 0;
      }
      case WM_SIZE:
        // OnResize is skipped while minimising; the message still goes on to DefWindowProcW.
        if (wParam != SIZE_MINIMIZED && impl->Owner->OnResize) RunGuarded(impl->Owner->OnResize);
        break;
      default:
        break;
    }
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

namespace {

void RegisterClasses() {
  // The function-static initialiser runs once, when the first form is constructed. It registers
  // the common control classes and both window classes.
  static const bool registered = [] {
    // Loads the progress bar, the status bar (among the bar classes) and the standard controls
    // used below.
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_PROGRESS_CLASS | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = FormProc;
    form.hInstance = ::GetModuleHandleW(nullptr);
    form.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    form.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
    form.hIcon = ::LoadIconW(::GetModuleHandleW(nullptr), L"MAINICON");
    form.lpszClassName = kFormClass;
    ::RegisterClassExW(&form);
    // A panel uses the form's class with its own procedure and no icon.
    WNDCLASSEXW panel = form;
    panel.lpfnWndProc = PanelProc;
    panel.hIcon = nullptr;
    panel.lpszClassName = kPanelClass;
    ::RegisterClassExW(&panel);
    return true;
  }();
  (void)registered;
}

}  // namespace

// ---- TWidgetImpl: one native child window

class TWidgetImpl {
 public:
  HWND Hwnd = nullptr;
  int Id = 0;
  bool ComboBox = false;

  // Each child starts visible at 0,0, 10 by 10 pixels, and SetBounds or SetPosition places it
  // later. Without a panel it is a child of the form itself.
  static std::unique_ptr<TWidgetImpl> Make(TForm& form, TPanel* parent, const wchar_t* windowClass,
                                           DWORD style, const std::u16string& text = u"") {
    auto impl = std::make_unique<TWidgetImpl>();
    TFormImpl& f = *form.impl_;
    const HWND parentHwnd = parent ? static_cast<HWND>(parent->Native()) : f.Hwnd;
    // The ID is passed in the menu-handle argument, which is where child windows take their
    // control ID.
    impl->Id = f.NextId++;
    impl->Hwnd =
        ::CreateWindowExW(0, windowClass, Wide(text), WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10,
                          parentHwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(impl->Id)),
                          ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(impl->Hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(f.Font), FALSE);
    return impl;
  }
  // Called by the TControl constructor, so every control can be found from its window from the
  // moment it exists.
  static void Register(TForm& form, TControl* control) {
    form.impl_->Controls[control->impl_->Hwnd] = control;
  }
  static HWND Of(const TControl& c) { return c.impl_->Hwnd; }
  static TFormImpl& FormOf(const TControl& c) { return *c.form_.impl_; }
};

namespace {
HWND H(const TControl& c) {
  return TWidgetImpl::Of(c);
}
}  // namespace

// ---- TControl

TControl::TControl(TForm& form, std::unique_ptr<TWidgetImpl> impl)
    : form_(form), impl_(std::move(impl)) {
  TWidgetImpl::Register(form, this);
}

// A child window can already be gone with a parent destroyed before it, hence the IsWindow check.
TControl::~TControl() {
  if (impl_->Hwnd && ::IsWindow(impl_->Hwnd)) ::DestroyWindow(impl_->Hwnd);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // Callers give the box's own height, but a combo window must also cover its list. Example:
  // height 21 makes a window 141 high.
  if (impl_->ComboBox) height += kDropDownHeight;
  ::MoveWindow(impl_->Hwnd, left, top, width, height, TRUE);
}

// Moves the control without resizing it, except that a label is resized to fit its caption.
void TControl::SetPosition(int left, int top) {
  RECT r{};
  ::GetWindowRect(impl_->Hwnd, &r);
  int width = r.right - r.left, height = r.bottom - r.top;
  // The label's own font is selected into the DC first, since the DC's default font would measure
  // differently. A link label is thus measured in its underlined font.
  if (dynamic_cast<TLabel*>(this)) {
    // A label takes the size its caption needs.
    const HDC dc = ::GetDC(impl_->Hwnd);
    const HGDIOBJ old = ::SelectObject(
        dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(impl_->Hwnd, WM_GETFONT, 0, 0)));
    const std::u16string text = WindowText(impl_->Hwnd);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, Wide(text), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(impl_->Hwnd, dc);
    // The caption is measured as one line, matching the label's no-wrap style.
    width = size.cx;
    height = size.cy;
  }
  ::MoveWindow(impl_->Hwnd, left, top, width, height, TRUE);
}

// GetWindowRect gives screen coordinates. Mapping both corners to the parent gives the same
// coordinates SetBounds takes.
TRect TControl::Bounds() const {
  RECT r{};
  ::GetWindowRect(impl_->Hwnd, &r);
  ::MapWindowPoints(HWND_DESKTOP, ::GetParent(impl_->Hwnd), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void TControl::SetVisible(bool visible) {
  ::ShowWindow(impl_->Hwnd, visible ? SW_SHOW : SW_HIDE);
}

bool TControl::Visible() const {
  // Reads the control's own WS_VISIBLE style, so a control on a hidden form or panel still reports
  // what SetVisible set.
  return (::GetWindowLongW(impl_->Hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

void TControl::SetEnabled(bool enabled) {
  ::EnableWindow(impl_->Hwnd, enabled ? TRUE : FALSE);
}

bool TControl::Enabled() const {
  return ::IsWindowEnabled(impl_->Hwnd) != FALSE;
}

void TControl::SetFocus() {
  ::SetFocus(impl_->Hwnd);
}

void* TControl::Native() const {
  return impl_->Hwnd;
}

// ---- the controls

TPanel::TPanel(TForm& form, TPanel* parent)
    : TControl(form, TWidgetImpl::Make(form, parent, kPanelClass, WS_CLIPSIBLINGS)) {
  ::SetWindowLongW(H(*this), GWL_EXSTYLE, WS_EX_CONTROLPARENT);
}

TLabel::TLabel(TForm& form, TPanel* parent)
    : TControl(form, TWidgetImpl::Make(form, parent, L"STATIC", SS_LEFTNOWORDWRAP | SS_NOTIFY)) {}

void TLabel::SetCaption(const std::u16string& caption) {
  ::SetWindowTextW(H(*this), Wide(caption));
}

std::u16string TLabel::Caption() const {
  return WindowText(H(*this));
}

// Switches the label to the underlined font and records it. It is then drawn blue without a
// background and shows the hand cursor.
void TLabel::ShowAsLink() {
  TFormImpl& f = TWidgetImpl::FormOf(*this);
  ::SendMessageW(H(*this), WM_SETFONT, reinterpret_cast<WPARAM>(f.LinkFont), TRUE);
  f.LinkLabels.push_back(H(*this));
}

TButton::TButton(TForm& form, const std::u16string& caption, TPanel* parent)
    : TControl(form,
               TWidgetImpl::Make(form, parent, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, caption)) {}

std::u16string TButton::Caption() const {
  return WindowText(H(*this));
}

void TButton::SetDefault(bool isDefault) {
  ::SendMessageW(H(*this), BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

bool TButton::Default() const {
  // The low four style bits hold the button type, the part BS_TYPEMASK covers; this reads back
  // what SetDefault wrote.
  return (::GetWindowLongW(H(*this), GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
}

void TButton::Click() {
  // Enter comes here through PressEnter. As with a mouse click, a disabled button does nothing.
  if (Enabled()) RunGuarded(OnClick);
}

TProgressBar::TProgressBar(TForm& form, TPanel* parent)
    : TControl(form, TWidgetImpl::Make(form, parent, PROGRESS_CLASSW, 0)) {
  ::SendMessageW(H(*this), PBM_SETRANGE32, 0, 100);
}

void TProgressBar::SetMax(int max) {
  ::SendMessageW(H(*this), PBM_SETRANGE32, 0, max);
}

int TProgressBar::Max() const {
  // With wParam FALSE, PBM_GETRANGE returns the high limit of the range.
  return static_cast<int>(::SendMessageW(H(*this), PBM_GETRANGE, FALSE, 0));
}

void TProgressBar::SetPosition(int position) {
  ::SendMessageW(H(*this), PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

int TProgressBar::Position() const {
  return static_cast<int>(::SendMessageW(H(*this), PBM_GETPOS, 0, 0));
}

TComboBox::TComboBox(TForm& form, TPanel* parent)
    : TControl(form, TWidgetImpl::Make(form, parent, L"COMBOBOX",
                                       WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST)) {
  // Tells SetBounds to add room for the list.
  impl_->ComboBox = true;
}

void TComboBox::Clear() {
  ::SendMessageW(H(*this), CB_RESETCONTENT, 0, 0);
}

// Without CBS_SORT each item goes at the end, so indices follow the order of the Add calls.
void TComboBox::Add(const std::u16string& item) {
  ::SendMessageW(H(*this), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item)));
}

int TComboBox::Count() const {
  return static_cast<int>(::SendMessageW(H(*this), CB_GETCOUNT, 0, 0));
}

std::u16string TComboBox::Item(int index) const {
  const LRESULT length = ::SendMessageW(H(*this), CB_GETLBTEXTLEN, index, 0);
  // CB_GETLBTEXTLEN reports an out-of-range index as CB_ERR, which is negative; that gives an
  // empty string.
  if (length < 0) return u"";
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  ::SendMessageW(H(*this), CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  return FromWide(text.data(), static_cast<std::size_t>(length));
}

void TComboBox::SetItemIndex(int index) {
  ::SendMessageW(H(*this), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int TComboBox::ItemIndex() const {
  // Returns CB_ERR, -1, when nothing is selected.
  return static_cast<int>(::SendMessageW(H(*this), CB_GETCURSEL, 0, 0));
}

// The two CCS flags stop the status bar from docking at the parent's bottom edge and from sizing
// itself, so SetBounds decides where it goes.
TStatusBar::TStatusBar(TForm& form)
    : TControl(form, TWidgetImpl::Make(form, nullptr, STATUSCLASSNAMEW,
                                       CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER)) {}

void TStatusBar::SetText(const std::u16string& text) {
  ::SendMessageW(H(*this), SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(Wide(text)));
}

std::u16string TStatusBar::Text() const {
  // The low word of the reply is the text length; the high word carries other information.
  const LRESULT length = LOWORD(::SendMessageW(H(*this), SB_GETTEXTLENGTHW, 0, 0));
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  ::SendMessageW(H(*this), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()));
  return FromWide(text.data(), static_cast<std::size_t>(length));
}

TImage::TImage(TForm& form)
    : TControl(form, TWidgetImpl::Make(form, nullptr, L"STATIC", SS_BITMAP | SS_NOTIFY)) {
  // The banner is compiled into the program as a bitmap resource.
  const HANDLE picture =
      ::LoadImageW(::GetModuleHandleW(nullptr), L"BANNER", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
  // Without the resource the image stays empty, and its picture size reads 0 by 0.
  if (picture)
    ::SendMessageW(H(*this), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
}

namespace {
// Asks the control for its current bitmap and reads its size. No bitmap, or a failed read, gives 0
// by 0.
SIZE PictureSize(HWND image) {
  BITMAP bitmap{};
  const auto picture =
      reinterpret_cast<HBITMAP>(::SendMessageW(image, STM_GETIMAGE, IMAGE_BITMAP, 0));
  if (!picture || !::GetObjectW(picture, sizeof bitmap, &bitmap)) return {0, 0};
  return {bitmap.bmWidth, bitmap.bmHeight};
}
}  // namespace

int TImage::PictureWidth() const {
  return PictureSize(H(*this)).cx;
}

int TImage::PictureHeight() const {
  return PictureSize(H(*this)).cy;
}

// ---- TTimer

struct TTimer::TImpl {
  // Taken from the form's NextId, so it differs from every control ID and every other timer ID of
  // the form.
  UINT_PTR Id = 0;
  bool Enabled = false;
};

TTimer::TTimer(TForm& form, int interval)
    : form_(form), interval_(interval), impl_(std::make_unique<TImpl>()) {
  impl_->Id = static_cast<UINT_PTR>(form.impl_->NextId++);
  // WM_TIMER arrives at the form window, where FormProc finds this timer by its ID.
  form.impl_->Timers[impl_->Id] = this;
}

TTimer::~TTimer() {
  // The timer is stopped and unregistered first, so FormProc no longer finds it once it is gone.
  Stop();
  form_.impl_->Timers.erase(impl_->Id);
}

// SetTimer with an ID the window already uses replaces that timer, so Start on a running timer
// restarts its interval.
void TTimer::Start() {
  ::SetTimer(form_.impl_->Hwnd, impl_->Id, static_cast<UINT>(interval_), nullptr);
  impl_->Enabled = true;
}

void TTimer::Stop() {
  if (impl_->Enabled) ::KillTimer(form_.impl_->Hwnd, impl_->Id);
  impl_->Enabled = false;
}

bool TTimer::Enabled() const {
  return impl_->Enabled;
}

// ---- TSaveDialog

TSaveDialog::TSaveDialog(TForm& form, const std::u16string& filterName,
                         const std::u16string& pattern)
    : form_(form), filterName_(filterName), pattern_(pattern) {}

TSaveDialog::~TSaveDialog() = default;

bool TSaveDialog::Execute() {
  // The filter is a pair of display name and pattern, each ending in a null, with one more null
  // ending the list.
  std::u16string filter = filterName_ + u'\0' + pattern_ + u'\0' + u'\0';
  // The buffer starts empty, so the dialog proposes no name; its length is the limit passed in
  // nMaxFile.
  std::wstring name(MAX_PATH * 4, L'\0');
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = form_.impl_->Hwnd;
  ofn.lpstrFilter = Wide(filter);
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = static_cast<DWORD>(name.size());
  // OFN_NOCHANGEDIR leaves the process's current directory as it was before the dialog.
  ofn.Flags = OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_EXPLORER;
  // The native structure is exposed through Native() only while the dialog is open.
  native_ = &ofn;
  const bool chosen = ::GetSaveFileNameW(&ofn) != FALSE;
  native_ = nullptr;
  // On cancel, FileName keeps its previous value.
  if (chosen) FileName = FromWide(name.c_str());
  return chosen;
}

void* TSaveDialog::Native() const {
  return native_;
}

// ---- TForm

TForm::TForm(TFormKind kind, const std::u16string& caption, int clientWidth, int clientHeight)
    : impl_(std::make_unique<TFormImpl>()) {
  RegisterClasses();
  impl_->Owner = this;
  // A dialog has no minimise box. Other forms have one and, through the extended style below, stay
  // on top of other windows.
  const DWORD style = kind == TFormKind::Dialog
                          ? WS_POPUP | WS_CAPTION | WS_SYSMENU
                          : WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  const DWORD exStyle =
      WS_EX_CONTROLPARENT | (kind == TFormKind::Dialog ? WS_EX_DLGMODALFRAME : WS_EX_TOPMOST);
  // Converts the requested client size to the outer size these styles need, so the client area
  // comes out as asked.
  RECT outer{0, 0, clientWidth, clientHeight};
  ::AdjustWindowRectEx(&outer, style, FALSE, exStyle);
  impl_->Hwnd = ::CreateWindowExW(exStyle, kFormClass, Wide(caption), style, CW_USEDEFAULT,
                                  CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top,
                                  nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  // A failed creation throws before any user data or font is set.
  if (!impl_->Hwnd)
    throw std::runtime_error("Cannot create the window \"" + platform::ToUtf8(caption) + "\"");
  ::SetWindowLongPtrW(impl_->Hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(impl_.get()));
  // Tahoma at 11 pixels, as every form of the program.
  impl_->Font = ::CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                              DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
  impl_->LinkFont = ::CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, TRUE, FALSE, DEFAULT_CHARSET,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                  DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
  ::SendMessageW(impl_->Hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(impl_->Font), FALSE);
}

TForm::~TForm() {
  // First re-enables the windows this modal form disabled. The controls then go newest first while
  // the form window still exists, and the user data is cleared so that later messages find no
  // form.
  impl_->ReleaseModal();
  while (!owned_.empty()) owned_.pop_back();
  ::SetWindowLongPtrW(impl_->Hwnd, GWLP_USERDATA, 0);
  ::DestroyWindow(impl_->Hwnd);
  ::DeleteObject(impl_->Font);
  ::DeleteObject(impl_->LinkFont);
}

void TForm::SetCaption(const std::u16string& caption) {
  ::SetWindowTextW(impl_->Hwnd, Wide(caption));
}

std::u16string TForm::Caption() const {
  return WindowText(impl_->Hwnd);
}

// A client rectangle always starts at 0,0, so right is the width and bottom the height.
int TForm::ClientWidth() const {
  RECT r{};
  ::GetClientRect(impl_->Hwnd, &r);
  return r.right;
}

int TForm::ClientHeight() const {
  RECT r{};
  ::GetClientRect(impl_->Hwnd, &r);
  return r.bottom;
}

// Sets the outer height, caption and frame included, keeping the width and position.
void TForm::SetWindowHeight(int height) {
  RECT r{};
  ::GetWindowRect(impl_->Hwnd, &r);
  ::SetWindowPos(impl_->Hwnd, nullptr, 0, 0, r.right - r.left, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int TForm::WindowHeight() const {
  RECT r{};
  ::GetWindowRect(impl_->Hwnd, &r);
  return r.bottom - r.top;
}

// Centres on the primary screen. Example: a 400-pixel-wide window on a 1920-pixel screen goes to x
// 760.
void TForm::CenterOnScreen() {
  RECT r{};
  ::GetWindowRect(impl_->Hwnd, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
  ::SetWindowPos(impl_->Hwnd, nullptr, (screenWidth - width) / 2, (screenHeight - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::Show() {
  if (!impl_->ShownOnce) {
    // The window shows only after its show handler has run, so what that handler shows first
    // comes first and alone; a window closed meanwhile never appears.
    impl_->ShownOnce = true;
    // Reset so that only a Close made inside Showing stops the first appearance. ShownOnce is
    // already set, so a later Show skips Showing.
    impl_->Closed = false;
    RunGuarded([this] { Showing(); });
    if (impl_->Closed) return;
  }
  // Walks every top-level window in z-order and disables each visible, enabled one of this process
  // except this form. Each is recorded for ReleaseModal.
  if (impl_->Modal) {
    for (HWND w = ::GetTopWindow(nullptr); w; w = ::GetNextWindow(w, GW_HWNDNEXT)) {
      DWORD process = 0;
      ::GetWindowThreadProcessId(w, &process);
      if (w != impl_->Hwnd && process == ::GetCurrentProcessId() && ::IsWindowEnabled(w) &&
          ::IsWindowVisible(w)) {
        ::EnableWindow(w, FALSE);
        impl_->DisabledByModal.push_back(w);
      }
    }
  }
  ::ShowWindow(impl_->Hwnd, impl_->StartMinimized ? SW_SHOWMINNOACTIVE : SW_SHOW);
  // Applies only to the Show right after Minimize.
  impl_->StartMinimized = false;
  ::UpdateWindow(impl_->Hwnd);
}

void TForm::Hide() {
  // The other windows are enabled again before this one hides.
  impl_->ReleaseModal();
  ::ShowWindow(impl_->Hwnd, SW_HIDE);
}

bool TForm::Visible() const {
  return ::IsWindowVisible(impl_->Hwnd) != FALSE;
}

void TForm::Close() {
  // agreed starts true, so the form closes unless Closing returns false.
  bool agreed = true;
  RunGuarded([&] { agreed = Closing(); });
  if (!agreed) return;
  impl_->Closed = true;
  Hide();
  // Closing the main form makes the application's loop end.
  if (TApplication* app = TApplication::Instance(); app && app->MainForm() == this) {
    app->MainFormClosed();
  }
}

bool TForm::Minimized() const {
  // A hidden form waiting to appear minimised also counts as minimised.
  return ::IsIconic(impl_->Hwnd) || (impl_->StartMinimized && !Visible());
}

void TForm::Minimize() {
  if (Visible()) {
    ::ShowWindow(impl_->Hwnd, SW_MINIMIZE);
  } else {
    impl_->StartMinimized = true;  // it appears minimised
  }
}

void TForm::BringToFront() {
  ::SetWindowPos(impl_->Hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TForm::SetModal(bool modal) {
  // Turning modal on takes effect at the next Show; turning it off re-enables the other windows at
  // once.
  impl_->Modal = modal;
  if (!modal) impl_->ReleaseModal();
}

void TForm::Activate() {
  ::SetForegroundWindow(impl_->Hwnd);
  ::SetActiveWindow(impl_->Hwnd);
}

void* TForm::Native() const {
  return impl_->Hwnd;
}

TForm* TForm::FromNative(void* native) {
  wchar_t name[64] = {};
  const auto hwnd = static_cast<HWND>(native);
  // A window of any other class fails this test, so user data is read only from forms.
  if (!::GetClassNameW(hwnd, name, 64) || std::wstring(name) != kFormClass) return nullptr;
  TFormImpl* impl = ImplOf(hwnd);
  // Also returns null for a form whose destructor has already cleared its user data.
  return impl ? impl->Owner : nullptr;
}

// ---- the message pump's part: Enter on a form

bool PressEnter(const MSG& message) {
  // Handles only a key-down Enter; for keyboard messages, hwnd is the focused window.
  if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN) return false;
  const HWND root = ::GetAncestor(message.hwnd, GA_ROOT);
  TForm* form = root ? TForm::FromNative(root) : nullptr;
  if (!form) return false;
  // FromNative returned a form only because this user data was set, so the pointer is not null.
  TFormImpl& impl = *ImplOf(root);
  // An open drop-down list takes Enter itself.
  if (TControl* focused = impl.ControlOf(message.hwnd)) {
    // Returning false lets the key be dispatched normally, so the open list takes it.
    if (dynamic_cast<TComboBox*>(focused) &&
        ::SendMessageW(message.hwnd, CB_GETDROPPEDSTATE, 0, 0)) {
      return false;
    }
  }
  // The focused button, or else the default one, as on any form.
  TButton* button = dynamic_cast<TButton*>(impl.ControlOf(::GetFocus()));
  if (!button) {
    for (const auto& [hwnd, control] : impl.Controls) {
      auto* candidate = dynamic_cast<TButton*>(control);
      // If several buttons are default, the last in the map's handle order wins.
      if (candidate && candidate->Default()) button = candidate;
    }
  }
  if (button) button->Click();
  // Enter is consumed even when there is no button, so it never reaches the focused control.
  return true;
}

}  // namespace gui
