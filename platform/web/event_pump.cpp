// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/event_pump.h"

#include "platform/web/controls.h"
#include "platform/web/form.h"
#include "platform/web/keyboard_marker.h"
#include "platform/web/page_calls.h"

namespace {

// Event kinds, as page/page.js queues them.
enum TEventKind {
    // A kind with no case in Dispatch is dropped, so a new number needs a case there and the same
    // value in the page's script.
    evClick = 1,
    evChange = 2,
    evKeyDown = 3,
    evKeyUp = 4,
    evMouseDown = 5,
    evMouseMove = 6,
    evClose = 7,
    evBoxAnswer = 8,
    evMarkerMove = 9,
    evMarkerPress = 10,
    evBlur = 11,
    evFocus = 12,
    evShortcut = 13,
};

TMouseButton MouseButtonOf(int button) {
    if (button == 1) return TMouseButton::mbRight;
    if (button == 2) return TMouseButton::mbMiddle;
    return TMouseButton::mbLeft;
}

void MouseMove(const page::TPageEvent& e) {
    const TShiftState shift = static_cast<TShiftState>(e.a);
    if (TForm* form = FormWithId(e.target)) return form->MouseMove(shift, e.b, e.c);
    if (TControlBase* control = ControlWithId(e.target)) control->PageMouseMove(shift, e.b, e.c);
}

// dynamic_cast of a null pointer gives null, so a number that is gone and a control of another
// class both end as nullptr.
TKeyboardMarker* MarkerWithId(int id) { return dynamic_cast<TKeyboardMarker*>(ControlWithId(id)); }

// The fields a to d change meaning with the kind: a mouse press has button, shift, x, y, while a
// move has shift, x, y. Targets are looked up as each event is served, since an earlier handler
// may have destroyed them.
void Dispatch(const page::TPageEvent& e) {
    switch (e.kind) {
        case evClick:
            if (TControlBase* control = ControlWithId(e.target)) control->PageClick();
            break;
        case evChange:
            if (TControlBase* control = ControlWithId(e.target)) control->PageChange();
            break;
        case evKeyDown: LatchKeyDown(e.a); break;
        case evKeyUp: LatchKeyUp(e.a); break;
        case evMouseDown:
            if (TForm* form = FormWithId(e.target))
                form->MouseDown(MouseButtonOf(e.a), static_cast<TShiftState>(e.b), e.c, e.d);
            break;
        case evMouseMove: MouseMove(e); break;
        case evClose:
            if (TForm* form = FormWithId(e.target)) form->Close();
            break;
        case evBoxAnswer: BoxAnswered(e.target, e.a); break;
        case evMarkerMove:
            if (TKeyboardMarker* marker = MarkerWithId(e.target)) marker->MoveBy(e.a, e.b);
            break;
        case evMarkerPress:
            if (TKeyboardMarker* marker = MarkerWithId(e.target)) marker->Press();
            break;
        // The release of a held key may go elsewhere once the focus is lost, and the key would
        // stay down.
        case evBlur: ReleaseAllKeys(); break;
        case evFocus:
            if (TForm* form = FormWithId(e.target)) form->RefreshDescription();
            break;
        case evShortcut: PressShortcut(e.a, static_cast<TShiftState>(e.b)); break;
        default: break;
    }
}

}  // namespace

void WaitForUserInput() {
    RefreshShownDescriptions();
    // This only waits; the caller must then call ServePendingEvents to have the event handled.
    page::WaitForPageEvent(-1);
}

bool ServePendingEvents() {
    bool served = false;
    page::TPageEvent event;
    // A handler may open a box or sleep, which serves the queue from inside Dispatch. The event is
    // a local copy, so the nested call does not overwrite it.
    while (page::NextEvent(event)) {
        served = true;
        Dispatch(event);
    }
    return served;
}
