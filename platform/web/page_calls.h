// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The browser layer's calls into the page (page/page.js): the elements of the windows,
// controls and boxes, addressed by the number the page gave them, and the queue of user
// events. Every call returns at once except WaitForPageEvent, the one that gives control
// back to the browser.
#include <cstdint>
#include <string>

namespace page {

// Kinds of control, as the page knows them.
enum class TControlKind { Label = 1, Edit = 2, Panel = 3, CheckBox = 4, Button = 5, Marker = 6 };
// Kinds of box, as the page knows them.
enum class TBoxKind { Plain = 0, Error = 1, Question = 2 };

int NewForm(const std::string& caption, int clientWidth, int clientHeight);
void SetCaption(int form, const std::string& caption);
void SetDescription(int form, const std::string& text);
void PlaceForm(int form, int left, int top);
void CentreForm(int form);
void SetClientBounds(int form, int left, int top, int width, int height);
// Client size in the program's pixels (device pixels for a maximised window).
int ClientWidth(int form);
int ClientHeight(int form);
int FormLeft(int form);
int FormTop(int form);
void ShowForm(int form, bool maximised);
void HideForm(int form);
void SetMouseTracking(int form, bool on);
// Shows width x height pixels, rows of R, G, B, A bytes, as the form's picture.
void PutPicture(int form, const std::uint8_t* rgba, int width, int height);
void ClearPicture(int form);
// One more frame presented on the plot window (window.fpFrames).
void CountFrame();

int NewControl(int form, TControlKind kind, const std::string& caption, int left, int top, int width, int height);
// An attribute of the element (an empty value removes it), a style property of the
// element as placed (a check box's label), the caption text.
void SetAttribute(int element, const std::string& name, const std::string& value);
void SetStyle(int element, const std::string& property, const std::string& value);
void SetText(int element, const std::string& text);
std::string Value(int edit);
void SetValue(int edit, const std::string& text);
bool Checked(int box);
void SetChecked(int box, bool checked);
void SetEnabled(int element, bool enabled);
void Focus(int element);
void SetTabOrder(const int* elements, int count);
void WatchArrows(int control, int marker);
void PlaceMarker(int marker, int x, int y, int halfSide);
void HideElement(int element);
void AddShortcut(int key, unsigned shift);

int OpenBox(TBoxKind kind, const std::string& title, const std::string& text);
void CloseBox(int box);

void SetRunKeysCaptured(bool captured);
void SetCrossCursor(bool on);
// window.fpReady: the control panel is up.
void SetReady();
// The "has ended" state that replaces the windows.
void ShowEnded();

// The next queued user event, false when there is none.
struct TPageEvent {
    int kind = 0;
    int target = 0;
    int a = 0, b = 0, c = 0, d = 0;
};
bool NextEvent(TPageEvent& event);
// Gives control back to the browser until an event is queued, or ms milliseconds have
// passed (never when ms < 0); 0 lets the browser run once (paint, input) and returns.
void WaitForPageEvent(int ms);
// The decimal separator of the browser's language ('.' where it is more than one byte).
char DecimalSeparator();
// Milliseconds since the page was opened.
double Now();

}  // namespace page
