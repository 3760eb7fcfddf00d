// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window of the program in the browser page: a section with a title bar and a client
// area, positioned in the page's pixels; colour, a picture on a canvas, mouse events
// and closing. The program's thread only (the page has one).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/events.h"
#include "platform/raster/raster.h"

// Outer frame allowance of a window: 4 pixels of border on each side and a 19-pixel
// title bar, so the client area of an outer W x H window is (W-8) x (H-27).
inline constexpr int kFrameBorder = 4;
inline constexpr int kCaptionHeight = 19;

class TControlBase;

class TForm {
public:
    // outerWidth x outerHeight is the window size including frame and caption.
    TForm(const std::string& caption, int outerWidth, int outerHeight);
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    void SetColor(raster::TColor color);

    // The client size: the design size, or for the maximised plot window the viewport
    // less the title bar, in device pixels.
    int ClientWidth() const;
    int ClientHeight() const;
    // Page position of the outer frame's top-left corner.
    int Left() const;
    int Top() const;
    void SetLeft(int left);
    void SetTop(int top);
    // The client area's rectangle in the page (it sets the design size too).
    void SetClientBounds(int left, int top, int width, int height);

    // Centres the window in the browser's viewport.
    void CentreOnScreen();
    // Shows the window in front of the others.
    void Show();
    // Shows the window maximised, filling the viewport, in front. The size is known at
    // once; abandonWait has nothing to wait for.
    void ShowMaximised(const std::function<bool()>& abandonWait = {});
    // OnCloseQuery may refuse; the window is hidden, then OnClose runs.
    void Close();
    bool Visible() const { return visible_; }
    // OnMouseMove also without a button held.
    void SetMouseTracking(bool tracking);

    // The form's picture, drawn at the client's top-left corner on a canvas whose pixels
    // are the bitmap's. CopyPicture copies the top-left overlap of the bitmap and the
    // client area; TFormFrames hands over whole bitmaps.
    void CopyPicture(const raster::TBitmap& bitmap);
    void ClearPicture();
    // Fills the bitmap with what the client area shows from its top-left corner: the
    // picture where it reaches, the form's colour elsewhere.
    void DrawShown(raster::TBitmap& bitmap) const;

    // A mouse press at client (x, y): runs OnMouseDown through the handler wrapper.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y);

    std::function<bool()> OnCloseQuery;
    TNotifyEvent OnClose;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    // What the form shows, in words, for screen readers (the page's description of the
    // window, refreshed when it is shown or focused and when a run waits).
    std::function<std::string()> AccessibleDescription;

    // The page's number of the window (the browser layer's own use).
    int Id() const { return id_; }
    void RefreshDescription();
    // A move of the mouse over the client area, from the page.
    void MouseMove(TShiftState shift, int x, int y);
    // Takes ownership of a control made on this form.
    void Adopt(TControlBase* control);

private:
    friend class TFormFrames;
    // Makes next the picture and shows it; returns the picture it replaces.
    std::unique_ptr<raster::TBitmap> ReplacePicture(std::unique_ptr<raster::TBitmap> next);
    // After each frame TFormFrames presents: counted in the page's window.fpFrames.
    void FramePresented();

    std::string caption_;
    int id_;
    bool visible_ = false;
    raster::TColor color_;
    std::unique_ptr<raster::TBitmap> picture_;
    std::vector<std::unique_ptr<TControlBase>> controls_;
};

// Every window the page shows, by its number (nullptr when gone).
TForm* FormWithId(int id);
// Refreshes the descriptions of the windows shown.
void RefreshShownDescriptions();
