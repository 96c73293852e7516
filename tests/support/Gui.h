#pragma once
// Support for tests that need the GUI application: its event loop, and the message boxes it shows.
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "gui/Forms.h"
#include "tests/support/Loop.h"

// The Qt widget behind a control or a form, for Qt's own test tools.
template <class W = QWidget>
W* QtOf(const gui::TControl* control) {
  return static_cast<W*>(control->Native());
}
inline QWidget* QtOf(const gui::TForm& form) {
  return static_cast<QWidget*>(form.Native());
}
inline QString QtText(const std::u16string& s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

// Answers every modal message box that appears while it lives (pressing OK) and keeps their texts.
class TBoxWatcher {
 public:
  TBoxWatcher();
  ~TBoxWatcher();
  QStringList Texts;

 private:
  QTimer timer_;
};
