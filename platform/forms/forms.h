// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small window toolkit on top of Qt Widgets with the names and behaviour the program
// relies on: forms with outer sizes and captions, labels, edits, raised clickable
// panels, check boxes, push buttons, tab order, and a backing picture for the forms
// that the program draws on. All of it lives on the GUI thread.
#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/raster/raster.h"

class QPainter;

// Outer frame allowance of a window: 4 pixels of sizing border on each side and a
// 19-pixel caption, so the client area of an outer W x H window is (W-8) x (H-27).
inline constexpr int kFrameBorder = 4;
inline constexpr int kCaptionHeight = 19;

QColor ToQColor(raster::TColor color);
// The system button face colour.
QColor ButtonFaceColor();

// The window font: "MS Sans Serif" 11 px where present, else the system's sans-serif face.
QFont DefaultFormFont();
// The command panels' font: bold "Times New Roman" 16 px, else the system's serif face.
QFont PanelFont();

using TNotifyEvent = std::function<void()>;
enum class TMouseButton { mbLeft, mbRight, mbMiddle };
using TMouseEvent = std::function<void(TMouseButton button, Qt::KeyboardModifiers shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(Qt::KeyboardModifiers shift, int x, int y)>;

// Places a control at (left, top) with the given size in its form's client area.
void SetBounds(QWidget* control, int left, int top, int width, int height);

class TForm : public QWidget {
public:
    // outerWidth x outerHeight is the window size including frame and caption.
    TForm(const std::string& caption, int outerWidth, int outerHeight);

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    void SetColor(QColor color);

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
    // Shows the form maximised, or only brings it to the front if it is visible and not
    // minimised (a minimised form is restored maximised), and waits (at most about 2 s)
    // until the window system has shown it with its maximised size, so that the client
    // size read afterwards is the maximised one, and on an X server also until it is
    // active and above the program's other windows. The wait serves events; it stops
    // early as soon as abandonWait() holds. On native Wayland, where a minimised state
    // is never reported, a visible form is hidden and shown maximised again.
    void ShowMaximised(const std::function<bool()>& abandonWait = {});
    // Hides the form.
    void Close();

    // The form's picture: a bitmap the form owns, drawn at the client area's top-left
    // corner; repaints show it again until it is replaced, and the background shows
    // where it does not reach. CopyPicture copies the top-left overlap of a bitmap and
    // the client area and paints it at once; TFormFrames hands over whole bitmaps.
    void CopyPicture(const raster::TBitmap& bitmap);
    void ClearPicture();
    // A copy of the picture; a null image when there is none.
    QImage Picture() const;

    // A mouse press at client (x, y): runs OnMouseDown through the handler wrapper, as a
    // press of the mouse does (the keyboard marker presses through here too).
    void MouseDown(TMouseButton button, Qt::KeyboardModifiers shift, int x, int y);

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
    void ShowMaximisedNatively(const std::function<bool()>& abandonWait);
    // Makes next the picture and paints at once, in one piece, wherever it can differ
    // from the picture it replaces; returns that picture.
    std::unique_ptr<raster::TBitmap> ReplacePicture(std::unique_ptr<raster::TBitmap> next);
    void WaitUntilInFront(bool maximised, const std::function<bool()>& abandonWait);
    // A picture that covers the client area needs no background painted under it.
    void UpdateOpaquePainting();

    QSize designClientSize_;
    std::unique_ptr<raster::TBitmap> picture_;
};

// The frames of a run on a form. Each frame is drawn off-screen on a bitmap of the
// size given at construction; Present() makes it the form's picture as it is, without
// copying, and the next frame is drawn on the other bitmap, which holds the frame
// before. The form keeps the last presented frame after the frames end; a frame drawn
// but not presented (a run ended by an error) is released unseen.
class TFormFrames {
public:
    TFormFrames(TForm& form, int width, int height);
    TFormFrames(const TFormFrames&) = delete;
    TFormFrames& operator=(const TFormFrames&) = delete;

    // The bitmap the next frame is drawn on; never the one the form shows.
    raster::TBitmap& Bitmap() { return *drawing_; }
    // Shows the drawn frame at once; the window receives only what changed.
    void Present();

private:
    TForm& form_;
    std::unique_ptr<raster::TBitmap> drawing_;
    std::unique_ptr<raster::TBitmap> spare_;  // the second bitmap until the first frame is shown
};

class TLabel : public QLabel {
public:
    TLabel(QWidget* parent, const std::string& caption, int left, int top, int width, int height);
};

class TEdit : public QLineEdit {
public:
    TEdit(QWidget* parent, const std::string& text, int left, int top, int width, int height);
    std::string Text() const;
    void SetText(const std::string& text);
    // Select the whole text when the focus arrives other than by a mouse click.
    bool AutoSelect = true;

protected:
    void focusInEvent(QFocusEvent* event) override;
    // The sunken border, or the focus frame in its place while the edit has the focus.
    void paintEvent(QPaintEvent* event) override;
};

// The keyboard focus frame of edits, check boxes and buttons: two pixels of black just
// inside the rectangle, 5:1 against the olive panel and more against white and the
// button face.
inline constexpr QRgb kFocusFrameColor = 0xFF000000;
inline constexpr int kFocusFrameWidth = 2;
void DrawFocusFrame(QPainter& painter, const QRect& rect);

// A raised panel with a centred caption that acts as a command button; takes no focus.
// Screen readers see a push button named by its caption, with a Press action.
class TPanel : public QFrame {
public:
    TPanel(QWidget* parent, const std::string& caption, int left, int top, int width, int height);
    std::string Caption() const;
    void SetColor(QColor color);
    void SetCaptionStyle(const QFont& font, QColor color);
    TNotifyEvent OnClick;
    QLabel* CaptionLabel() const { return caption_; }
    // Runs OnClick as a click does, without the pressed look.
    void Click();
    // Click() from the event loop, so that the caller (a screen reader's Press) returns
    // at once, as a button's animateClick does.
    void ClickLater();
    // Keys that click the panel from any window of the application while none of them
    // is blocked by a box (no pixel changes).
    void SetShortcut(const QKeySequence& keys);
    QKeySequence Shortcut() const { return shortcut_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* caption_;
    bool pressed_ = false;
    QKeySequence shortcut_;
};

// A check box whose OnClick runs whenever its state changes, by the user or in code.
class TCheckBox : public QCheckBox {
public:
    TCheckBox(QWidget* parent, const std::string& caption, int left, int top, int width, int height);
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }
    TNotifyEvent OnClick;
    // Where the focus frame goes: around the box and the caption's text, within the control.
    QRect FocusFrameRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // While it has the focus the check box is drawn over its neighbours, which may
    // overlap its edges, so that none of them covers part of the focus frame; it goes
    // back to its place in the stacking order when it loses the focus.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QPointer<QWidget> stackedUnder_;
};

// A push button, with the focus frame while it has the focus.
class TButton : public QPushButton {
public:
    TButton(QWidget* parent, const std::string& caption, int left, int top, int width, int height);
    // A button placed by a layout.
    explicit TButton(const std::string& caption);
    TNotifyEvent OnClick;
    TMouseMoveEvent OnMouseMove;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Connect();
};

// A keyboard way to press a form where the mouse would: the arrow keys move a marker
// over the client area (Shift for ten pixels a step), and Enter or Space presses the
// form at the marker through TForm::MouseDown, as a mouse press there does. The marker
// is hidden until an arrow key is pressed on it or on a watched control; it then
// appears at the centre of the client area and takes the focus. Mouse input goes
// through it to the form. Screen readers read Describe(x, y) as its name, hear it
// change at every move, and can press it.
class TKeyboardMarker : public QWidget {
public:
    explicit TKeyboardMarker(TForm* form);
    // Client position of the marker's centre.
    QPoint Position() const { return position_; }
    bool Placed() const { return placed_; }
    // Hides the marker; the next arrow key shows it at the centre again.
    void Reset();
    // Shows the marker (at the centre the first time), moves it by (dx, dy) within the
    // client area and gives it the focus.
    void MoveBy(int dx, int dy);
    // Presses the form at the marker.
    void Press();
    // Press() from the event loop (a screen reader's Press returns at once).
    void PressLater();
    // Arrow keys pressed on control (a control of the form) move the marker instead.
    void WatchArrowsOn(QWidget* control);
    std::string Name() const;
    std::function<std::string(int x, int y)> Describe;

    // Half the side of the square drawn around the marker's centre.
    static constexpr int kHalfSide = 7;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TForm* form_;
    QPoint position_;
    bool placed_ = false;
};

// Chains the tab order through the given controls, in order.
void SetTabOrder(const std::vector<QWidget*>& controls);
