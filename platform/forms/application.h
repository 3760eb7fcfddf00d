// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Application-wide services: the handler wrapper with its error box, the message and
// question boxes, the application cursor, the keyboard latch behind GetAsyncKeyState,
// and Sleep. GUI thread only.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QPushButton;

// Runs an event handler. An exception escaping it is reported in the error box
// (error icon, OK, the message with a full stop added when its last character sorts
// after '.') and goes no further. Every handler of the program is called through here.
void CallHandler(const std::function<void()>& handler);

// The title of the application's boxes: the platform default, the executable's name.
std::string ApplicationTitle();

enum class TModalResult { mrNone, mrOk, mrYes, mrNo };

// The program's message and question boxes: application-modal, with the given text,
// title, icon and buttons. A plain box has no icon. Esc answers No in the question box,
// and Y and N answer it too; closing it with its close button answers nothing (mrNone).
class TMessageDialog : public QDialog {
public:
    enum class Kind { Plain, Error, Question };
    TMessageDialog(Kind kind, const std::string& text, const std::string& title);
    std::string Text() const;
    Kind BoxKind() const { return kind_; }
    // Answers the box as a click on that button would (tests use this).
    void Answer(TModalResult result);
    TModalResult Result() const { return result_; }
    bool Answered() const { return answered_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Kind kind_;
    QLabel* text_;
    TModalResult result_ = TModalResult::mrNone;
    bool answered_ = false;
};

// A plain box (text and OK, no icon), titled with the application title.
void ShowMessage(const std::string& text);
// The error box.
void ShowErrorBox(const std::string& message);
// "Confirm" box with "&Yes" (default) and "&No" (Esc); returns mrYes, mrNo or mrNone
// when it was closed with its close button.
TModalResult AskYesNo(const std::string& text);

// Called with every box just before it runs modally (tests answer boxes from here).
void SetMessageBoxHook(std::function<void(TMessageDialog&)> hook);

// Application cursor: while it is not crDefault it shows over every window.
enum class TCursor { crDefault, crCross };
void SetScreenCursor(TCursor cursor);
TCursor ScreenCursor();

// Virtual key codes of the run's keys.
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_P = 0x50;
inline constexpr int VK_F1 = 0x70;

// Installs the application-wide key latch (once, after the QApplication exists).
void InstallKeyboardLatch();
// Serves pending events, then reads the key's latch: bit 0x8000 when the key is down
// now, bit 1 when it was pressed since the previous query of that key; the "pressed"
// indication is reset. Keys typed into a message box do not latch.
std::int16_t GetAsyncKeyState(int virtualKey);
// While set, the run's keys are kept from the focused control (they belong to the run).
void SetRunKeysCaptured(bool captured);
// Forgets every latched key (tests).
void ResetKeyboardLatch();

// Serves events until ms milliseconds have passed (a negative delay is no delay);
// returns early when WakeUp() is called.
void Sleep(int ms);
// Blocks until at least one event has been served or WakeUp() is called.
void WaitForInput();
// Ends a Sleep or WaitForInput in progress.
void WakeUp();
