#pragma once
// The main window: receives the job when first shown, lets the user choose where the PDF goes and
// what happens after, runs the conversion with Ghostscript's latest line in the status bar, and
// closes itself once Ghostscript has ended.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "forms/ReadPrintJob.h"
#include "gui/Forms.h"
#include "job/TIniSettings.h"
#include "job/TPsToPdfUnit.h"
#include "platform/Files.h"
#include "record/MomeryMap.h"

class TMainFrm : public gui::TForm {
 public:
  // The window works with the program's converter, settings and request block; all outlive it.
  TMainFrm(TPsToPDF& converter, TSettings& settings, TshareDataClass& requestMap);
  ~TMainFrm() override;

  std::u16string GetInputPsFilePath() const { return PsPath; }

  gui::TImage* Image1 = nullptr;
  gui::TLabel* Label3 = nullptr;
  gui::TPanel* Panel1 = nullptr;
  gui::TLabel* Label1 = nullptr;
  gui::TComboBox* SaveToComBox = nullptr;
  gui::TLabel* Label2 = nullptr;
  gui::TComboBox* PdfOprComBox = nullptr;
  gui::TPanel* Panel2 = nullptr;
  gui::TButton* CreatPdfBtn = nullptr;
  gui::TButton* Button1 = nullptr;
  gui::TStatusBar* StatusBar1 = nullptr;
  gui::TTimer* Timer;
  gui::TTimer* TopTimer;
  gui::TSaveDialog* SaveDlg;

  std::u16string PsPath;
  std::u16string PsTitle;
  int32_t TopTimerTime = 0;

  TPsToPDF& PsToPdf;
  TSettings& IniSettings;
  TshareDataClass& RequestMap;

  // Handlers.
  void FormShow();
  void FormClose();
  void TimerTimer();
  void TopTimerTimer();
  void Button1Click();
  void CreatPdfBtnClick();
  void SaveToComBoxChange();
  void PdfOprComBoxChange();
  void Image1Click();
  void Label3Click();

  // The status line shown for Ghostscript's latest output line: "Processing :" and the line
  // without its first and last three characters.
  static std::u16string StatusLine(const std::u16string& lastLine);

 protected:
  void Showing() override;
  bool Closing() override;

 private:
  // Ends raised by the converter's worker, waiting to be carried out on the GUI thread.
  struct TMailbox {
    explicit TMailbox(TMainFrm* owner) : Owner(owner) {}
    std::atomic<int> Pending{0};
    TMainFrm* Owner;  // GUI thread only; cleared when the window goes
  };

  void BuildControls();
  void LoadChoices();
  std::u16string ChooseOutputFile();
  void StartConversion(const std::u16string& input, const std::u16string& output,
                       const std::u16string& switches);
  void ConversionTerminated();
  // Carries out every end that the worker has raised; with `waitForWorker`, first lets a worker
  // that has finished its run but not yet raised its end do so.
  void DeliverTerminations(bool waitForWorker);
  void LayOut();
  std::u16string SaveToFolder() const;

  std::shared_ptr<TMailbox> mailbox_ = std::make_shared<TMailbox>(this);
  // The destination of a client's request served by this window, once it serves one.
  std::optional<std::u16string> clientDestination_;
  platform::TFileStamp clientBefore_;  // what was at that destination before Ghostscript started
};
