// A demonstration of the layer, the way to look at it by hand: a main frame with a menu bar of
// real menus whose client paints and animates, a picture-like child frame inside it with
// scroll bars, and from the menus a dialog with every control class, a message box and the
// file and font dialogs. Not part of the program.
#pragma once

#include "platform/pm.h"

// What the demonstration opens as soon as its loop runs.
enum class DemoShow { Nothing, Menu, Controls, MessageBox, FileDialog, FontDialog };

// The commands of its menus.
enum : USHORT {
  kDemoOpen = 101,
  kDemoSaveAs,
  kDemoExit,
  kDemoControls = 201,
  kDemoMessage,
  kDemoFont,
  kDemoAnimate = 301,
  kDemoPicture,
  kDemoAbout = 401,
};

// Opens the demonstration windows; returns the main frame. *childFrame (when not null)
// receives the inner frame.
HWND demoOpen(HAB hab, HWND* childFrame, DemoShow show = DemoShow::Nothing);

// After `ms`, from whatever loop runs then (a dialog's, a menu's), calls `done` and ends the
// program with WM_QUIT.
void demoFinishAfter(HWND frame, ULONG ms, void (*done)());
