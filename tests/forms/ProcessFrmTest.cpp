// The intake dialog, driven for real: the job arrives on this process's standard input through a
// pipe, and the dialog is shown modally by ReadPrintJob.
#include "forms/ProcessFrm.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QProgressBar>
#include <QTest>
#include <atomic>
#include <filesystem>
#include <thread>

#include "forms/ReadPrintJob.h"
#include "platform/Utf.h"
#include "tests/support/Gui.h"
#include "tests/support/Run.h"
#include "tests/support/StdinJob.h"

namespace {

using namespace std::chrono_literals;

// Maps each top-level Qt widget back to its gui::TForm and downcasts it, returning the first
// visible intake dialog; it returns null before ReadPrintJob shows the dialog and after it closes,
// so every caller must check.
TtReadPipProcessFrm* Dialog() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* d = dynamic_cast<TtReadPipProcessFrm*>(gui::TForm::FromNative(w));
    if (d && d->Visible()) return d;
  }
  return nullptr;
}

// Runs `step` on the dialog every 20 ms while ReadPrintJob shows it.
class TWhileShown {
 public:
  // The timer is owned by this object, so the polling stops when the watcher goes out of scope at
  // the end of a test; because it is a Qt timer on the main thread, the step only runs while an
  // event loop pumps, here the modal one inside ReadPrintJob.
  explicit TWhileShown(std::function<void(TtReadPipProcessFrm&)> step) : step_(std::move(step)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* d = Dialog()) step_(*d);
    });
    timer_.start(20);
  }

 private:
  std::function<void(TtReadPipProcessFrm&)> step_;
  QTimer timer_;
};

class ProcessFrmTest : public ::testing::Test {
 protected:
  // TMPDIR is pointed at a fresh folder so the spool file lands where SpoolFiles can count it, and
  // it is removed again after each test.
  void SetUp() override { ::setenv("TMPDIR", tmp.Path().c_str(), 1); }
  void TearDown() override { ::unsetenv("TMPDIR"); }
  // Only names ending in ".ps" count; the comparison adds 1 or 0 per entry.
  std::size_t SpoolFiles() {
    std::size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(tmp.Path())) {
      n += e.path().extension() == ".ps";
    }
    return n;
  }
  TTempDir tmp;
  // Seeded with "unset" so a test can see whether ReadPrintJob overwrote them, for example with an
  // empty path when the dialog closes early.
  std::u16string path = u"unset", title = u"unset";
};

// Checks a freshly constructed form without showing it: its geometry, font, caption, empty label
// and the two timers, of which only Timer starts enabled.
TEST_F(ProcessFrmTest, LooksAsDesigned) {
  TtReadPipProcessFrm form;
  EXPECT_EQ(form.Caption(), u"Prepare To Create PDF");
  EXPECT_EQ(QtOf(form)->size(), QSize(423, 84));
  EXPECT_EQ(form.ProgressBar->Bounds(), (gui::TRect{18, 16, 379, 17}));
  EXPECT_EQ(form.ProgressBar->Max(), 200);
  EXPECT_EQ(form.Label1->Bounds(), (gui::TRect{24, 40, 167, 13}));
  EXPECT_EQ(form.Button1->Bounds(), (gui::TRect{312, 52, 85, 22}));
  EXPECT_EQ(form.Button1->Caption(), u"Cancel");
  EXPECT_EQ(QtOf(form)->font().family(), "Tahoma");
  EXPECT_EQ(QtOf(form)->font().pixelSize(), 11);
  EXPECT_TRUE(form.Timer->Enabled());
  EXPECT_FALSE(form.StartReadPipTimer->Enabled());
  EXPECT_TRUE(form.Label1->Caption().empty());
  EXPECT_FALSE(QtOf(form)->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(QtOf(form)->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(ProcessFrmTest, JobInChunksShowsWholeKilobytesAndArrivesWhole) {
  // While a read waits the GUI is frozen; each chunk arrives alone after more than one tick
  // interval, so the pump after it serves exactly one progress tick.
  std::string job(3000, 'p');
  // Only the first five bytes change, so the job starts like PostScript while staying 3000 bytes
  // long.
  job.replace(0, 5, "%!PS\n");
  std::atomic<bool> shown{false};
  // The leading empty chunk with 600 ms gives the dialog time to appear before any byte arrives;
  // the split points 1023, 1024, 2047 and 2048 sit on either side of each kilobyte boundary.
  TJobOnStdin input({{"", 600ms},
                     {job.substr(0, 1023), 550ms},
                     {job.substr(1023, 1), 550ms},
                     {job.substr(1024, 1023), 550ms},
                     {job.substr(2047, 1), 550ms},
                     {job.substr(2048), 0ms}},
                    &shown);
  QStringList labels;
  QList<int> bars;
  TWhileShown watch([&](TtReadPipProcessFrm& d) {
    // The bar is hooked once, on the first tick that finds the dialog, and shown keeps later ticks
    // from connecting again; labels are recorded only when they change, so repeats collapse to one
    // entry.
    if (!shown) {
      QObject::connect(QtOf<QProgressBar>(d.ProgressBar), &QProgressBar::valueChanged,
                       [&](int v) { bars << v; });
      shown = true;
    }
    const QString label = QtText(d.Label1->Caption());
    if (!label.isEmpty() && (labels.isEmpty() || labels.back() != label)) labels << label;
  });
  // A full job returns true and leaves path naming the spool file, whose bytes must equal the job
  // exactly.
  EXPECT_TRUE(ReadPrintJob(nullptr, path, title));
  EXPECT_EQ(ReadFileBytes(platform::ToUtf8(path)), job);
  EXPECT_EQ(title, u"");
  // 1023 bytes are 0KB, 1024 and 2047 are 1KB, 2048 and 3000 are 2KB.
  EXPECT_EQ(labels, (QStringList{"Loading: 0KB", "Loading: 1KB", "Loading: 2KB"}));
  // The bar moves by tens with every tick and wraps before its maximum.
  ASSERT_GE(bars.size(), 4);
  // Each value must be the previous plus 10 or a wrap from 190 to 0, as in 180, 190, 0, 10; with
  // Max 200 the bar never reaches 200.
  for (int i = 1; i < bars.size(); ++i) {
    EXPECT_TRUE(bars[i] == bars[i - 1] + 10 || (bars[i - 1] == 190 && bars[i] == 0)) << i;
  }
}

// 200 blocks of 1024 bytes at 400 ms each would take 80 s, so the test finishes in time only if
// Cancel ends the read.
TEST_F(ProcessFrmTest, CancelDuringASlowJobEndsAfterOneMoreBlock) {
  std::vector<TJobOnStdin::TChunk> chunks;
  for (int i = 0; i < 200; ++i) chunks.push_back({std::string(1024, 'c'), 400ms});
  TJobOnStdin input(std::move(chunks));
  gui::TForm owner(gui::TFormKind::MainWindow, u"owner", 100, 100);
  owner.Show();
  int64_t atClick = -1;
  QStringList captions;
  TWhileShown watch([&](TtReadPipProcessFrm& d) {
    // Waits until at least two blocks are in, then clicks Cancel exactly once; atClick keeps the
    // count at that moment and, once set, stops any further click.
    if (atClick >= 0 || d.ReadPipByte() < 2048) return;
    atClick = d.ReadPipByte();
    QObject::connect(QtOf(d), &QWidget::windowTitleChanged,
                     [&](const QString& t) { captions << t; });
    QTest::mouseClick(QtOf(d.Button1), Qt::LeftButton);
  });
  EXPECT_FALSE(ReadPrintJob(&owner, path, title));
  ASSERT_GE(atClick, 2048);
  const int64_t spooled = static_cast<int64_t>(ReadFileBytes(platform::ToUtf8(path)).size());
  // The block already being read when Cancel is clicked still reaches the file, so the spool is
  // exactly 1024 bytes longer than the count at the click.
  EXPECT_EQ(spooled - atClick, 1024) << "one more block after Cancel";
  EXPECT_EQ(spooled, 1024 + atClick) << "the count the dialog shows is the file's size";
  EXPECT_EQ(captions, QStringList{"onclosed"});
  EXPECT_FALSE(owner.Visible()) << "the owner window is asked to close";
}

TEST_F(ProcessFrmTest, CloseBoxBeforeTheCopyStartsGivesNoJob) {
  TJobOnStdin input({{"%!PS-Adobe-3.0 plenty of bytes here\n", 0ms}});
  gui::TForm owner(gui::TFormKind::MainWindow, u"owner", 100, 100);
  owner.Show();
  // Closing on the first tick, before the copy starts, gives no job, leaves no ".ps" file and
  // keeps the owner open, unlike Cancel, which closes it.
  TWhileShown watch([&](TtReadPipProcessFrm& d) { d.Close(); });
  EXPECT_FALSE(ReadPrintJob(&owner, path, title));
  EXPECT_EQ(path, u"");
  EXPECT_EQ(SpoolFiles(), 0u);
  EXPECT_TRUE(owner.Visible()) << "the owner stays open";
}

TEST_F(ProcessFrmTest, MoreThanTwentyBytesMakeAJob) {
  // 20 bytes are not a job, 21 are, and 0 are not; whatever the verdict, the spool file holds
  // every byte that was read.
  for (const auto& [bytes, verdict] :
       {std::pair{20, false}, std::pair{21, true}, std::pair{0, false}}) {
    TJobOnStdin input({{std::string(bytes, 'j'), 0ms}});
    EXPECT_EQ(ReadPrintJob(nullptr, path, title), verdict) << bytes;
    EXPECT_EQ(ReadFileBytes(platform::ToUtf8(path)).size(), static_cast<std::size_t>(bytes));
  }
}

TEST_F(ProcessFrmTest, UncreatableSpoolFileShowsTheErrorAndWaitsForCancel) {
  // Overrides the TMPDIR set in SetUp with a folder that does not exist, so creating the spool
  // file fails.
  const std::string missing = tmp / "gone";
  ::setenv("TMPDIR", missing.c_str(), 1);
  TJobOnStdin input({{std::string(100, 'j'), 0ms}});
  TBoxWatcher boxes;
  bool stillUp = false;
  QString label;
  TWhileShown watch([&](TtReadPipProcessFrm& d) {
    // Nothing happens until the error box has appeared; then a single click is scheduled 700 ms
    // later, which checks that the dialog stays up by itself after the error and that the label
    // still reads "Loading: 0KB".
    if (boxes.Texts.isEmpty()) return;
    if (!stillUp) {
      stillUp = true;
      QTimer::singleShot(700, QtOf(d), [&d, &label] {
        label = QtText(d.Label1->Caption());
        QTest::mouseClick(QtOf(d.Button1), Qt::LeftButton);
      });
    }
  });
  EXPECT_FALSE(ReadPrintJob(nullptr, path, title));
  ASSERT_EQ(boxes.Texts.size(), 1);
  EXPECT_TRUE(
      boxes.Texts.front().startsWith("Cannot create file \"" + QString::fromStdString(missing)))
      << boxes.Texts.front().toStdString();
  EXPECT_TRUE(stillUp);
  EXPECT_EQ(label, "Loading: 0KB");
}

}  // namespace
