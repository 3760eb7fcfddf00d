// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which of the forms' fonts a caption is drawn in: the window font, or the command
// panels' bold serif font.
enum class TFontRole { Form, Panel };
