// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window toolkit for the program's windows and the layers above (editor, sim,
// shell): forms, their frames and controls, the keyboard marker, fonts and colours.
// The browser build has its own layer with the same classes; the desktop build uses
// the one on Qt Widgets here. Files inside platform/forms include the unit they use,
// never this header.
#ifdef FP_BROWSER
#include "platform/web/forms.h"
#else
#include "platform/forms/controls.h"
#include "platform/forms/fonts.h"
#include "platform/forms/form.h"
#include "platform/forms/form_frames.h"
#include "platform/forms/keyboard_marker.h"
#endif
