// The GUI application object: message loop, forms, and the error box for escaping errors.
#include "gui/Application.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "gui/Gui.h"
#include "tests/support/Gui.h"

namespace {

// An exception thrown from a button's OnClick is shown in a message box with its text, and the
// form stays visible.
TEST(Application, ErrorEscapingAHandlerIsShownAndTheWindowStaysOpen) {
  TBoxWatcher boxes;
  gui::TForm form(gui::TFormKind::Dialog, u"form", 200, 100);
  auto* button = form.Make<gui::TButton>(u"Throw");
  button->OnClick = [] { throw std::runtime_error("Cannot create file \"/x\". Disk full"); };
  form.Show();
  QTest::mouseClick(QtOf(button), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return !boxes.Texts.isEmpty(); }));
  EXPECT_EQ(boxes.Texts.front(), "Cannot create file \"/x\". Disk full");
  EXPECT_TRUE(form.Visible());

  // A handler Qt calls directly is caught by the application itself; the timer goes on ticking.
  int ticks = 0;
  QTimer timer;
  // Only the first tick throws; reaching three ticks proves the timer kept running after its
  // handler failed.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (++ticks == 1) throw std::runtime_error("first tick failed");
  });
  timer.start(20);
  ASSERT_TRUE(WaitUntil([&] { return ticks >= 3; }));
  EXPECT_TRUE(boxes.Texts.contains("first tick failed"));
}

// With no main form, Run must return at once rather than wait in a loop that nothing would end;
// 1000 ms is the bound.
TEST(Application, RunReturnsAtOnceWithoutAMainWindow) {
  gui::TApplication* app = gui::TApplication::Instance();
  ASSERT_NE(app, nullptr);
  ASSERT_EQ(app->MainForm(), nullptr);
  QElapsedTimer clock;
  clock.start();
  app->Run();
  EXPECT_LT(clock.elapsed(), 1000) << "ran a message loop with nothing to end it";
}

TEST(Application, RunEndsWhenTheMainWindowCloses) {
  gui::TApplication* app = gui::TApplication::Instance();
  auto* main = app->CreateForm<gui::TForm>(gui::TFormKind::MainWindow, u"main", 200, 100);
  auto* second = app->CreateForm<gui::TForm>(gui::TFormKind::Dialog, u"second", 200, 100);
  EXPECT_EQ(app->MainForm(), main);
  // The second form is shown at 100 ms and is still open when main closes at 200 ms, yet Run
  // returns, so only the main form's closing ends the loop; DestroyForms then clears MainForm.
  QTimer::singleShot(100, QtOf(*second), [second] { second->Show(); });
  QTimer::singleShot(200, QtOf(*main), [main] { main->Close(); });
  app->Run();
  EXPECT_FALSE(main->Visible());
  app->DestroyForms();
  EXPECT_EQ(app->MainForm(), nullptr);
}

TEST(Application, ProcessMessagesServesPendingWork) {
  bool served = false;
  // A zero-delay single shot is only queued, so served turns true only if ProcessMessages runs the
  // pending events.
  QTimer::singleShot(0, [&] { served = true; });
  gui::ProcessMessages();
  EXPECT_TRUE(served);
}

TEST(Application, SimpleMessageBoxShowsTheText) {
  TBoxWatcher boxes;
  // The box's text has been recorded by the time ShowMessage returns, and there is exactly one
  // box.
  gui::ShowMessage(u"Convert PDF Failed");
  ASSERT_EQ(boxes.Texts.size(), 1);
  EXPECT_EQ(boxes.Texts.front(), "Convert PDF Failed");
}

}  // namespace
