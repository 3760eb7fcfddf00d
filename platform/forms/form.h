// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window of the program: outer size and caption, colour and font, a picture the
// program draws on, mouse events and closing. GUI thread only.
#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/forms/events.h"
#include "platform/raster/raster.h"

// Outer frame allowance of a window: 4 pixels of sizing border on each side and a
// 19-pixel caption, so the client area of an outer W x H window is (W-8) x (H-27).
inline constexpr int kFrameBorder = 4;
inline constexpr int kCaptionHeight = 19;

class TForm : public QWidget {
public:
    // outerWidth x outerHeight is the window size including frame and caption.
    TForm(const std::string& caption, int outerWidth, int outerHeight);

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    void SetColor(raster::TColor color);

    int ClientWidth() const { return width(); }
    int ClientHeight() const { return height(); }
    // Screen position of the outer frame's top-left corner.
    int Left() const { return pos().x(); }
    int Top() const { return pos().y(); }
    // Moving and centring do nothing where the window system places the windows
    // itself (native Wayland).
    void SetLeft(int left) { MoveFrame(left, Top()); }
    void SetTop(int top) { MoveFrame(Left(), top); }

    // Centres the outer frame on the primary screen.
    void CentreOnScreen();
    // Makes the form visible and brings it to the front (where the window system lets
    // a program do that).
    void Show();
    // Shows the form maximised and in front, and waits until the window system has
    // given it its maximised size (ShowMaximisedInFront in window_placement.h). The
    // wait serves events; it stops early as soon as abandonWait() holds.
    void ShowMaximised(const std::function<bool()>& abandonWait = {});
    // Hides the form.
    void Close();
    bool Visible() const { return isVisible(); }
    // Places the client area at (left, top) on the screen with the given size.
    void SetClientBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }
    // With tracking on, OnMouseMove runs also while no mouse button is held.
    void SetMouseTracking(bool tracking) { setMouseTracking(tracking); }

    // The form's picture: a bitmap the form owns, drawn at the client area's top-left
    // corner; repaints show it again until it is replaced, and the background shows
    // where it does not reach. CopyPicture copies the top-left overlap of a bitmap and
    // the client area and paints it at once; TFormFrames hands over whole bitmaps.
    void CopyPicture(const raster::TBitmap& bitmap);
    void ClearPicture();
    // A copy of the picture; a null image when there is none.
    QImage Picture() const;
    // Fills the bitmap with what the client area shows from its top-left corner: the
    // picture where it reaches, the form's background colour elsewhere.
    void DrawShown(raster::TBitmap& bitmap) const;

    // A mouse press at client (x, y): runs OnMouseDown through the handler wrapper, as a
    // press of the mouse does (the keyboard marker presses through here too).
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y);

    // Close by the window system or Close(): OnCloseQuery may refuse it (return false);
    // OnClose runs after the form was hidden.
    std::function<bool()> OnCloseQuery;
    TNotifyEvent OnClose;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    // What the form shows, in words, for screen readers; asked for whenever a reader
    // reads the description, so it may follow a run without costing a frame anything.
    std::function<std::string()> AccessibleDescription;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    friend class TFormFrames;
    void MoveFrame(int left, int top);
    void SetBackground(const QColor& color);
    // Makes next the picture and paints at once, in one piece, wherever it can differ
    // from the picture it replaces; returns that picture.
    std::unique_ptr<raster::TBitmap> ReplacePicture(std::unique_ptr<raster::TBitmap> next);
    // After each frame TFormFrames presents: nothing more to do on the desktop.
    void FramePresented() {}
    // A picture that covers the client area needs no background painted under it.
    void UpdateOpaquePainting();

    QSize designClientSize_;
    std::unique_ptr<raster::TBitmap> picture_;
};
