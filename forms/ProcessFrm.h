#pragma once
// The "Prepare To Create PDF" dialog: runs the spool reader 200 ms after it becomes active, shows
// the kilobytes received and a bar that keeps moving, and offers Cancel.
#include <cstdint>
#include <memory>
#include <string>

#include "gui/Forms.h"
#include "job/PipThreadUnit.h"

// Modal results, as the framework's forms know them.
constexpr int mrNone = 0;
constexpr int mrCancel = 2;

class TtReadPipProcessFrm : public gui::TForm {
 public:
  TtReadPipProcessFrm();
  ~TtReadPipProcessFrm() override;

  // Shows the dialog modally and runs messages until its modal result is set, then hides it.
  int ShowModal();
  int ModalResult = mrNone;

  std::u16string GetPsPath() const { return PsPath; }
  std::u16string GetPsTitle() const { return pstitle; }
  int64_t ReadPipByte() const { return PipReadThread ? PipReadThread->ReadedSize() : 0; }
  // The copy ended on a failed read; the reason is in the reader's ExceptionMessage.
  bool ReadFailed() const { return PipReadThread && PipReadThread->ReadFailed(); }
  std::u16string ReadError() const {
    return PipReadThread ? PipReadThread->ExceptionMessage() : std::u16string();
  }

  bool StopedByUeser = false;

  gui::TProgressBar* ProgressBar;
  gui::TLabel* Label1;
  gui::TButton* Button1;
  gui::TTimer* Timer;
  gui::TTimer* StartReadPipTimer;

  // Handlers.
  void FormCreate();
  void FormActivate();
  void StartReadPipTimerTimer();
  void TimerTimer();
  void Button1Click();

 protected:
  bool Closing() override;

 private:
  // A modal form closes by taking a modal result; the loop that shows it ends on it.
  void CloseModal() { ModalResult = mrCancel; }

  std::u16string PsPath;
  std::unique_ptr<TPipReadThread> PipReadThread;
  std::u16string pstitle;
};
