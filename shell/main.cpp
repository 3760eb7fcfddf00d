// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/application.h"
#include "shell/forms.h"

// Hands RunApplication the functions that create and destroy the windows, and returns its result.
int main(int argc, char* argv[]) { return RunApplication(argc, argv, CreateForms, DestroyForms); }
