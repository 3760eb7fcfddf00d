// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/form_frames.h"

#include "platform/web/form.h"
#include "platform/web/page_calls.h"

TFormFrames::TFormFrames(TForm& form, int width, int height)
    : form_(form),
      drawing_(std::make_unique<raster::TBitmap>(width, height)),
      spare_(std::make_unique<raster::TBitmap>(width, height)) {}

// The first frame replaces whatever the form showed before, which is released; from
// then on the two bitmaps take turns.
void TFormFrames::Present() {
    std::unique_ptr<raster::TBitmap> shown = form_.ReplacePicture(std::move(drawing_));
    drawing_ = spare_ ? std::move(spare_) : std::move(shown);
    page::CountFrame();
}
