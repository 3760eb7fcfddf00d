// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The browser layer's window toolkit: the same classes and members that sim/, editor/
// and shell/ use from the Qt layer, as elements of the page.
#include "platform/forms/font_role.h"
#include "platform/web/controls.h"
#include "platform/web/form.h"
#include "platform/forms/form_frames.h"
#include "platform/web/keyboard_marker.h"
