// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's message and question boxes and the error box, as the program calls
// them. GUI thread only.
#include <string>

// The title of the application's boxes: the platform default, the executable's name.
std::string ApplicationTitle();

enum class TModalResult { mrNone, mrOk, mrYes, mrNo };

// A plain box (text and OK, no icon), titled with the application title.
void ShowMessage(const std::string& text);
// The error box.
void ShowErrorBox(const std::string& message);
// "Confirm" box with "&Yes" (default) and "&No" (Esc); returns mrYes, mrNo or mrNone
// when it was closed with its close button.
TModalResult AskYesNo(const std::string& text);
