// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/form.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/web/controls.h"
#include "platform/web/page_calls.h"

namespace {

// The system button face: the desktop's default window colour (Qt's Fusion palette).
constexpr raster::TColor kButtonFace = 0xEFEFEF;

std::map<int, TForm*>& Forms() {
    static std::map<int, TForm*> forms;
    return forms;
}

// The bitmap's 0xFFRRGGBB pixels as the canvas takes them: bytes R, G, B, A.
const std::uint8_t* CanvasPixels(const raster::TBitmap& bitmap) {
    // One buffer for all calls keeps its memory from frame to frame. The returned pointer holds
    // only until the next call.
    static std::vector<std::uint32_t> scratch;
    const std::size_t count = static_cast<std::size_t>(bitmap.Width()) * bitmap.Height();
    scratch.resize(count);
    const std::uint32_t* source = bitmap.Bits();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = source[i];
        // Swaps red and blue and leaves alpha and green: 0xFF112233 becomes 0xFF332211, which lies
        // in little-endian memory as 11 22 33 FF.
        scratch[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
    return reinterpret_cast<const std::uint8_t*>(scratch.data());
}

}  // namespace

TForm* FormWithId(int id) {
    const auto found = Forms().find(id);
    return found == Forms().end() ? nullptr : found->second;
}

void RefreshShownDescriptions() {
    // A description handler must not destroy a form, since this loop still stands on its map
    // entry.
    for (const auto& [id, form] : Forms())
        if (form->Visible()) form->RefreshDescription();
}

// The given size is the whole window's. The page is given the client area: less a border on each
// side and, in height, the caption.
TForm::TForm(const std::string& caption, int outerWidth, int outerHeight)
    : caption_(caption),
      id_(page::NewForm(caption, outerWidth - 2 * kFrameBorder, outerHeight - 2 * kFrameBorder - kCaptionHeight)) {
    Forms()[id_] = this;
    SetColor(kButtonFace);
}

TForm::~TForm() {
    // Controls are destroyed here, while the form's other members still exist, rather than along
    // with those members afterwards.
    controls_.clear();
    Forms().erase(id_);
}

void TForm::Adopt(TControlBase* control) { controls_.emplace_back(control); }

void TForm::SetCaption(const std::string& caption) {
    caption_ = caption;
    page::SetCaption(id_, caption);
}

void TForm::SetColor(raster::TColor color) {
    color_ = color;
    page::SetStyle(id_, "--fp-form-colour", CssColor(color));
}

int TForm::ClientWidth() const { return page::ClientWidth(id_); }
int TForm::ClientHeight() const { return page::ClientHeight(id_); }
int TForm::Left() const { return page::FormLeft(id_); }
int TForm::Top() const { return page::FormTop(id_); }
// The page places both coordinates at once, so the other one is read back and passed on unchanged.
void TForm::SetLeft(int left) { page::PlaceForm(id_, left, Top()); }
void TForm::SetTop(int top) { page::PlaceForm(id_, Left(), top); }

void TForm::SetClientBounds(int left, int top, int width, int height) {
    page::SetClientBounds(id_, left, top, width, height);
}

void TForm::CentreOnScreen() { page::CentreForm(id_); }

void TForm::Show() {
    page::ShowForm(id_, false);
    visible_ = true;
    RefreshDescription();
}

void TForm::ShowMaximised(const std::function<bool()>&) {
    page::ShowForm(id_, true);
    visible_ = true;
    RefreshDescription();
}

void TForm::Close() {
    // Without a query handler the form closes. It is hidden and visible_ is false before OnClose
    // runs, so that handler finds the form already gone from the screen.
    bool allowed = true;
    if (OnCloseQuery) CallHandler([&] { allowed = OnCloseQuery(); });
    if (!allowed) return;
    page::HideForm(id_);
    visible_ = false;
    RunIfSet(OnClose);
}

void TForm::SetMouseTracking(bool tracking) { page::SetMouseTracking(id_, tracking); }

void TForm::CopyPicture(const raster::TBitmap& bitmap) {
    // The picture is cropped, not scaled, to the client area: 800 by 600 in a client area of 640
    // by 700 keeps 640 by 600. The lower bound of 0 below keeps a negative size from the new
    // bitmap.
    const int w = std::min(bitmap.Width(), ClientWidth());
    const int h = std::min(bitmap.Height(), ClientHeight());
    auto copy = std::make_unique<raster::TBitmap>(std::max(w, 0), std::max(h, 0));
    raster::CopyTopLeft(bitmap, *copy);
    ReplacePicture(std::move(copy));
}

void TForm::ClearPicture() {
    picture_.reset();
    page::ClearPicture(id_);
}

void TForm::DrawShown(raster::TBitmap& bitmap) const {
    raster::TCanvas& canvas = bitmap.Canvas();
    // The whole bitmap is painted first, as the picture may be smaller or absent.
    canvas.Brush.Color = color_;
    canvas.FillRect(0, 0, bitmap.Width(), bitmap.Height());
    if (picture_) raster::CopyTopLeft(*picture_, bitmap);
}

// Takes over next, which must not be null, and hands the previous picture to the caller, null if
// there was none. The page gets the pixels before next is moved from.
std::unique_ptr<raster::TBitmap> TForm::ReplacePicture(std::unique_ptr<raster::TBitmap> next) {
    page::PutPicture(id_, CanvasPixels(*next), next->Width(), next->Height());
    return std::exchange(picture_, std::move(next));
}

void TForm::FramePresented() { page::CountFrame(); }

void TForm::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) CallHandler([&] { OnMouseDown(button, shift, x, y); });
}

void TForm::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) CallHandler([&] { OnMouseMove(shift, x, y); });
}

void TForm::RefreshDescription() {
    // Without a handler the page's description stays as it is.
    if (!AccessibleDescription) return;
    std::string text;
    CallHandler([&] { text = AccessibleDescription(); });
    page::SetDescription(id_, text);
}
