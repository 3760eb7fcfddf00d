// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The controls of the forms: labels, edits, raised clickable panels, check boxes and
// push buttons, placed in their form's client area, and the tab order. Edits, check
// boxes and buttons draw the focus frame while they have the focus. GUI thread only.
#include <QCheckBox>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <string>
#include <vector>

#include "platform/forms/control.h"
#include "platform/forms/events.h"
#include "platform/forms/focus_frame.h"
#include "platform/forms/font_role.h"
#include "platform/raster/raster.h"

// Places a control at (left, top) with the given size in its form's client area.
void SetBounds(QWidget* control, int left, int top, int width, int height);

class TEdit;

class TLabel : public TControl<QLabel> {
public:
    TLabel(QWidget* parent, const std::string& caption, int left, int top, int width, int height);
    // The label names the edit (for screen readers, and its mnemonic focuses it).
    void SetFocusControl(TEdit* edit);
};

class TEdit : public TControl<QLineEdit> {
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

// A raised panel with a centred caption that acts as a command button; takes no focus.
// Screen readers see a push button named by its caption, with a Press action.
class TPanel : public TControl<QFrame> {
public:
    TPanel(QWidget* parent, const std::string& caption, int left, int top, int width, int height);
    std::string Caption() const;
    void SetColor(raster::TColor color);
    void SetCaptionStyle(TFontRole role, raster::TColor color);
    TNotifyEvent OnClick;
    QLabel* CaptionLabel() const { return caption_; }
    // Runs OnClick as a click does, without the pressed look.
    void Click();
    // Click() from the event loop, so that the caller (a screen reader's Press) returns
    // at once, as a button's animateClick does.
    void ClickLater();
    // Keys that click the panel from any window of the application while none of them
    // is blocked by a box (no pixel changes).
    void SetShortcut(const TShortCut& shortcut);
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
class TCheckBox : public TControl<QCheckBox> {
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
class TButton : public TControl<TFocusFramedButton> {
public:
    TButton(QWidget* parent, const std::string& caption, int left, int top, int width, int height);
    // A button placed by a layout.
    explicit TButton(const std::string& caption);
    TNotifyEvent OnClick;
    TMouseMoveEvent OnMouseMove;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Connect();
};

// Chains the tab order through the given controls, in order.
void SetTabOrder(const std::vector<QWidget*>& controls);
