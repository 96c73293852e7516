#pragma once
// One run of the program. The modules' objects are members, declared in the start-up order, so
// construction brings them up in that order and destruction shuts them down in the reverse one;
// a shut-down step that fails is recorded and the later steps still run.
#include <memory>
#include <string>
#include <vector>

#include "forms/MainUnit.h"
#include "gui/Application.h"
#include "gui/PngImage.h"
#include "job/GetGsExePath.h"
#include "job/TIniSettings.h"
#include "job/TPsToPdfUnit.h"
#include "record/MomeryMap.h"

class TProgram {
 public:
  // Starts the modules. `shutdownErrors` collects the texts of failed shut-down steps and must
  // outlive the program object.
  TProgram(gui::TApplication& app, bool hasDisplay, std::vector<std::string>& shutdownErrors);
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  // The program body on the initialised application: the one probe for a client's request, then
  // one of the two paths. Returns the exit code; raises what escapes the body.
  int Run();

 private:
  // Saves the settings when it goes, just before the store itself; a failure is recorded.
  class TSaveSettingsAtEnd {
   public:
    TSaveSettingsAtEnd(TSettings& settings, std::vector<std::string>& errors)
        : settings_(settings), errors_(errors) {}
    ~TSaveSettingsAtEnd();

   private:
    TSettings& settings_;
    std::vector<std::string>& errors_;
  };

  void RunUnattendedPath();
  void RunInteractivePath();
  bool ReceiveJob();
  void WriteStatus(std::u16string TSharedDataStr::*field, const std::u16string& text);

  gui::TApplication& app_;
  const bool hasDisplay_;
  std::vector<std::string>& shutdownErrors_;

 public:
  // MomeryMap: the request block (only ever read) and the writer block.
  TshareDataClass RequestMap{RequestMapName};
  TshareDataClass WriterMap{WriterMapName};
  // GetGsExePath: GsRegistryPath starts empty.
  TGsLocator GsLocator;
  // TPsToPdfUnit: the one converter.
  TPsToPDF PsToPdf{GsLocator};
  // The banner's picture format.
  TPngImageSupport PngImage;
  // TIniSettings: the settings file beside the executable, saved at every end.
  TSettings IniSettings{SettingsFilePath()};

 private:
  TSaveSettingsAtEnd saveSettings_{IniSettings, shutdownErrors_};

 public:
  // The program body's own variables, released first. MainFrm is owned by the application.
  TMainFrm* MainFrm = nullptr;
  std::u16string JobPsPath;
  std::u16string JobPsTitle;
  TSharedDataStr StatusData;
  std::u16string LastOutLine;
};
