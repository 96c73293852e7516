// The GUI application object: message loop, forms, and the error box for escaping errors.
#include "gui/qt/TApplication.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "gui/Gui.h"
#include "tests/support/Gui.h"

namespace {

TEST(Application, ErrorEscapingAHandlerIsShownAndTheWindowStaysOpen) {
  TBoxWatcher boxes;
  QPushButton button("Throw");
  QObject::connect(&button, &QPushButton::clicked, Guarded([] {
    throw std::runtime_error("Cannot create file \"/x\". Disk full");
  }));
  button.show();
  QTest::mouseClick(&button, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return !boxes.Texts.isEmpty(); }));
  EXPECT_EQ(boxes.Texts.front(), "Cannot create file \"/x\". Disk full");
  EXPECT_TRUE(button.isVisible());

  // An unguarded timer handler is caught by the application itself; the timer goes on ticking.
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (++ticks == 1) throw std::runtime_error("first tick failed");
  });
  timer.start(20);
  ASSERT_TRUE(WaitUntil([&] { return ticks >= 3; }));
  EXPECT_TRUE(boxes.Texts.contains("first tick failed"));
}

TEST(Application, RunReturnsAtOnceWithoutAMainWindow) {
  TApplication* app = TApplication::Instance();
  ASSERT_NE(app, nullptr);
  ASSERT_EQ(app->MainForm(), nullptr);
  QElapsedTimer clock;
  clock.start();
  app->Run();
  EXPECT_LT(clock.elapsed(), 1000) << "ran a message loop with nothing to end it";
}

TEST(Application, RunEndsWhenTheMainWindowCloses) {
  TApplication* app = TApplication::Instance();
  auto* main = app->CreateForm<QWidget>();
  auto* second = app->CreateForm<QWidget>();
  EXPECT_EQ(app->MainForm(), main);
  QTimer::singleShot(100, second, [second] { second->show(); });
  QTimer::singleShot(200, main, [main] { main->close(); });
  app->Run();
  EXPECT_FALSE(main->isVisible());
  app->DestroyForms();
  EXPECT_EQ(app->MainForm(), nullptr);
}

TEST(Application, ProcessMessagesServesPendingWork) {
  bool served = false;
  QTimer::singleShot(0, [&] { served = true; });
  gui::ProcessMessages();
  EXPECT_TRUE(served);
}

TEST(Application, SimpleMessageBoxShowsTheText) {
  TBoxWatcher boxes;
  gui::ShowMessage(u"Convert PDF Failed");
  ASSERT_EQ(boxes.Texts.size(), 1);
  EXPECT_EQ(boxes.Texts.front(), "Convert PDF Failed");
}

}  // namespace
