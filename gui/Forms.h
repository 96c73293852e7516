#pragma once
// The forms' class library: a window and the few controls the program's two forms are made of,
// each a thin handle on the toolkit's own widget (a Qt widget, or a native Win32 control). The
// forms are written once against these classes; only this library differs per toolkit.
//
// A form owns its controls and timers; a control lives as long as its form. Event handlers are
// plain calls; an error escaping one is shown in the standard error box and the form goes on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gui {

struct TRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const TRect&) const = default;
};

using TNotifyEvent = std::function<void()>;

class TForm;
class TWidgetImpl;
// The toolkit's own state of a form, defined by each implementation.
struct TFormImpl;

// A control on a form or on a panel.
class TControl {
 public:
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;
  virtual ~TControl();

  void SetBounds(int left, int top, int width, int height);
  // Moves the control; a label then takes the size its caption needs.
  void SetPosition(int left, int top);
  TRect Bounds() const;
  void SetVisible(bool visible);
  // Whether the control itself is shown (its form may still be hidden).
  bool Visible() const;
  void SetEnabled(bool enabled);
  bool Enabled() const;
  void SetFocus();
  // The toolkit's own widget (QWidget*, or HWND), for the toolkit's own tests.
  void* Native() const;

  TNotifyEvent OnClick;

 protected:
  TControl(TForm& form, std::unique_ptr<TWidgetImpl> impl);
  TForm& form_;
  std::unique_ptr<TWidgetImpl> impl_;

  friend class TWidgetImpl;
};

class TPanel : public TControl {
 public:
  // `parent` is another panel, or nothing for the form itself.
  TPanel(TForm& form, TPanel* parent = nullptr);
};

class TLabel : public TControl {
 public:
  TLabel(TForm& form, TPanel* parent = nullptr);
  void SetCaption(const std::u16string& caption);
  std::u16string Caption() const;
  // Underlined, blue, with the hand cursor: a link the user clicks (OnClick).
  void ShowAsLink();
};

class TButton : public TControl {
 public:
  TButton(TForm& form, const std::u16string& caption, TPanel* parent = nullptr);
  std::u16string Caption() const;
  // The button Enter presses when no other button has the focus.
  void SetDefault(bool isDefault);
  bool Default() const;
  // Presses the button: its OnClick runs when it is enabled.
  void Click();
};

class TProgressBar : public TControl {
 public:
  TProgressBar(TForm& form, TPanel* parent = nullptr);
  void SetMax(int max);
  int Max() const;
  void SetPosition(int position);
  int Position() const;
};

// A drop-down list to pick one of its items from; OnChange when the user picks one.
class TComboBox : public TControl {
 public:
  TComboBox(TForm& form, TPanel* parent = nullptr);
  void Clear();
  void Add(const std::u16string& item);
  int Count() const;
  std::u16string Item(int index) const;
  // -1: nothing chosen.
  void SetItemIndex(int index);
  int ItemIndex() const;

  TNotifyEvent OnChange;
};

// The status bar along the form's bottom edge, with one panel of text.
class TStatusBar : public TControl {
 public:
  explicit TStatusBar(TForm& form);
  void SetText(const std::u16string& text);
  std::u16string Text() const;
};

// The program's banner picture (compiled into the program), drawn at its own size from the
// top left corner; clickable.
class TImage : public TControl {
 public:
  explicit TImage(TForm& form);
  // The picture's size in pixels; 0 × 0 when the picture could not be read.
  int PictureWidth() const;
  int PictureHeight() const;
};

// Calls OnTimer every Interval milliseconds while enabled, on the GUI thread.
class TTimer {
 public:
  TTimer(TForm& form, int interval);
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;
  ~TTimer();
  void Start();
  void Stop();
  bool Enabled() const;
  int Interval() const { return interval_; }

  TNotifyEvent OnTimer;

 private:
  friend class TForm;
  TForm& form_;
  int interval_;
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

// The Save dialog: asks for one file name; an existing file is not questioned.
class TSaveDialog {
 public:
  // `filterName` is what the list of file types shows, `pattern` which names it lists.
  TSaveDialog(TForm& form, const std::u16string& filterName, const std::u16string& pattern);
  TSaveDialog(const TSaveDialog&) = delete;
  TSaveDialog& operator=(const TSaveDialog&) = delete;
  ~TSaveDialog();
  // Modal; true when the user chose a name (FileName).
  bool Execute();
  std::u16string FileName;
  // The toolkit's own dialog while Execute runs (QFileDialog*), else nothing.
  void* Native() const;

 private:
  TForm& form_;
  std::u16string filterName_, pattern_;
  void* native_ = nullptr;
};

enum class TFormKind {
  // A fixed dialog with a close box only.
  Dialog,
  // The main window: close and minimise boxes, above other windows.
  MainWindow,
};

// A top-level window with the program's look: Tahoma at 11 pixels on the button face colour.
class TForm {
 public:
  TForm(TFormKind kind, const std::u16string& caption, int clientWidth, int clientHeight);
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;
  virtual ~TForm();

  void SetCaption(const std::u16string& caption);
  std::u16string Caption() const;
  int ClientWidth() const;
  int ClientHeight() const;
  // The outer height, frame and caption included; the client area takes what remains.
  void SetWindowHeight(int height);
  int WindowHeight() const;
  void CenterOnScreen();

  // Shows the form: the first time, Showing runs first and the form appears only if it was not
  // closed meanwhile.
  void Show();
  void Hide();
  bool Visible() const;
  // Asks the form to close: Closing decides; a form that agrees is hidden.
  void Close();
  bool Minimized() const;
  void Minimize();
  void BringToFront();
  // Other windows of the program take no input while this one is shown.
  void SetModal(bool modal);
  // Puts the form in front and gives it the keyboard.
  void Activate();

  void* Native() const;
  // The form whose toolkit window `native` is, if any.
  static TForm* FromNative(void* native);

  // Makes a control, timer or dialog that this form owns: Make<TLabel>(), Make<TButton>(u"OK").
  template <class T, class... Args>
  T* Make(Args&&... args) {
    auto made = std::make_shared<T>(*this, std::forward<Args>(args)...);
    owned_.push_back(made);
    return made.get();
  }

  // Lays out the controls when the client area changes size.
  TNotifyEvent OnResize;

 protected:
  // Before the form first appears.
  virtual void Showing() {}
  // When asked to close; false keeps it open.
  virtual bool Closing() { return true; }

 private:
  friend class TControl;
  friend class TTimer;
  friend class TSaveDialog;
  friend class TWidgetImpl;
  std::unique_ptr<struct TFormImpl> impl_;
  std::vector<std::shared_ptr<void>> owned_;  // destroyed newest first, before the window
};

// Runs `handler`, showing an error escaping it in the standard error box.
void RunGuarded(const TNotifyEvent& handler) noexcept;

}  // namespace gui
