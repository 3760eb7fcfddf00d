// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/controls.h"

#include <cstdio>
#include <map>

#include "platform/web/form.h"
#include "platform/web/page_calls.h"

namespace {

// Controls by page number, entered by the constructor and erased by the destructor, so an event
// for a control already gone finds nothing. The pointers do not own; the form does.
std::map<int, TControlBase*>& Controls() {
    static std::map<int, TControlBase*> controls;
    return controls;
}

struct TShortcutEntry {
    TShortCut keys;
    TPanel* panel;
};

// Panel pointers are not owned and entries are not removed, so a panel with a shortcut must
// outlive the last PressShortcut.
std::vector<TShortcutEntry>& Shortcuts() {
    static std::vector<TShortcutEntry> shortcuts;
    return shortcuts;
}

}  // namespace

std::string CssColor(raster::TColor color) {
    // Room for '#', six digits and the NUL. The mask drops the top byte so that there are never
    // more than six digits: 0xFF0000FF gives #0000ff.
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(color & 0xFFFFFFu));
    return text;
}

// Adopt passes ownership to the form, so a control is created with new and not deleted by its
// creator. The kind comes as an int because controls.h does not include page_calls.h.
TControlBase::TControlBase(TForm* form, int kind, const std::string& caption, int left, int top, int width, int height)
    : form_(form),
      id_(page::NewControl(form->Id(), static_cast<page::TControlKind>(kind), caption, left, top, width, height)) {
    Controls()[id_] = this;
    form->Adopt(this);
}

TControlBase::~TControlBase() { Controls().erase(id_); }

TControlBase* ControlWithId(int id) {
    const auto found = Controls().find(id);
    return found == Controls().end() ? nullptr : found->second;
}

void TControlBase::SetEnabled(bool enabled) {
    enabled_ = enabled;
    page::SetEnabled(id_, enabled);
}

void TControlBase::SetFocus() { page::Focus(id_); }

TLabel::TLabel(TForm* parent, const std::string& caption, int left, int top, int width, int height)
    : TControlBase(parent, static_cast<int>(page::TControlKind::Label), caption, left, top, width, height) {}

// A label's for attribute holds the id of the element it names: here fp and the edit's number, so
// edit 12 gives fp12.
void TLabel::SetFocusControl(TEdit* edit) { page::SetAttribute(Id(), "for", "fp" + std::to_string(edit->Id())); }

TEdit::TEdit(TForm* parent, const std::string& text, int left, int top, int width, int height)
    : TControlBase(parent, static_cast<int>(page::TControlKind::Edit), text, left, top, width, height) {}

// Read from the page at each call. No copy is kept here, so typed text is seen without a change
// event.
std::string TEdit::Text() const { return page::Value(Id()); }

void TEdit::SetText(const std::string& text) { page::SetValue(Id(), text); }

TEdit::TAutoSelect& TEdit::TAutoSelect::operator=(bool on) {
    on_ = on;
    page::SetAttribute(edit_.Id(), "data-auto-select", on ? "1" : "0");
    return *this;
}

TPanel::TPanel(TForm* parent, const std::string& caption, int left, int top, int width, int height)
    : TControlBase(parent, static_cast<int>(page::TControlKind::Panel), caption, left, top, width, height),
      caption_(caption) {}

void TPanel::SetColor(raster::TColor color) { page::SetStyle(Id(), "background-color", CssColor(color)); }

void TPanel::SetCaptionStyle(TFontRole role, raster::TColor color) {
    page::SetStyle(Id(), "font",
                   role == TFontRole::Panel ? "bold 16px \"Liberation Serif\", serif"
                                            : "11px \"Liberation Sans Narrow\", sans-serif");
    page::SetStyle(Id(), "color", CssColor(color));
}

void TPanel::Click() { RunIfSet(OnClick); }

void TPanel::SetShortcut(TShortCut keys) {
    Shortcuts().push_back({keys, this});
    page::AddShortcut(keys.Key, keys.Shift);
}

bool PressShortcut(int key, TShiftState shift) {
    for (const TShortcutEntry& entry : Shortcuts()) {
        // Shift must match exactly, so an extra modifier is no match. Where two panels share keys,
        // the first registered wins.
        if (entry.keys.Key != key || entry.keys.Shift != shift) continue;
        // The list is not read again after the handler, which may itself add a shortcut and so
        // move the entries.
        entry.panel->Click();
        return true;
    }
    return false;
}

TCheckBox::TCheckBox(TForm* parent, const std::string& caption, int left, int top, int width, int height)
    : TControlBase(parent, static_cast<int>(page::TControlKind::CheckBox), caption, left, top, width, height) {}

bool TCheckBox::Checked() const { return checked_; }

void TCheckBox::SetChecked(bool checked) {
    // An unchanged state runs no OnClick. Otherwise checked_ is set first, so the handler reads
    // the new state.
    if (checked == checked_) return;
    checked_ = checked;
    page::SetChecked(Id(), checked);
    RunIfSet(OnClick);
}

// The box the user clicked has its new state already; the program learns it here.
void TCheckBox::PageChange() {
    const bool checked = page::Checked(Id());
    // The page's present state is compared, not one stored with the event. Two quick clicks served
    // together both read the original state, and OnClick does not run.
    if (checked == checked_) return;
    checked_ = checked;
    RunIfSet(OnClick);
}

TButton::TButton(TForm* parent, const std::string& caption, int left, int top, int width, int height)
    : TControlBase(parent, static_cast<int>(page::TControlKind::Button), caption, left, top, width, height) {}

void TButton::PageClick() { RunIfSet(OnClick); }

void TButton::PageMouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) CallHandler([&] { OnMouseMove(shift, x, y); });
}

void SetTabOrder(const std::vector<TControlBase*>& controls) {
    std::vector<int> ids;
    for (const TControlBase* control : controls) ids.push_back(control->Id());
    page::SetTabOrder(ids.data(), static_cast<int>(ids.size()));
}
