#pragma once
// The program body: the single probe for a client's request and the two paths it chooses between.
#include <string>

#include "core/MomeryMap.h"

class TApplication;

// Variables of the unattended path.
extern std::u16string JobPsPath;
extern std::u16string JobPsTitle;
extern TSharedDataStr StatusData;
extern std::u16string LastOutLine;
void ReleaseProgramBodyVariables();

// Runs the body on an initialised application; returns the exit code.
int RunProgramBody(TApplication& app, bool hasDisplay);

// The unattended path: converts the job to the client's destination, reporting in the writer
// block. Raises when the writer block cannot be made.
void RunUnattendedPath();
// The interactive path: the main window receives and converts the job under the user's eyes.
void RunInteractivePath(TApplication& app);
