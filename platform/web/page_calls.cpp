// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/web/page_calls.h"

#include <emscripten.h>
#include <emscripten/em_js.h>

#include <vector>

// The page script (page/page.js) defines the global fpPage. Strings cross as UTF-8.
// clang-format off
EM_JS(int, fp_new_form, (const char* caption, int w, int h), {
    return fpPage.newForm(fpPage.text(HEAPU8, caption), w, h);
});
// The text arrives as an address in the program's memory. fpPage.text makes the JavaScript string
// inside the call, while the caller's std::string still holds the bytes.
EM_JS(void, fp_set_caption, (int id, const char* text), { fpPage.setCaption(id, fpPage.text(HEAPU8, text)); });
EM_JS(void, fp_set_description, (int id, const char* text), { fpPage.setDescription(id, fpPage.text(HEAPU8, text)); });
EM_JS(void, fp_place_form, (int id, int left, int top), { fpPage.placeForm(id, left, top); });
EM_JS(void, fp_centre_form, (int id), { fpPage.centreForm(id); });
EM_JS(void, fp_set_client_bounds, (int id, int l, int t, int w, int h), { fpPage.setClientBounds(id, l, t, w, h); });
EM_JS(int, fp_client_width, (int id), { return fpPage.form(id).clientWidth; });
EM_JS(int, fp_client_height, (int id), { return fpPage.form(id).clientHeight; });
// A maximised window reports 0 here and in fp_form_top, whatever left and top its page record
// holds.
EM_JS(int, fp_form_left, (int id), { var f = fpPage.form(id); return f.maximised ? 0 : f.left; });
EM_JS(int, fp_form_top, (int id), { var f = fpPage.form(id); return f.maximised ? 0 : f.top; });
// A flag crosses as an int, and != 0 turns it into a real JavaScript boolean.
EM_JS(void, fp_show_form, (int id, int maximised), { fpPage.showForm(id, maximised != 0); });
EM_JS(void, fp_hide_form, (int id), { fpPage.hideForm(id); });
EM_JS(void, fp_set_tracking, (int id, int on), { fpPage.setTracking(id, on != 0); });
// The clamped array is a view of the program's own memory, not a copy: w * h * 4 bytes from rgba,
// so 640 x 480 spans 1228800. It is good only during the call, since later drawing changes the
// bytes under it and growth of the memory detaches it.
EM_JS(void, fp_put_picture, (int id, const void* rgba, int w, int h), {
    fpPage.putPicture(id, new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), w, h);
});
EM_JS(void, fp_clear_picture, (int id), { fpPage.clearPicture(id); });
// window.fpFrames must already be a number, because ++ on an undefined property gives NaN and it
// stays NaN.
EM_JS(void, fp_count_frame, (), { window.fpFrames++; });
EM_JS(int, fp_new_control, (int form, int kind, const char* caption, int l, int t, int w, int h), {
    return fpPage.newControl(form, kind, fpPage.text(HEAPU8, caption), l, t, w, h);
});
// Removing the attribute differs from setting it to "": an attribute present with an empty value
// still counts as on for HTML's boolean attributes.
EM_JS(void, fp_set_attribute, (int id, const char* name, const char* value), {
    var e = fpPage.element(id);
    var v = fpPage.text(HEAPU8, value);
    if (v.length) e.setAttribute(fpPage.text(HEAPU8, name), v); else e.removeAttribute(fpPage.text(HEAPU8, name));
});
// A check box's number leads to the input itself, so the style goes to its parent, which holds
// both the box and its caption.
EM_JS(void, fp_set_style, (int id, const char* property, const char* value), {
    var e = fpPage.element(id);
    if (e.type === "checkbox") e = e.parentElement;
    e.style.setProperty(fpPage.text(HEAPU8, property), fpPage.text(HEAPU8, value));
});
// Setting textContent on a check box's parent would delete the input inside it, so only the
// parent's last child, the caption, is rewritten.
EM_JS(void, fp_set_text, (int id, const char* text), {
    var e = fpPage.element(id);
    var t = fpPage.text(HEAPU8, text);
    if (e.type === "checkbox") e.parentElement.lastChild.textContent = t; else e.textContent = t;
});
EM_JS(int, fp_value, (int id, char* buffer, int capacity), {
    var v = fpPage.element(id).value;
    return fpPage.writeText(HEAPU8, v, buffer, capacity);
});
EM_JS(void, fp_set_value, (int id, const char* text), { fpPage.element(id).value = fpPage.text(HEAPU8, text); });
EM_JS(int, fp_checked, (int id), { return fpPage.element(id).checked ? 1 : 0; });
EM_JS(void, fp_set_checked, (int id, int on), { fpPage.element(id).checked = on != 0; });
EM_JS(void, fp_set_enabled, (int id, int on), { fpPage.setEnabled(id, on != 0); });
// Without preventScroll the browser may scroll the page to bring the focused element into view.
EM_JS(void, fp_focus, (int id), { fpPage.element(id).focus({preventScroll: true}); });
// ids is a byte address and HEAP32 is indexed in 4-byte units, hence >> 2: address 1024 with count
// 3 reads entries 256 to 258. Array.from copies them, so the page's list doesn't depend on the
// caller's array afterwards.
EM_JS(void, fp_set_tab_order, (const int* ids, int count), {
    fpPage.setTabOrder(Array.from(HEAP32.subarray(ids >> 2, (ids >> 2) + count)));
});
EM_JS(void, fp_watch_arrows, (int control, int marker), { fpPage.watchArrows(control, marker); });
EM_JS(void, fp_place_marker, (int id, int x, int y, int half), { fpPage.placeMarker(id, x, y, half); });
EM_JS(void, fp_hide_element, (int id), { fpPage.element(id).hidden = true; });
EM_JS(void, fp_add_shortcut, (int key, int shift), { fpPage.addShortcut(key, shift); });
EM_JS(int, fp_open_box, (int kind, const char* title, const char* text), {
    return fpPage.openBox(kind, fpPage.text(HEAPU8, title), fpPage.text(HEAPU8, text));
});
EM_JS(void, fp_close_box, (int n), { fpPage.closeBox(n); });
EM_JS(void, fp_set_run_keys_captured, (int on), { fpPage.setRunKeysCaptured(on != 0); });
EM_JS(void, fp_set_cross, (int on), { fpPage.setCross(on != 0); });
EM_JS(void, fp_set_ready, (), { window.fpReady = true; });
EM_JS(void, fp_ended, (), { fpPage.ended(); });
// Formats 1.5 in the browser's language and picks out the decimal part. A comma returns 44, while
// a separator outside ASCII, such as the Arabic one (U+066B), falls back to 46, the full stop.
EM_JS(int, fp_decimal_separator, (), {
    var part = new Intl.NumberFormat().formatToParts(1.5).find(function(p) { return p.type === "decimal"; });
    var c = part ? part.value : ".";
    return c.length === 1 && c.charCodeAt(0) < 128 ? c.charCodeAt(0) : 46;
});
// Writes six consecutive ints, so out must have room for all of them. With an empty queue it
// returns 0 and leaves out untouched.
EM_JS(int, fp_next_event, (int* out), {
    var e = fpPage.nextEvent();
    if (!e) return 0;
    for (var i = 0; i < 6; i++) HEAP32[(out >> 2) + i] = e[i];
    return 1;
});
// The one asynchronous import: the program's stack is saved (ASYNCIFY) while the
// browser runs, and restored when the promise resolves.
EM_ASYNC_JS(void, fp_wait_event, (int ms), { await fpPage.waitEvent(ms); });
// clang-format on

namespace page {

int NewForm(const std::string& caption, int clientWidth, int clientHeight) {
    return fp_new_form(caption.c_str(), clientWidth, clientHeight);
}
void SetCaption(int form, const std::string& caption) { fp_set_caption(form, caption.c_str()); }
void SetDescription(int form, const std::string& text) { fp_set_description(form, text.c_str()); }
void PlaceForm(int form, int left, int top) { fp_place_form(form, left, top); }
void CentreForm(int form) { fp_centre_form(form); }
void SetClientBounds(int form, int left, int top, int width, int height) {
    fp_set_client_bounds(form, left, top, width, height);
}
int ClientWidth(int form) { return fp_client_width(form); }
int ClientHeight(int form) { return fp_client_height(form); }
int FormLeft(int form) { return fp_form_left(form); }
int FormTop(int form) { return fp_form_top(form); }
void ShowForm(int form, bool maximised) { fp_show_form(form, maximised ? 1 : 0); }
void HideForm(int form) { fp_hide_form(form); }
void SetMouseTracking(int form, bool on) { fp_set_tracking(form, on ? 1 : 0); }
// rgba must point at width * height * 4 bytes with no padding between rows.
void PutPicture(int form, const std::uint8_t* rgba, int width, int height) {
    fp_put_picture(form, rgba, width, height);
}
void ClearPicture(int form) { fp_clear_picture(form); }
void CountFrame() { fp_count_frame(); }

// The kind crosses as its number, so the values of TControlKind have to agree with those the page
// script uses.
int NewControl(int form, TControlKind kind, const std::string& caption, int left, int top, int width, int height) {
    return fp_new_control(form, static_cast<int>(kind), caption.c_str(), left, top, width, height);
}
void SetAttribute(int element, const std::string& name, const std::string& value) {
    fp_set_attribute(element, name.c_str(), value.c_str());
}
void SetStyle(int element, const std::string& property, const std::string& value) {
    fp_set_style(element, property.c_str(), value.c_str());
}
void SetText(int element, const std::string& text) { fp_set_text(element, text.c_str()); }

// Relies on fp_value returning the whole text's length in bytes even when the buffer is too small.
// A 100-byte text returns 100, which isn't below 64, so the buffer grows to 101 and the second
// pass succeeds. The strict comparison keeps a byte for the terminator: a text of exactly 64 bytes
// also takes a second pass.
std::string Value(int edit) {
    std::vector<char> buffer(64);
    for (;;) {
        const int length = fp_value(edit, buffer.data(), static_cast<int>(buffer.size()));
        if (length < static_cast<int>(buffer.size())) return std::string(buffer.data(), length);
        buffer.resize(length + 1);
    }
}

void SetValue(int edit, const std::string& text) { fp_set_value(edit, text.c_str()); }
bool Checked(int box) { return fp_checked(box) != 0; }
void SetChecked(int box, bool checked) { fp_set_checked(box, checked ? 1 : 0); }
void SetEnabled(int element, bool enabled) { fp_set_enabled(element, enabled ? 1 : 0); }
void Focus(int element) { fp_focus(element); }
void SetTabOrder(const int* elements, int count) { fp_set_tab_order(elements, count); }
void WatchArrows(int control, int marker) { fp_watch_arrows(control, marker); }
void PlaceMarker(int marker, int x, int y, int halfSide) { fp_place_marker(marker, x, y, halfSide); }
void HideElement(int element) { fp_hide_element(element); }
void AddShortcut(int key, unsigned shift) { fp_add_shortcut(key, static_cast<int>(shift)); }

int OpenBox(TBoxKind kind, const std::string& title, const std::string& text) {
    return fp_open_box(static_cast<int>(kind), title.c_str(), text.c_str());
}
void CloseBox(int box) { fp_close_box(box); }

void SetRunKeysCaptured(bool captured) { fp_set_run_keys_captured(captured ? 1 : 0); }
void SetCrossCursor(bool on) { fp_set_cross(on ? 1 : 0); }
void SetReady() { fp_set_ready(); }
void ShowEnded() { fp_ended(); }

bool NextEvent(TPageEvent& event) {
    int record[6];
    if (!fp_next_event(record)) return false;
    // The fields are filled by position, so the page's record must keep the order kind, target, a,
    // b, c, d. On false, event keeps its earlier contents.
    event = {record[0], record[1], record[2], record[3], record[4], record[5]};
    return true;
}

// The return doesn't tell an event from a timeout; the caller learns which by calling NextEvent.
void WaitForPageEvent(int ms) { fp_wait_event(ms); }
// The cast loses nothing, as the script returns codes below 128 only.
char DecimalSeparator() { return static_cast<char>(fp_decimal_separator()); }
double Now() { return emscripten_get_now(); }

}  // namespace page
