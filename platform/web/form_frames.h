// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frames of a run on a form. Each frame is drawn off-screen on a bitmap of the
// size given at construction; Present() makes it the form's picture, and the next frame
// is drawn on the other bitmap. The form keeps the last presented frame.
#include <memory>

#include "platform/raster/raster.h"

class TForm;

class TFormFrames {
public:
    TFormFrames(TForm& form, int width, int height);
    TFormFrames(const TFormFrames&) = delete;
    TFormFrames& operator=(const TFormFrames&) = delete;

    // The bitmap the next frame is drawn on; never the one the form shows.
    raster::TBitmap& Bitmap() { return *drawing_; }
    // Shows the drawn frame (counted in window.fpFrames).
    void Present();

private:
    TForm& form_;
    std::unique_ptr<raster::TBitmap> drawing_;
    std::unique_ptr<raster::TBitmap> spare_;
};
