// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/form.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "platform/forms/announce.h"
#include "platform/forms/fonts.h"
#include "platform/forms/qt_keys.h"
#include "platform/forms/window_placement.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

TMouseButton ToMouseButton(Qt::MouseButton button) {
    if (button == Qt::RightButton) return TMouseButton::mbRight;
    if (button == Qt::MiddleButton) return TMouseButton::mbMiddle;
    return TMouseButton::mbLeft;
}

// The bitmap's pixels as an image, without copying; valid while the bitmap lives.
QImage ImageView(const raster::TBitmap& bitmap) {
    return QImage(reinterpret_cast<const uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(), bitmap.BytesPerLine(),
                  QImage::Format_RGB32);
}

// The area of the client to repaint when next replaces previous as the picture.
QRegion RepaintArea(const raster::TBitmap* previous, const raster::TBitmap& next) {
    if (!previous) return QRegion(0, 0, next.Width(), next.Height());
    QRegion region;
    for (const raster::TRect& r : raster::ChangedArea(*previous, next))
        region += QRect(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1);
    return region;
}

}  // namespace

TForm::TForm(const std::string& caption, int outerWidth, int outerHeight)
    : QWidget(nullptr),
      designClientSize_(outerWidth - 2 * kFrameBorder, outerHeight - 2 * kFrameBorder - kCaptionHeight) {
    setAccessibleName(Q(caption));
    setWindowTitle(Q(caption));
    setFont(DefaultFormFont());
    resize(designClientSize_);
    SetBackground(ButtonFaceColor());
}

std::string TForm::Caption() const { return windowTitle().toStdString(); }

// The caption is the window's name for screen readers, and often the program's only
// answer to what the user did: each time it is set, it is announced once, changed or
// not. Qt announces a newly set accessible name, in some releases (6.11) only when it
// differs from the old one, and a new window title only in some releases (6.8, not
// 6.4) and only when it changes the name; so the name is set (or, unchanged, announced
// here) first, and the title then leaves the name as it is.
void TForm::SetCaption(const std::string& caption) {
    const QString name = Q(caption);
    if (accessibleName() == name)
        NotifyNameChanged(this);
    else
        setAccessibleName(name);
    setWindowTitle(name);
}

void TForm::SetColor(raster::TColor color) { SetBackground(ToQColor(color)); }

void TForm::SetBackground(const QColor& color) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    setAutoFillBackground(true);
}

void TForm::CentreOnScreen() {
    const QSize outer(designClientSize_.width() + 2 * kFrameBorder,
                      designClientSize_.height() + 2 * kFrameBorder + kCaptionHeight);
    CentreWindowOnScreen(*this, outer);
}

void TForm::Show() { ShowInFront(*this); }

void TForm::ShowMaximised(const std::function<bool()>& abandonWait) {
    ShowMaximisedInFront(*this, designClientSize_, abandonWait);
}

void TForm::MoveFrame(int left, int top) { MoveWindowFrame(*this, left, top); }

void TForm::Close() {
    bool allowed = true;
    if (OnCloseQuery) CallHandler([&] { allowed = OnCloseQuery(); });
    if (!allowed) return;
    hide();
    RunIfSet(OnClose);
}

void TForm::CopyPicture(const raster::TBitmap& bitmap) {
    const int w = std::min(bitmap.Width(), width());
    const int h = std::min(bitmap.Height(), height());
    auto copy = std::make_unique<raster::TBitmap>(w, h);
    raster::CopyTopLeft(bitmap, *copy);
    ReplacePicture(std::move(copy));
}

void TForm::ClearPicture() {
    picture_.reset();
    UpdateOpaquePainting();
    update();
}

QImage TForm::Picture() const { return picture_ ? ImageView(*picture_).copy() : QImage(); }

void TForm::DrawShown(raster::TBitmap& bitmap) const {
    raster::TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.Color = ToTColor(palette().color(QPalette::Window));
    canvas.FillRect(0, 0, bitmap.Width(), bitmap.Height());
    if (picture_) raster::CopyTopLeft(*picture_, bitmap);
}

std::unique_ptr<raster::TBitmap> TForm::ReplacePicture(std::unique_ptr<raster::TBitmap> next) {
    const QRegion changed = RepaintArea(picture_.get(), *next);
    std::unique_ptr<raster::TBitmap> previous = std::exchange(picture_, std::move(next));
    UpdateOpaquePainting();
    if (!changed.isEmpty()) repaint(changed);
    return previous;
}

void TForm::UpdateOpaquePainting() {
    const bool covers = picture_ && picture_->Width() >= width() && picture_->Height() >= height();
    setAttribute(Qt::WA_OpaquePaintEvent, covers);
}

// Only the picture is painted here: the background under the parts it does not cover
// is Qt's, and where it covers the client area Qt paints none.
void TForm::paintEvent(QPaintEvent* event) {
    if (!picture_) return;
    const QImage view = ImageView(*picture_);
    QPainter painter(this);
    for (const QRect& area : event->region()) {
        const QRect source = area & view.rect();
        if (!source.isEmpty()) painter.drawImage(source.topLeft(), view, source);
    }
}

void TForm::resizeEvent(QResizeEvent* event) {
    UpdateOpaquePainting();
    QWidget::resizeEvent(event);
}

// The window system's close button only hides the form, as Close() does; the
// window itself lives on until the program ends.
void TForm::closeEvent(QCloseEvent* event) {
    event->ignore();
    Close();
}

void TForm::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) CallHandler([&] { OnMouseDown(button, shift, x, y); });
}

void TForm::mousePressEvent(QMouseEvent* event) {
    if (!OnMouseDown) return QWidget::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    MouseDown(ToMouseButton(event->button()), ToShiftState(event->modifiers()), p.x(), p.y());
}

void TForm::mouseMoveEvent(QMouseEvent* event) {
    if (!OnMouseMove) return QWidget::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    CallHandler([&] { OnMouseMove(ToShiftState(event->modifiers()), p.x(), p.y()); });
}
