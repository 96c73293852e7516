// The forms' class library over Qt Widgets.
#include "gui/Forms.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>

#include "gui/Application.h"

namespace gui {

namespace {

// Builds the QString from the string's UTF-16 units with an explicit length, so no terminator is
// needed and embedded zero units are kept.
QString Q(const std::u16string& s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

std::u16string U(const QString& s) {
  return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()),
                        static_cast<std::size_t>(s.size()));
}

// Calls `handler` when the watched widget is clicked (released under the mouse).
class TClickFilter : public QObject {
 public:
  TClickFilter(QObject* parent, std::function<void()> handler)
      : QObject(parent), handler_(std::move(handler)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Each mouse-button release delivered to the watched object runs the handler, whichever button
    // it was; returning the base filter's result still lets the widget get the event.
    if (event->type() == QEvent::MouseButtonRelease) handler_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> handler_;
};

}  // namespace

// The form's own window: hands its events to the form.
class TFormWidget : public QWidget {
 public:
  TFormWidget(TForm* owner, Qt::WindowFlags flags) : QWidget(nullptr, flags), Owner(owner) {}
  TForm* Owner;
  std::function<bool()> OnClosing;
  std::function<void()> OnShowing;
  // ShownOnce, set before the showing handler runs, limits that handler to the first show; Closed
  // records an accepted close.
  bool ShownOnce = false;
  bool Closed = false;

 protected:
  // The window shows only after its show handler has run, so what that handler shows first
  // comes first and alone; a window closed meanwhile never appears.
  void setVisible(bool visible) override {
    if (visible && !ShownOnce) {
      ShownOnce = true;
      Closed = false;
      RunGuarded(OnShowing);
      // A close accepted while OnShowing ran set Closed, and returning here leaves the window
      // unshown; hiding always reaches the base class.
      if (Closed) return;
    }
    QWidget::setVisible(visible);
  }
  void closeEvent(QCloseEvent* event) override {
    bool agreed = true;
    // An error escaping Closing leaves agreed true, so after the error box the window still
    // closes.
    RunGuarded([&] { agreed = OnClosing(); });
    if (!agreed) {
      event->ignore();
      return;
    }
    Closed = true;
    event->accept();
    // Only the application's main form ends the program here; MainFormClosed quits the Qt event
    // loop, while any other form that closes is just hidden.
    if (TApplication* app = TApplication::Instance(); app && app->MainForm() == Owner) {
      app->MainFormClosed();
    }
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // Runs OnResize only when one is assigned, after Qt has applied the new size.
    if (Owner->OnResize) RunGuarded(Owner->OnResize);
  }
  // Enter presses the focused button, or else the default one, as on any form of the home
  // platform (Qt keeps default buttons to dialogs).
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      // A focused button wins; otherwise every button under the form is searched, nested panels
      // included, and the last default one found is pressed.
      auto* button = qobject_cast<QPushButton*>(focusWidget());
      if (!button) {
        for (auto* b : findChildren<QPushButton*>()) {
          if (b->isDefault()) button = b;
        }
      }
      // A disabled or missing button makes Enter do nothing, and the key is still accepted, so it
      // goes no further.
      if (button && button->isEnabled()) button->click();
      event->accept();
      return;
    }
    QWidget::keyPressEvent(event);
  }
};

struct TFormImpl {
  TFormWidget* W = nullptr;  // deleted by the form after its controls
};

class TWidgetImpl {
 public:
  explicit TWidgetImpl(QWidget* w) : W(w) {}
  // QPointer turns null once Qt deletes the widget, which happens with its parent; this class
  // never deletes it.
  QPointer<QWidget> W;

  static QWidget* ParentOf(TForm& form, TPanel* parent) {
    return parent ? static_cast<QWidget*>(parent->Native()) : form.impl_->W;
  }
  template <class W>
  static std::unique_ptr<TWidgetImpl> Make(TForm& form, TPanel* parent) {
    return std::make_unique<TWidgetImpl>(new W(ParentOf(form, parent)));
  }
  template <class W>
  static W* As(const TControl& c) {
    // W must be the class Make created for this control, since the cast is not checked.
    return static_cast<W*>(c.impl_->W.data());
  }
};

namespace {
template <class W>
W* As(const TControl& c) {
  return TWidgetImpl::As<W>(c);
}
}  // namespace

// ---- TControl

TControl::TControl(TForm& form, std::unique_ptr<TWidgetImpl> impl)
    : form_(form), impl_(std::move(impl)) {}

// Leaves the Qt widget alive: it goes when its parent, and so the form's window, is deleted.
TControl::~TControl() = default;

void TControl::SetBounds(int left, int top, int width, int height) {
  impl_->W->setGeometry(left, top, width, height);
}

void TControl::SetPosition(int left, int top) {
  impl_->W->move(left, top);
  // Only a label resizes, to its size hint, so the whole caption shows; other controls keep their
  // size.
  if (qobject_cast<QLabel*>(impl_->W.data())) impl_->W->adjustSize();
}

TRect TControl::Bounds() const {
  const QRect r = impl_->W->geometry();
  return {r.left(), r.top(), r.width(), r.height()};
}

void TControl::SetVisible(bool visible) {
  impl_->W->setHidden(!visible);
}

bool TControl::Visible() const {
  // isHidden reports the control's own flag, so a control on a form that is not shown still counts
  // as visible.
  return !impl_->W->isHidden();
}

void TControl::SetEnabled(bool enabled) {
  impl_->W->setEnabled(enabled);
}

bool TControl::Enabled() const {
  return impl_->W->isEnabled();
}

void TControl::SetFocus() {
  impl_->W->setFocus();
}

void* TControl::Native() const {
  return impl_->W.data();
}

// ---- the controls

TPanel::TPanel(TForm& form, TPanel* parent)
    : TControl(form, TWidgetImpl::Make<QFrame>(form, parent)) {}

TLabel::TLabel(TForm& form, TPanel* parent)
    : TControl(form, TWidgetImpl::Make<QLabel>(form, parent)) {
  // Each mouse release on the label runs OnClick through RunGuarded, so an error in it shows in
  // the error box instead of passing through Qt.
  impl_->W->installEventFilter(new TClickFilter(impl_->W, [this] { RunGuarded(OnClick); }));
}

void TLabel::SetCaption(const std::u16string& caption) {
  As<QLabel>(*this)->setText(Q(caption));
}

std::u16string TLabel::Caption() const {
  return U(As<QLabel>(*this)->text());
}

void TLabel::ShowAsLink() {
  QLabel* label = As<QLabel>(*this);
  QFont link = label->font();
  link.setUnderline(true);
  label->setFont(link);
  // The colour through the palette: a style sheet would bring Qt's style-sheet machinery into the
  // process, which costs more start-up time than the rest of the main window.
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::blue);
  label->setPalette(palette);
  label->setCursor(Qt::PointingHandCursor);
}

TButton::TButton(TForm& form, const std::u16string& caption, TPanel* parent)
    : TControl(form, TWidgetImpl::Make<QPushButton>(form, parent)) {
  auto* button = As<QPushButton>(*this);
  button->setText(Q(caption));
  QObject::connect(button, &QPushButton::clicked, [this] { RunGuarded(OnClick); });
}

std::u16string TButton::Caption() const {
  return U(As<QPushButton>(*this)->text());
}

void TButton::SetDefault(bool isDefault) {
  As<QPushButton>(*this)->setDefault(isDefault);
  // Default() reads isDefault, which is also what the form's Enter handling looks for when no
  // button has the focus.
  As<QPushButton>(*this)->setAutoDefault(isDefault);
}

bool TButton::Default() const {
  return As<QPushButton>(*this)->isDefault();
}

void TButton::Click() {
  As<QPushButton>(*this)->click();
}

TProgressBar::TProgressBar(TForm& form, TPanel* parent)
    : TControl(form, TWidgetImpl::Make<QProgressBar>(form, parent)) {
  As<QProgressBar>(*this)->setRange(0, 100);
  As<QProgressBar>(*this)->setValue(0);
  As<QProgressBar>(*this)->setTextVisible(false);
}

void TProgressBar::SetMax(int max) {
  As<QProgressBar>(*this)->setMaximum(max);
}

int TProgressBar::Max() const {
  return As<QProgressBar>(*this)->maximum();
}

void TProgressBar::SetPosition(int position) {
  As<QProgressBar>(*this)->setValue(position);
}

int TProgressBar::Position() const {
  return As<QProgressBar>(*this)->value();
}

TComboBox::TComboBox(TForm& form, TPanel* parent)
    : TControl(form, TWidgetImpl::Make<QComboBox>(form, parent)) {
  // activated fires only when the user picks an item, even the one already chosen; SetItemIndex,
  // Add and Clear never run OnChange.
  QObject::connect(As<QComboBox>(*this), &QComboBox::activated, [this] { RunGuarded(OnChange); });
}

void TComboBox::Clear() {
  As<QComboBox>(*this)->clear();
}

void TComboBox::Add(const std::u16string& item) {
  As<QComboBox>(*this)->addItem(Q(item));
}

int TComboBox::Count() const {
  return As<QComboBox>(*this)->count();
}

std::u16string TComboBox::Item(int index) const {
  return U(As<QComboBox>(*this)->itemText(index));
}

void TComboBox::SetItemIndex(int index) {
  As<QComboBox>(*this)->setCurrentIndex(index);
}

int TComboBox::ItemIndex() const {
  return As<QComboBox>(*this)->currentIndex();
}

namespace {
// The status bar's one panel.
QLabel* PanelOf(const TControl& bar) {
  return As<QStatusBar>(bar)->findChild<QLabel*>(QStringLiteral("panel"));
}
}  // namespace

TStatusBar::TStatusBar(TForm& form) : TControl(form, TWidgetImpl::Make<QStatusBar>(form, nullptr)) {
  auto* bar = As<QStatusBar>(*this);
  bar->setSizeGripEnabled(false);
  auto* panel = new QLabel(bar);
  panel->setObjectName(QStringLiteral("panel"));
  bar->addWidget(panel, 1);
}

void TStatusBar::SetText(const std::u16string& text) {
  PanelOf(*this)->setText(Q(text));
}

std::u16string TStatusBar::Text() const {
  return U(PanelOf(*this)->text());
}

TImage::TImage(TForm& form) : TControl(form, TWidgetImpl::Make<QLabel>(form, nullptr)) {
  QLabel* image = As<QLabel>(*this);
  image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Loaded from the Qt resource file compiled into the program; an unreadable resource leaves a
  // null pixmap, whose size reads 0 × 0.
  image->setPixmap(QPixmap(QStringLiteral(":/banner.png")));
  image->setCursor(Qt::PointingHandCursor);
  image->installEventFilter(new TClickFilter(image, [this] { RunGuarded(OnClick); }));
}

int TImage::PictureWidth() const {
  return As<QLabel>(*this)->pixmap().width();
}

int TImage::PictureHeight() const {
  return As<QLabel>(*this)->pixmap().height();
}

// ---- TTimer

struct TTimer::TImpl {
  // A parentless QTimer held by value: it stops and goes when the TTimer is destroyed.
  QTimer Timer;
};

TTimer::TTimer(TForm& form, int interval)
    : form_(form), interval_(interval), impl_(std::make_unique<TImpl>()) {
  impl_->Timer.setInterval(interval);
  // Ticks come from the thread's Qt event loop, so none arrive while no events are processed.
  QObject::connect(&impl_->Timer, &QTimer::timeout, [this] { RunGuarded(OnTimer); });
}

TTimer::~TTimer() = default;

void TTimer::Start() {
  impl_->Timer.start();
}

void TTimer::Stop() {
  impl_->Timer.stop();
}

bool TTimer::Enabled() const {
  return impl_->Timer.isActive();
}

// ---- TSaveDialog

TSaveDialog::TSaveDialog(TForm& form, const std::u16string& filterName,
                         const std::u16string& pattern)
    : form_(form), filterName_(filterName), pattern_(pattern) {}

TSaveDialog::~TSaveDialog() = default;

// Made when it is first needed: building the file dialog takes longer than the window it serves.
bool TSaveDialog::Execute() {
  // A fresh dialog on the stack each call, parented to the form's window so it opens over it.
  QFileDialog dialog(static_cast<QWidget*>(form_.Native()));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // For filterName u"PDF files" and pattern u"*.pdf" the list shows "PDF files (*.pdf)".
  dialog.setNameFilter(Q(filterName_ + u" (" + pattern_ + u")"));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  // Qt's own widgets rather than the platform's dialog, so the QFileDialog handed out by Native()
  // is the window the user sees.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  native_ = &dialog;
  // Cancel or an empty selection returns false and leaves FileName as it was; otherwise the first
  // selected path is taken.
  const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  native_ = nullptr;
  if (chosen) FileName = U(dialog.selectedFiles().front());
  return chosen;
}

void* TSaveDialog::Native() const {
  return native_;
}

// ---- TForm

TForm::TForm(TFormKind kind, const std::u16string& caption, int clientWidth, int clientHeight)
    : impl_(std::make_unique<TFormImpl>()) {
  Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint;
  // Both kinds get a title, system menu and close box, CustomizeWindowHint keeping other buttons
  // off; a main window adds minimise and stays on top.
  flags |= kind == TFormKind::Dialog
               ? Qt::Dialog
               : Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowStaysOnTopHint;
  auto* w = new TFormWidget(this, flags);
  impl_->W = w;
  w->OnClosing = [this] { return Closing(); };
  w->OnShowing = [this] { Showing(); };
  w->setWindowTitle(Q(caption));
  // Fixed size: the user cannot resize the form, and the widget's own size is the client area
  // ClientWidth and ClientHeight read.
  w->setFixedSize(clientWidth, clientHeight);
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  w->setFont(font);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

TForm::~TForm() {
  while (!owned_.empty()) owned_.pop_back();
  delete impl_->W;
}

void TForm::SetCaption(const std::u16string& caption) {
  impl_->W->setWindowTitle(Q(caption));
}

std::u16string TForm::Caption() const {
  return U(impl_->W->windowTitle());
}

int TForm::ClientWidth() const {
  return impl_->W->width();
}

int TForm::ClientHeight() const {
  return impl_->W->height();
}

void TForm::SetWindowHeight(int height) {
  // The frame is known once the window system has the window.
  impl_->W->winId();
  // With a 430-pixel frame geometry and a 400-pixel client, frame is 30, and SetWindowHeight(500)
  // fixes the client at 470.
  const int frame = impl_->W->frameGeometry().height() - impl_->W->geometry().height();
  impl_->W->setFixedHeight(height - frame);
}

int TForm::WindowHeight() const {
  return impl_->W->frameGeometry().height();
}

void TForm::CenterOnScreen() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // On a 1920 × 1080 screen the centre is (959, 539); a 400 × 300 form, centred at (199, 149),
    // moves to (760, 390).
    impl_->W->move(screen->geometry().center() - impl_->W->rect().center());
  }
}

void TForm::Show() {
  impl_->W->show();
}

void TForm::Hide() {
  impl_->W->hide();
}

bool TForm::Visible() const {
  return impl_->W->isVisible();
}

void TForm::Close() {
  impl_->W->close();
}

bool TForm::Minimized() const {
  return impl_->W->windowState() & Qt::WindowMinimized;
}

void TForm::Minimize() {
  impl_->W->setWindowState(impl_->W->windowState() | Qt::WindowMinimized);
}

void TForm::BringToFront() {
  impl_->W->raise();
}

void TForm::SetModal(bool modal) {
  impl_->W->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
}

void TForm::Activate() {
  impl_->W->raise();
  impl_->W->activateWindow();
}

void* TForm::Native() const {
  return impl_->W;
}

TForm* TForm::FromNative(void* native) {
  // native must be a QWidget pointer or null; any widget other than a form's own window gives
  // nullptr.
  auto* w = dynamic_cast<TFormWidget*>(static_cast<QWidget*>(native));
  return w ? w->Owner : nullptr;
}

}  // namespace gui
