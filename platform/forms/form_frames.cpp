// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/form_frames.h"

// The layer's TForm: the Qt layer's, or the browser layer's in the browser build.
#include "platform/forms/forms.h"

TFormFrames::TFormFrames(TForm& form, int width, int height)
    : form_(form),
      drawing_(std::make_unique<raster::TBitmap>(width, height)),
      spare_(std::make_unique<raster::TBitmap>(width, height)) {}

// The first frame replaces whatever the form showed before, which is released; from
// then on the two bitmaps take turns.
void TFormFrames::Present() {
    std::unique_ptr<raster::TBitmap> shown = form_.ReplacePicture(std::move(drawing_));
    drawing_ = spare_ ? std::move(spare_) : std::move(shown);
    form_.FramePresented();
}
