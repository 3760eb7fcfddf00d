// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Application-wide services for the layers above (editor, sim, shell): the handler
// wrapper, the cursor, the key latch and Sleep (events.h), and the message, question
// and error boxes (boxes.h). Files inside platform/forms include the unit they use,
// never this header.
#include "platform/forms/boxes.h"
#include "platform/forms/events.h"
