// The program's start and end outside the main window: main's steps, the command line, the
// choice of the language, the what's-new notice, started programs and the order of shutdown.
#pragma once

#include <cstdint>

#include "platform/pm_types.h"

// The whole run of the program: start-up, the message loop and shutdown. Returns main's exit
// code: 0 after a normal end, non-zero when the window system or the main window could not be
// set up (reported on stderr).
int runProgram(int argc, char** argv);

// The steps of runProgram, for the tests and the start-up benchmark: start-up up to the
// message loop (0 when the main window stands, else non-zero after a report on stderr), the
// loop itself, and shutDown below.
int startProgram(int argc, char** argv);
void runMessageLoop();

// Sets the program and start directories from the program's own path (/proc/self/exe) and the
// current directory; the configuration directory is left empty for the command line.
void findProgramDirectory();
// Unless the command line chose one, the configuration directory becomes the user's own
// (defaultConfigDirectory); it stays empty when there is none, and the settings then live in
// memory only.
void setDefaultConfigDirectory();
// Pass 0 (before any window exists): language and configuration directory. Pass 1 (first tick
// of the main window's timer 3): opens the pictures named on the command line, and names those
// that are no readable file, each with its reason, in one message.
void parseCommandLine(int pass);
// Builds the dictionary of the chosen language, asking with the language dialog when neither
// the command line nor the configuration chose one.
void chooseLanguage();
MRESULT languageDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// The notice shown after start until the user ticks its box.
void showWhatsNew();

// Starts a program whose end reaches the notify window as WM_APPTERMINATENOTIFY (mp2 its exit
// code). The parameter line is split into words as a shell splits them; nothing is expanded.
// The title is accepted and not used. Returns the handle of the started program, 0 on failure
// (after a message box naming the reason). With an error file the program's standard error goes
// into that file (made or emptied first), else to this program's own.
HAPP startExternalProgram(const char* program, const char* parameters, const char* directory,
                          const char* title, ULONG programType, int32_t onTop, HWND notify,
                          const char* errorFile = nullptr);

// The shutdown after the message loop: closes the picture windows with their questions, deletes
// the dialog and panel objects and the menus, stores the settings and writes the configuration
// file, then ends the use of the window system. Returns 0 when the run ended; 1 when a picture
// window stayed open because its save failed or was cancelled: the caller then runs the message
// loop again.
int shutDown();
