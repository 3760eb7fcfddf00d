// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The controls of the forms as HTML controls of the page: labels, edits, raised
// clickable panels, check boxes and push buttons at their layout's pixels in their
// form's client area, and the tab order.
#include <string>
#include <vector>

#include "platform/forms/events.h"
#include "platform/forms/font_role.h"
#include "platform/raster/raster.h"

class TForm;

// What every control offers: enabling and the focus. The form owns its controls.
class TControlBase {
public:
    virtual ~TControlBase();
    TControlBase(const TControlBase&) = delete;
    TControlBase& operator=(const TControlBase&) = delete;

    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    void SetFocus();
    // The page's number of the control's element.
    int Id() const { return id_; }

    // User input on the element, from the page.
    virtual void PageClick() {}
    virtual void PageChange() {}
    virtual void PageMouseMove(TShiftState, int, int) {}

protected:
    TControlBase(TForm* form, int kind, const std::string& caption, int left, int top, int width, int height);
    TForm* Form() const { return form_; }

private:
    TForm* form_;
    int id_;
    bool enabled_ = true;
};

// The control with the page's number id (nullptr when gone).
TControlBase* ControlWithId(int id);

class TEdit;

class TLabel : public TControlBase {
public:
    TLabel(TForm* parent, const std::string& caption, int left, int top, int width, int height);
    // The label names the edit (label for=).
    void SetFocusControl(TEdit* edit);
};

class TEdit : public TControlBase {
public:
    TEdit(TForm* parent, const std::string& text, int left, int top, int width, int height);
    std::string Text() const;
    void SetText(const std::string& text);

    // Select the whole text when the focus arrives other than by a mouse click.
    class TAutoSelect {
    public:
        explicit TAutoSelect(TEdit& edit) : edit_(edit) {}
        TAutoSelect& operator=(bool on);
        operator bool() const { return on_; }

    private:
        TEdit& edit_;
        bool on_ = true;
    };
    TAutoSelect AutoSelect{*this};
};

// A raised panel with a centred caption that acts as a command button; takes no focus.
class TPanel : public TControlBase {
public:
    TPanel(TForm* parent, const std::string& caption, int left, int top, int width, int height);
    std::string Caption() const { return caption_; }
    void SetColor(raster::TColor color);
    void SetCaptionStyle(TFontRole role, raster::TColor color);
    TNotifyEvent OnClick;
    // Runs OnClick as a click does.
    void Click();
    // Keys that click the panel from any window while no box is up.
    void SetShortcut(TShortCut keys);
    void PageClick() override { Click(); }

private:
    std::string caption_;
};

// Clicks the panel whose shortcut the keys are; false when there is none.
bool PressShortcut(int key, TShiftState shift);

// A check box whose OnClick runs whenever its state changes, by the user or in code.
class TCheckBox : public TControlBase {
public:
    TCheckBox(TForm* parent, const std::string& caption, int left, int top, int width, int height);
    bool Checked() const;
    void SetChecked(bool checked);
    TNotifyEvent OnClick;
    void PageChange() override;

private:
    bool checked_ = false;
};

class TButton : public TControlBase {
public:
    TButton(TForm* parent, const std::string& caption, int left, int top, int width, int height);
    TNotifyEvent OnClick;
    TMouseMoveEvent OnMouseMove;
    void PageClick() override;
    void PageMouseMove(TShiftState shift, int x, int y) override;
};

// Chains the tab order through the given controls, in order.
void SetTabOrder(const std::vector<TControlBase*>& controls);

// The colour as CSS writes it, #rrggbb.
std::string CssColor(raster::TColor color);
