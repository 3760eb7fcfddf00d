// SPDX-License-Identifier: GPL-3.0-or-later
// The window toolkit on small forms of its own: edits, check boxes, panels, the
// handler wrapper and its error box, the question box, the key latch, Sleep, forms and
// the application cursor.
#include <QtTest>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/forms/application.h"
#include "platform/forms/forms.h"
#include "platform/rtl/errors.h"
#include "tests/support/boxes.h"
#include "tests/support/contrast.h"

namespace {

// Calls action with the active modal box as soon as one is up and is the active window
// (polled from the event loop, so it also works from inside the box's own modal loop).
// The box's access keys are shortcuts of its window, which match only while it is the
// active one; its activation can arrive after it is shown.
void WhenModalBoxIsUp(QObject* context, std::function<void(QWidget*)> action) {
    // The timer is a child of context and the connection is bound to it as well, so when context
    // is destroyed both the polling and a pending action end. With a local QObject as context,
    // action can therefore capture the test's locals by reference.
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [timer, action] {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr || !box->isVisible() || !box->isActiveWindow()) return;
        // Stopping comes before the call because action may close the box or run events of its
        // own. A timer still repeating could then call it a second time, perhaps on another box.
        // Until a box qualifies, the early return leaves the timer running and it looks again 5 ms
        // later.
        timer->stop();
        action(box);
    });
    timer->start(5);
}

// Closes a modal box left open after ms milliseconds, so that a box the test failed to
// answer ends the test instead of hanging it.
void CloseForgottenBoxAfter(QObject* context, int ms) {
    // Bound to context, the shot is dropped if context is destroyed first. A test that finishes in
    // time with a local context leaves nothing behind that could close a later test's box.
    QTimer::singleShot(ms, context, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
}

// The unsigned 16-bit result lets the tests write the held state as 0x8000 or 0x8001. Kept signed,
// a value with the top bit set would compare as a negative number.
std::uint16_t KeyState(int virtualKey) { return static_cast<std::uint16_t>(GetAsyncKeyState(virtualKey)); }

// Names the exception in a test data row, where a thrown object itself cannot be stored. Throw
// turns the name into the real exception inside the handler under test.
enum class ErrorKind { Convert, ZeroDivide, Runtime, Int, Foreign };

// An exception class from outside the program's and the standard library's hierarchies.
struct ForeignError {
    // A plain member, with no std::exception base behind it, so a catch clause for std::exception
    // does not match this type and its text stays out of reach there.
    std::string what;
};

// No path returns, as the attribute demands: Runtime breaks out of the switch to the last throw,
// which also takes a value outside the enumeration. ZeroDivide and Int ignore message, so their
// data rows leave it empty.
[[noreturn]] void Throw(ErrorKind kind, const std::string& message) {
    switch (kind) {
        case ErrorKind::Convert: throw rtl::EConvertError(message);
        case ErrorKind::ZeroDivide: throw rtl::EZeroDivide();
        case ErrorKind::Int: throw 42;
        case ErrorKind::Foreign: throw ForeignError{message};
        case ErrorKind::Runtime: break;
    }
    throw std::runtime_error(message);
}

// A pixel pattern that differs from its neighbours in every channel.
void FillPattern(raster::TBitmap& bitmap) {
    // The factor 0x010307 spreads one number over three bytes with different weights. Pixel (1, 0)
    // gives 37, which becomes 0x257003, and pixel (0, 1) gives 11, which becomes 0x0B214D. A copy
    // shifted by a column or row, or with swapped channels, therefore shows up. The mask keeps the
    // result within 24 bits, the form in which the tests compare it.
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            bitmap.SetPixel(x, y, (static_cast<raster::TColor>(x * 37 + y * 11) * 0x010307u) & 0xFFFFFFu);
}

}  // namespace

// The data tables keep their values in QVariant, so types of our own used as columns have to be
// declared to Qt's meta-type system. The macro specialises a Qt template and so stands outside the
// unnamed namespace.
Q_DECLARE_METATYPE(ErrorKind)
Q_DECLARE_METATYPE(TModalResult)
Q_DECLARE_METATYPE(TMessageDialog::Kind)

class TestForms : public QObject {
    Q_OBJECT

    // The fixture form: three edits in tab order, a check box, a panel and a plain
    // line edit.
    std::unique_ptr<TForm> form_;
    // These pointers own nothing. The controls are created on form_ and are not deleted here, so
    // they are usable from initTestCase until cleanupTestCase resets form_.
    TEdit* first_ = nullptr;
    TEdit* selecting_ = nullptr;  // AutoSelect on (the default)
    TEdit* plain_ = nullptr;      // AutoSelect off
    TCheckBox* check_ = nullptr;
    TPanel* panel_ = nullptr;
    QLineEdit* line_ = nullptr;
    TButton* button_ = nullptr;

    // Any name but "selecting" yields plain_, so a misspelt name in a data row would quietly test
    // the edit without AutoSelect.
    TEdit* EditNamed(const QString& name) { return name == "selecting" ? selecting_ : plain_; }
    // The control before the edit in the tab order.
    TEdit* EditBefore(TEdit* edit) { return edit == selecting_ ? first_ : selecting_; }

    // Key tests need this because shortcuts match in the active window and the focus widget
    // belongs to it. A failed QVERIFY returns from this helper alone: the test is recorded as
    // failed, but its caller carries on with the next statement.
    void Activate(QWidget* window) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

private slots:
    // Runs once, before the first test, and the form it builds is shared by the tests that follow.
    // The outer size 308 x 227 leaves a client area of 300 x 200 by the same margins of 8 and 27
    // that clientSizeFromOuterSize checks, which holds the controls placed below.
    void initTestCase() {
        InstallKeyboardLatch();
        form_ = std::make_unique<TForm>("Fixture", 308, 227);
        first_ = new TEdit(form_.get(), "first", 10, 10, 60, 21);
        selecting_ = new TEdit(form_.get(), "selecting", 10, 40, 60, 21);
        plain_ = new TEdit(form_.get(), "plain", 10, 70, 60, 21);
        plain_->AutoSelect = false;
        check_ = new TCheckBox(form_.get(), "Check", 100, 10, 80, 17);
        panel_ = new TPanel(form_.get(), "Go", 100, 40, 80, 30);
        line_ = new QLineEdit(form_.get());
        line_->setGeometry(100, 80, 80, 21);
        button_ = new TButton(form_.get(), "Button", 190, 10, 60, 25);
        // EditBefore relies on this order: Tab from first_ reaches selecting_, and Tab from
        // selecting_ reaches plain_. Changing it means changing that helper too.
        SetTabOrder({first_, selecting_, plain_, check_, line_});
        form_->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    void cleanupTestCase() { form_.reset(); }
    // Runs before each test and each data row. It drops key presses latched by an earlier row,
    // which the next query would otherwise report, and gives the activation back to the fixture
    // form after tests that opened forms of their own.
    void init() {
        ResetKeyboardLatch();
        Activate(form_.get());
    }
    // Runs after a failed test as well, which is why shared state is put back here and not at the
    // end of the tests. The handlers must go because they capture the test's locals by reference;
    // a later click would call into variables that no longer exist.
    void cleanup() {
        SetRunKeysCaptured(false);
        SetMessageBoxHook(nullptr);
        SetScreenCursor(TCursor::crDefault);
        check_->OnClick = nullptr;
        panel_->OnClick = nullptr;
    }

    // ---- edits ----

    void editAutoSelect_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("selected");
        QTest::addRow("auto-select, Tab") << "selecting"
                                          << "tab" << true;
        // The click rows expect no selection even with AutoSelect on, since a click places the
        // caret where the user pointed. The "mouse reason" row gets the same result without a
        // click, which shows that the focus reason decides it and not the press.
        QTest::addRow("auto-select, click") << "selecting"
                                            << "click" << false;
        QTest::addRow("auto-select, mouse focus reason") << "selecting"
                                                         << "mouse reason" << false;
        QTest::addRow("auto-select, other focus reason") << "selecting"
                                                         << "other reason" << true;
        QTest::addRow("no auto-select, Tab") << "plain"
                                             << "tab" << false;
        QTest::addRow("no auto-select, other focus reason") << "plain"
                                                            << "other reason" << false;
    }
    void editAutoSelect() {
        QFETCH(QString, edit);
        QFETCH(QString, how);
        TEdit* target = EditNamed(edit);
        TEdit* before = EditBefore(target);
        // A selection left by an earlier row would make the result meaningless, so it is cleared
        // first. The focus then goes to the preceding edit, so that target really gains it
        // afterwards and Tab has the right place to start from.
        target->deselect();
        before->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), before);
        if (how == "tab")
            QTest::keyClick(before, Qt::Key_Tab);
        else if (how == "click")
            QTest::mouseClick(target, Qt::LeftButton);
        else
            target->setFocus(how == "mouse reason" ? Qt::MouseFocusReason : Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), target);
        QTEST(target->hasSelectedText(), "selected");
        // Having some selection is not enough: AutoSelect must cover the whole text.
        if (target->hasSelectedText()) QCOMPARE(target->selectedText(), target->text());
    }

    // ---- check box ----

    void checkBoxOnClick_data() {
        QTest::addColumn<bool>("initially");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("runs");
        QTest::addColumn<bool>("checked");
        QTest::addRow("user click checks") << false << "click" << 1 << true;
        QTest::addRow("user click unchecks") << true << "click" << 1 << false;
        QTest::addRow("code checks") << false << "check" << 1 << true;
        QTest::addRow("code unchecks") << true << "uncheck" << 1 << false;
        // Setting the state the box already has must not run OnClick, hence 0 runs, whereas a
        // change made by code counts like a user's click.
        QTest::addRow("code sets checked again") << true << "check" << 0 << true;
        QTest::addRow("code sets unchecked again") << false << "uncheck" << 0 << false;
    }
    void checkBoxOnClick() {
        QFETCH(bool, initially);
        QFETCH(QString, action);
        // The starting state is set while OnClick is still empty, as cleanup left it. Assigning
        // the handler first would count this change as a run whenever the box had been in the
        // other state.
        check_->SetChecked(initially);
        int runs = 0;
        bool stateSeen = false;
        check_->OnClick = [&] {
            ++runs;
            stateSeen = check_->Checked();
        };
        if (action == "click")
            QTest::mouseClick(check_, Qt::LeftButton);
        else
            check_->SetChecked(action == "check");
        QTEST(runs, "runs");
        QTEST(check_->Checked(), "checked");
        if (runs > 0) QCOMPARE(stateSeen, check_->Checked());  // the handler sees the new state
    }

    // ---- panel ----

    void panelClick_data() {
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<int>("runs");
        // The panel is 80 x 30 and the press is at (10, 10). A release at (70, 25) is far from the
        // press but still inside, so it clicks; x = 85 lies past the right edge and y = -3 above
        // the top, and both cancel the click.
        QTest::addRow("release inside") << QPoint(70, 25) << 1;
        QTest::addRow("release to the right") << QPoint(85, 15) << 0;
        QTest::addRow("release above") << QPoint(40, -3) << 0;
    }
    void panelClick() {
        QFETCH(QPoint, release);
        int runs = 0;
        panel_->OnClick = [&] { ++runs; };
        QTest::mousePress(panel_, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(runs, 0);  // a press alone is no click
        QTest::mouseRelease(panel_, Qt::LeftButton, {}, release);
        QTEST(runs, "runs");
    }

    void panelTakesNoFocus() {
        QCOMPARE(panel_->focusPolicy(), Qt::NoFocus);
        first_->setFocus(Qt::OtherFocusReason);
        int runs = 0;
        panel_->OnClick = [&] { ++runs; };
        // The click must do its work and still leave the focus in first_, so both are checked: a
        // panel that ignored the mouse would also keep the focus where it was.
        QTest::mouseClick(panel_, Qt::LeftButton);
        QCOMPARE(runs, 1);
        QCOMPARE(QApplication::focusWidget(), first_);
    }

    // The panel's keys click it from the keyboard, wherever the focus is; a box up
    // blocks them, as it blocks the mouse.
    void panelShortcut() {
        panel_->SetShortcut({VK_F5});
        int runs = 0;
        panel_->OnClick = [&] { ++runs; };
        QTest::keyClick(first_, Qt::Key_F5);
        QCOMPARE(runs, 1);
        QTest::keyClick(check_, Qt::Key_F5);
        QCOMPARE(runs, 2);
        // The two timers have to be set before ShowMessage, which returns only once the box is
        // gone. The callback runs inside the box's modal loop, sends F5 there and then answers.
        // The count must stay at 2, and the shortcut must still be set afterwards.
        WhenModalBoxIsUp(form_.get(), [](QWidget* box) {
            QTest::keyClick(box, Qt::Key_F5);
            static_cast<TMessageDialog*>(box)->Answer(TModalResult::mrOk);
        });
        CloseForgottenBoxAfter(form_.get(), 5000);
        ShowMessage("box");
        QCOMPARE(runs, 2);
        QCOMPARE(panel_->Shortcut(), QKeySequence(Qt::Key_F5));
    }

    // A shortcut's key (a virtual key code, or a capital letter or digit) and its
    // modifiers make the Qt key sequence that clicks the panel.
    void panelShortcutKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<TShiftState>("shift");
        QTest::addColumn<QKeySequence>("sequence");
        QTest::newRow("Ctrl+Q") << int('Q') << ssCtrl << QKeySequence(Qt::CTRL | Qt::Key_Q);
        QTest::newRow("Shift+Alt+Esc") << VK_ESCAPE << (ssShift | ssAlt)
                                       << QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Escape);
        QTest::newRow("digit") << int('7') << TShiftState(0) << QKeySequence(Qt::Key_7);
        QTest::newRow("F12") << 0x7B << TShiftState(0) << QKeySequence(Qt::Key_F12);
        // A code with no Qt counterpart gives an empty sequence, although Ctrl was asked for as
        // well. The modifier must not survive alone as a shortcut.
        QTest::newRow("unknown key") << 0x01 << ssCtrl << QKeySequence();
    }
    void panelShortcutKeys() {
        QFETCH(int, key);
        QFETCH(TShiftState, shift);
        QFETCH(QKeySequence, sequence);
        // Each row gets a form of its own, so its shortcut cannot meet one left on the shared
        // panel or a key the fixture's controls use.
        TForm form("Keys", 208, 127);
        auto* panel = new TPanel(&form, "Go", 10, 10, 80, 30);
        panel->SetShortcut({key, shift});
        QCOMPARE(panel->Shortcut(), sequence);
        // An empty sequence holds no key that could be sent, so for the unknown key the comparison
        // above is the whole test.
        if (sequence.isEmpty()) return;
        int runs = 0;
        panel->OnClick = [&] { ++runs; };
        form.Show();
        Activate(&form);
        QTest::keySequence(&form, sequence);
        QCOMPARE(runs, 1);
    }

    // ClickLater returns first; the click follows from the event loop.
    void panelClickLater() {
        int runs = 0;
        panel_->OnClick = [&] { ++runs; };
        panel_->ClickLater();
        QCOMPARE(runs, 0);
        // QTRY_COMPARE runs the event loop until the count matches or its time is up. The check
        // for 0 before it is what shows that the click was put off and not made within ClickLater.
        QTRY_COMPARE(runs, 1);
    }

    // ---- focus frame ----

    // The focused edit, check box or button shows a ring of kFocusFrameWidth pixels of
    // the frame colour, which is gone when the focus leaves.
    void focusFrame_data() {
        QTest::addColumn<QString>("control");
        QTest::addRow("edit") << "edit";
        QTest::addRow("check box") << "check box";
        QTest::addRow("button") << "button";
    }
    void focusFrame() {
        QFETCH(QString, control);
        QWidget* widget = control == "edit"     ? static_cast<QWidget*>(first_)
                          : control == "button" ? static_cast<QWidget*>(button_)
                                                : check_;
        // The frame of a check box surrounds the rectangle it reports itself, while an edit and a
        // button carry theirs along their outer edge.
        const QRect ring = control == "check box" ? check_->FocusFrameRect() : widget->rect();
        // The inner rectangle, found by taking the frame width off each side, must not be empty.
        // Otherwise the membership test and the ring size below would no longer describe a ring.
        QVERIFY(ring.width() > 2 * kFocusFrameWidth && ring.height() > 2 * kFocusFrameWidth);
        const auto ringPixels = [&](const QImage& image) {
            int count = 0;
            for (int y = ring.top(); y <= ring.bottom(); ++y)
                for (int x = ring.left(); x <= ring.right(); ++x) {
                    // A pixel is on the ring if it is in the outer rectangle but not in the inner
                    // one. With a frame of 2 pixels, for example, a 60 x 21 rectangle would give
                    // 60 * 21 - 56 * 17 = 308 ring pixels.
                    const bool onRing =
                        !ring.adjusted(kFocusFrameWidth, kFocusFrameWidth, -kFocusFrameWidth, -kFocusFrameWidth)
                             .contains(x, y);
                    // The images are converted to Format_RGB32, whose pixels read back with full
                    // alpha. The frame colour therefore has to be an opaque value with its alpha
                    // byte set, or no pixel would match.
                    if (onRing && image.pixel(x, y) == kFocusFrameColor) ++count;
                }
            return count;
        };
        const int ringSize = ring.width() * ring.height() -
                             (ring.width() - 2 * kFocusFrameWidth) * (ring.height() - 2 * kFocusFrameWidth);
        widget->setFocus(Qt::TabFocusReason);
        QVERIFY(widget->hasFocus());
        QCOMPARE(ringPixels(widget->grab().toImage().convertToFormat(QImage::Format_RGB32)), ringSize);
        line_->setFocus(Qt::TabFocusReason);
        // The focused ring has to be complete, but without focus it is enough that most of it is
        // gone. A few pixels of the control's normal look may happen to have the same colour.
        QVERIFY(ringPixels(widget->grab().toImage().convertToFormat(QImage::Format_RGB32)) < ringSize / 2);
    }

    // The frame stands out 3:1 or more against the control panel's olive, the edits'
    // white and the button face.
    void focusFrameContrast_data() {
        QTest::addColumn<QColor>("background");
        QTest::addRow("olive") << ToQColor(raster::clOlive);
        QTest::addRow("white") << QColor(Qt::white);
        QTest::addRow("button face") << ButtonFaceColor();
    }
    void focusFrameContrast() {
        QFETCH(QColor, background);
        // fromRgb takes the colour as opaque and ignores an alpha byte, so the ratio is that of
        // the solid frame colour. When the check fails, the message gives the ratio actually
        // reached.
        const double ratio = fixture::ContrastRatio(QColor::fromRgb(kFocusFrameColor), background);
        QVERIFY2(ratio >= 3, qPrintable(QString::number(ratio)));
    }

    // ---- keyboard marker ----

    // Hidden until an arrow key on a watched control; it then shows at the centre with
    // the focus, moves with the arrow keys within the client area, and Enter or Space
    // press the form there as a left mouse press does.
    void keyboardMarker() {
        TForm form("Marker", 208, 127);  // client 200 x 100
        auto* ok = new TButton(&form, "OK", 10, 70, 40, 20);
        auto* marker = new TKeyboardMarker(&form);
        marker->WatchArrowsOn(ok);
        std::vector<QPoint> presses;
        form.OnMouseDown = [&](TMouseButton button, TShiftState, int x, int y) {
            QCOMPARE(button, TMouseButton::mbLeft);
            presses.emplace_back(x, y);
        };
        form.Show();
        Activate(&form);
        ok->setFocus();
        QVERIFY(!marker->isVisible());
        QTest::keyClick(ok, Qt::Key_Space);  // the button's own key stays the button's
        QVERIFY(presses.empty());
        // The first arrow only brings the marker up and does not move it, so it stands at the
        // centre of the 200 x 100 client area, (100, 50), and not one pixel to the left.
        QTest::keyClick(ok, Qt::Key_Left);
        QVERIFY(marker->isVisible());
        QVERIFY(marker->hasFocus());
        QCOMPARE(marker->Position(), QPoint(100, 50));
        QTest::keyClick(marker, Qt::Key_Left);
        // A plain arrow moves by 1 and one with Shift by 10: Left takes x from 100 to 99, and
        // Shift+Up takes y from 50 to 40.
        QTest::keyClick(marker, Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(marker->Position(), QPoint(99, 40));
        QTest::keyClick(marker, Qt::Key_Return);
        QTest::keyClick(marker, Qt::Key_Space);
        // The last argument marks the event as an auto-repeat, which keyClick cannot produce.
        // Return and Space have given one press each by now, so a third entry in presses would
        // mean that a held key repeats.
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QApplication::sendEvent(marker, &held);  // a held key presses once
        QCOMPARE(presses, (std::vector<QPoint>{{99, 40}, {99, 40}}));
        // Thirty steps of 10 would take x from 99 to 399. The marker stops at 199, the last column
        // of a client area 200 wide.
        for (int i = 0; i < 30; ++i) QTest::keyClick(marker, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(marker->Position(), QPoint(199, 40));
        // The square is drawn over the form, centred on the marker, not into its picture.
        const QImage shown = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.pixel(199 - TKeyboardMarker::kHalfSide, 40), kFocusFrameColor);
        QVERIFY(form.Picture().isNull());
        QCOMPARE(marker->Name(), std::string("Marker at column 199, row 40"));
        marker->Describe = [](int x, int y) { return std::to_string(x) + "/" + std::to_string(y); };
        QCOMPARE(marker->Name(), std::string("199/40"));
        // Reset hides the marker and forgets where it was: the next arrow shows it at (100, 50)
        // again and not at (199, 40).
        marker->Reset();
        QVERIFY(!marker->isVisible());
        QTest::keyClick(ok, Qt::Key_Down);
        QCOMPARE(marker->Position(), QPoint(100, 50));
    }

    // The form's mouse handlers get Shift, Alt and Ctrl as the program's shift bits.
    void mouseShiftState_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<TShiftState>("shift");
        QTest::newRow("none") << int(Qt::NoModifier) << TShiftState(0);
        QTest::newRow("Shift") << int(Qt::ShiftModifier) << ssShift;
        QTest::newRow("Alt") << int(Qt::AltModifier) << ssAlt;
        QTest::newRow("Ctrl") << int(Qt::ControlModifier) << ssCtrl;
        QTest::newRow("all three") << int(Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)
                                   << (ssShift | ssAlt | ssCtrl);
        // Qt sets this flag for keys of the numeric keypad. It has no shift bit of its own and
        // must not turn up as one of the other three.
        QTest::newRow("keypad only") << int(Qt::KeypadModifier) << TShiftState(0);
    }
    void mouseShiftState() {
        QFETCH(int, modifiers);
        QFETCH(TShiftState, shift);
        const auto qtModifiers = Qt::KeyboardModifiers::fromInt(modifiers);
        TForm form("Mouse", 208, 127);
        std::vector<TShiftState> downs, moves;
        form.OnMouseDown = [&](TMouseButton, TShiftState s, int, int) { downs.push_back(s); };
        form.OnMouseMove = [&](TShiftState s, int, int) { moves.push_back(s); };
        // Qt delivers moves with no button down only to widgets that track the mouse, and the
        // event sent below has none.
        form.SetMouseTracking(true);
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mousePress(&form, Qt::LeftButton, qtModifiers, QPoint(20, 20));
        QTest::mouseRelease(&form, Qt::LeftButton, qtModifiers, QPoint(20, 20));
        // The event is built by hand because QTest::mouseMove takes no modifiers. sendEvent
        // delivers it before returning, so its entry is the last one in moves even if the real
        // pointer has added moves of its own; that is why only back() is compared.
        QMouseEvent move(QEvent::MouseMove, QPointF(30, 30), form.mapToGlobal(QPointF(30, 30)), Qt::NoButton,
                         Qt::NoButton, qtModifiers);
        QApplication::sendEvent(&form, &move);
        QCOMPARE(downs, std::vector<TShiftState>{shift});
        QVERIFY(!moves.empty());
        QCOMPARE(moves.back(), shift);
    }

    // ---- handler wrapper and error box ----

    void handlerErrorsReachTheErrorBox_data() {
        QTest::addColumn<ErrorKind>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // The conversion and runtime_error rows fix how a message ends: a full stop is added after
        // a letter or a quote, while a text that already ends in '!' or '.' is shown unchanged.
        QTest::addRow("conversion, letter last") << ErrorKind::Convert << "abc"
                                                 << "abc.";
        QTest::addRow("conversion, quote last") << ErrorKind::Convert << "'x' is not a valid integer value"
                                                << "'x' is not a valid integer value.";
        // The explicit lengths carry the text past its NUL byte, where a plain C string would end:
        // 34 bytes go in and 35 come out, the extra one being the full stop. Code that passed the
        // message on as a C string would cut it to two characters.
        QTest::addRow("conversion, NUL byte in the text")
            << ErrorKind::Convert << QString::fromUtf8("'1\0x' is not a valid integer value", 34)
            << QString::fromUtf8("'1\0x' is not a valid integer value.", 35);
        QTest::addRow("division by zero") << ErrorKind::ZeroDivide << ""
                                          << "Floating point division by zero.";
        QTest::addRow("runtime_error, letter last") << ErrorKind::Runtime << "abc"
                                                    << "abc.";
        QTest::addRow("runtime_error, '!' last") << ErrorKind::Runtime << "m*Delta v = 0!"
                                                 << "m*Delta v = 0!";
        QTest::addRow("runtime_error, '.' last") << ErrorKind::Runtime << "abc."
                                                 << "abc.";
        // Anything else thrown carries no message the box could show.
        QTest::addRow("an int") << ErrorKind::Int << ""
                                << "An unexpected error occurred.";
        QTest::addRow("another class") << ErrorKind::Foreign << "abc"
                                       << "An unexpected error occurred.";
    }
    void handlerErrorsReachTheErrorBox() {
        QFETCH(ErrorKind, kind);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        BoxAnswerer boxes;
        QString title;
        // The title is read in the callback because the box exists only while it is up. Answering
        // it there lets CallHandler return.
        boxes.Then([&](TMessageDialog& box) {
            title = box.windowTitle();
            box.Answer(TModalResult::mrOk);
        });
        bool restOfHandlerRan = false;
        // The exception must end the handler at the throw but go no further than CallHandler. If
        // it did escape, the checks below would not be reached.
        CallHandler([&] {
            Throw(kind, message.toStdString());
            restOfHandlerRan = true;
        });
        QVERIFY(!restOfHandlerRan);
        QCOMPARE(boxes.texts.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(boxes.texts.front()), shown);
        QCOMPARE(boxes.kinds.front(), TMessageDialog::Kind::Error);
        QCOMPARE(title.toStdString(), ApplicationTitle());

        // After an error the wrapper must run the next handler as usual and show nothing more, so
        // the number of boxes stays at 1.
        bool laterHandlerRan = false;
        CallHandler([&] { laterHandlerRan = true; });
        QVERIFY(laterHandlerRan);
        QCOMPARE(boxes.texts.size(), std::size_t(1));
    }

    // ---- question box, really shown and answered with keys ----

    void questionBox_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<TModalResult>("result");
        // Return takes the default button and Escape means No, while closing the window is no
        // answer at all and gives mrNone. A caller has to allow for all three results.
        QTest::addRow("Return") << "Return" << TModalResult::mrYes;
        QTest::addRow("Escape") << "Escape" << TModalResult::mrNo;
        QTest::addRow("closed") << "close" << TModalResult::mrNone;
        QTest::addRow("Y") << "Y" << TModalResult::mrYes;
        QTest::addRow("N") << "N" << TModalResult::mrNo;
        QTest::addRow("Alt+Y") << "Alt+Y" << TModalResult::mrYes;
        QTest::addRow("Alt+N") << "Alt+N" << TModalResult::mrNo;
    }
    void questionBox() {
        QFETCH(QString, answer);
        QObject context;
        QString title;
        std::string text;
        QStringList buttons;
        QString defaultButton;
        // All that is known about the box is collected here, while it is open, and checked after
        // AskYesNo returns. A failed check inside the callback would leave the callback early,
        // with the box still waiting for an answer.
        WhenModalBoxIsUp(&context, [&](QWidget* box) {
            title = box->windowTitle();
            if (auto* dialog = dynamic_cast<TMessageDialog*>(box)) text = dialog->Text();
            for (QPushButton* button : box->findChildren<QPushButton*>()) {
                buttons << button->text();
                if (button->isDefault()) defaultButton = button->text();
            }
            // Keys go to the widget that has the focus in the box, as typed ones would, or to the
            // box itself if none has it. The row's text is parsed by QKeySequence, so "Alt+Y"
            // becomes the key Y with the Alt modifier.
            QWidget* focused = box->focusWidget() ? box->focusWidget() : box;
            const QKeySequence keys(answer);
            if (answer == "close")
                box->close();
            else
                QTest::keyClick(focused, keys[0].key(), keys[0].keyboardModifiers());
        });
        CloseForgottenBoxAfter(&context, 5000);
        const TModalResult result = AskYesNo("Continue with simulation ?");
        QTEST(result, "result");
        QCOMPARE(title, QString("Confirm"));
        QCOMPARE(text, std::string("Continue with simulation ?"));
        // Sorting makes the comparison independent of the order in which the buttons were created
        // or laid out, which may differ between platforms.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"&No", "&Yes"}));
        QCOMPARE(defaultButton, QString("&Yes"));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // The program's own messages are plain boxes; the error and question boxes show
    // their icons.
    void boxIcons_data() {
        QTest::addColumn<TMessageDialog::Kind>("kind");
        QTest::addColumn<bool>("icon");
        QTest::addRow("plain") << TMessageDialog::Kind::Plain << false;
        QTest::addRow("error") << TMessageDialog::Kind::Error << true;
        QTest::addRow("question") << TMessageDialog::Kind::Question << true;
    }
    void boxIcons() {
        QFETCH(TMessageDialog::Kind, kind);
        TMessageDialog box(kind, "m*Delta v = 0!", "free-particle");
        bool hasIcon = false;
        // The box is examined without being shown. An icon counts as present if at least one label
        // holds a pixmap, since the label with the text has none.
        for (QLabel* label : box.findChildren<QLabel*>()) hasIcon = hasIcon || !label->pixmap().isNull();
        QTEST(hasIcon, "icon");
        QCOMPARE(box.Text(), std::string("m*Delta v = 0!"));
    }

    // ---- keyboard latch ----

    void runKeyLatch_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<int>("virtualKey");
        QTest::addRow("Esc") << Qt::Key_Escape << VK_ESCAPE;
        QTest::addRow("Backspace") << Qt::Key_Backspace << VK_BACK;
        QTest::addRow("Space") << Qt::Key_Space << VK_SPACE;
        QTest::addRow("P") << Qt::Key_P << VK_P;
        QTest::addRow("F1") << Qt::Key_F1 << VK_F1;
    }
    // Bit 0 says that the key went down since the last query and is cleared by asking; bit 15 says
    // that it is down now. A click thus reads 1 and then 0. A held key reads 0x8001 and then
    // 0x8000, and after its release 0, as the first query has already used up the press.
    void runKeyLatch() {
        QFETCH(Qt::Key, key);
        QFETCH(int, virtualKey);
        QCOMPARE(KeyState(virtualKey), 0);

        QTest::keyClick(form_.get(), key);  // pressed and released between two queries
        QCOMPARE(KeyState(virtualKey), 1);
        QCOMPARE(KeyState(virtualKey), 0);

        QTest::keyPress(form_.get(), key);  // held
        QCOMPARE(KeyState(virtualKey), 0x8001);
        QCOMPARE(KeyState(virtualKey), 0x8000);
        QTest::keyRelease(form_.get(), key);
        QCOMPARE(KeyState(virtualKey), 0);
    }

    void eachKeyHasItsOwnLatch() {
        QTest::keyClick(form_.get(), Qt::Key_Space);
        QTest::keyClick(form_.get(), Qt::Key_Escape);
        QCOMPARE(KeyState(VK_SPACE), 1);
        QCOMPARE(KeyState(VK_ESCAPE), 1);  // not reset by the query of Space
        QCOMPARE(KeyState(VK_BACK), 0);
    }

    void otherKeysDoNotLatch() {
        QTest::keyClick(form_.get(), Qt::Key_A);
        // A is not one of the latched keys, so even its own code reads 0. P is queried too, to
        // show that an unrelated key does not set it.
        QCOMPARE(KeyState('A'), 0);
        QCOMPARE(KeyState(VK_P), 0);
    }

    void keysTypedIntoABoxDoNotLatch() {
        TMessageDialog box(TMessageDialog::Kind::Plain, "Typed into", "Box");
        QObject context;
        QWidget* seen = nullptr;
        WhenModalBoxIsUp(&context, [&](QWidget* up) {
            seen = up;
            QTest::keyClick(up, Qt::Key_Space);
            QTest::keyClick(up, Qt::Key_P);
            // Escape has to come last, because the box it closes could not receive the other keys.
            QTest::keyClick(up, Qt::Key_Escape);  // answers the box and so closes it
        });
        CloseForgottenBoxAfter(&context, 5000);
        box.exec();
        // Shows that the callback really ran in this box. Without it, the zero readings below
        // would also pass if no key had been typed at all.
        QCOMPARE(seen, &box);
        QVERIFY(box.Answered());
        QCOMPARE(KeyState(VK_SPACE), 0);
        QCOMPARE(KeyState(VK_P), 0);
        QCOMPARE(KeyState(VK_ESCAPE), 0);
    }

    // A key held down when its window loses the focus counts as up from then on; its
    // press is still seen once.
    void heldKeyCountsAsUpAfterFocusLoss() {
        QTest::keyPress(form_.get(), Qt::Key_Space);
        TForm other("Other", 208, 127);
        other.Show();
        Activate(&other);
        // The reading is 1 and not 0x8001: the press is kept, but the held bit went with the
        // focus. The key is never released in this test, so what remains is cleared by the reset
        // in init.
        QCOMPARE(KeyState(VK_SPACE), 1);
        QCOMPARE(KeyState(VK_SPACE), 0);
    }

    void capturedRunKeysStayOutOfTheFocusedControl_data() {
        QTest::addColumn<bool>("captured");
        QTest::addColumn<QString>("text");
        QTest::addRow("captured") << true << "abc";
        QTest::addRow("not captured") << false << "ab";
    }
    void capturedRunKeysStayOutOfTheFocusedControl() {
        QFETCH(bool, captured);
        line_->setText("abc");
        line_->setFocus(Qt::OtherFocusReason);
        // Puts the caret behind the "c" without selecting anything, so a Backspace that gets
        // through removes exactly that letter and leaves "ab".
        line_->end(false);
        SetRunKeysCaptured(captured);
        QTest::keyClick(line_, Qt::Key_Backspace);
        QTEST(line_->text(), "text");
        QCOMPARE(KeyState(VK_BACK), 1);  // the run sees it either way
    }

    // ---- Sleep ----

    void sleepServesEvents() {
        QObject context;
        bool fired = false;
        QTimer::singleShot(10, &context, [&] { fired = true; });
        // The timer can only fire if Sleep runs the event loop while it waits. Its 10 ms lie well
        // within the 50 ms, which leaves room for a slow machine.
        Sleep(50);
        QVERIFY(fired);
    }

    void negativeSleepReturnsAtOnce_data() {
        QTest::addColumn<int>("delay");
        QTest::addRow("-3000") << -3000;
        QTest::addRow("-60000") << -60000;
    }
    void negativeSleepReturnsAtOnce() {
        QFETCH(int, delay);
        QObject context;
        bool later = false;
        // The timer stands in for a clock: if Sleep took the delay's absolute value, it would
        // serve events for 3 or 60 seconds and this would fire. When the test returns at once,
        // context is destroyed and the timer with it.
        QTimer::singleShot(1000, &context, [&] { later = true; });
        Sleep(delay);
        QVERIFY(!later);
    }

    void wakeUpEndsSleepEarly() {
        QObject context;
        bool woken = false;
        bool late = false;
        QTimer::singleShot(20, &context, [&] {
            woken = true;
            WakeUp();
        });
        // Set shortly before the full 5 seconds, this timer tells an early return from a complete
        // wait without measuring time. It goes away with context if Sleep ends early.
        QTimer::singleShot(4500, &context, [&] { late = true; });
        Sleep(5000);
        QVERIFY(woken);
        QVERIFY(!late);  // Sleep returned before the 4.5 s timer was due
    }

    // ---- forms ----

    void pictureIsKeptAndRepainted() {
        TForm form("Picture", 208, 127);  // client 200 x 100
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        raster::TBitmap bitmap(150, 250);  // narrower and taller than the client area
        FillPattern(bitmap);
        form.CopyPicture(bitmap);
        const QImage& picture = form.Picture();
        // The picture is cut to the client area in each direction separately: the width stays 150,
        // being below 200, and the height drops from 250 to 100.
        QCOMPARE(picture.size(), QSize(150, 100));
        form.repaint();
        const QImage shown = form.grab().toImage();
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                // QImage pixels carry an alpha byte that the bitmap's 24-bit values lack, so it is
                // masked off. The stored picture and the painted form are checked separately,
                // which tells a wrong copy from wrong painting.
                QCOMPARE(picture.pixel(x, y) & 0xFFFFFFu, bitmap.Pixel(x, y));
                QCOMPARE(shown.pixel(x, y) & 0xFFFFFFu, bitmap.Pixel(x, y));
            }
        }
    }

    // Where the picture does not reach, the form's background shows; a picture that
    // covers the client area is painted without a background under it.
    void backgroundShowsOnlyWherePictureEnds() {
        TForm form("Picture", 208, 127);  // client 200 x 100
        form.SetColor(ToTColor(QColor(10, 200, 30)));
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // This attribute promises Qt that the widget paints all of its area, so Qt draws no
        // background first. Set while the picture is too small, it would leave the uncovered part
        // undefined.
        QVERIFY(!form.testAttribute(Qt::WA_OpaquePaintEvent));
        raster::TBitmap narrow(150, 250);
        FillPattern(narrow);
        form.CopyPicture(narrow);
        QVERIFY(!form.testAttribute(Qt::WA_OpaquePaintEvent));
        const QImage shown = form.grab().toImage();
        QCOMPARE(shown.pixel(149, 50) & 0xFFFFFFu, narrow.Pixel(149, 50));
        // The picture fills columns 0 to 149, so column 150 is the first to show the form's
        // colour; (199, 99) is the far corner of the client area.
        QCOMPARE(QColor(shown.pixel(150, 50)), QColor(10, 200, 30));
        QCOMPARE(QColor(shown.pixel(199, 99)), QColor(10, 200, 30));
        raster::TBitmap wide(260, 100);
        form.CopyPicture(wide);
        QVERIFY(form.testAttribute(Qt::WA_OpaquePaintEvent));
        // The window grows to 300 while the bitmap was 260 wide, so part of it is uncovered again.
        // The attribute must follow a change of the form's size as well as a new picture.
        form.resize(300, 100);
        QVERIFY(!form.testAttribute(Qt::WA_OpaquePaintEvent));
        form.ClearPicture();
        QVERIFY(form.Picture().isNull());
        QCOMPARE(QColor(form.grab().toImage().pixel(20, 20)), QColor(10, 200, 30));
    }

    // Frames are drawn on two bitmaps in turn, each shown as it was drawn; the form
    // keeps the last one shown after the frames end, and a frame drawn but not shown
    // never appears.
    void framesAreShownAsDrawn() {
        TForm form("Frames", 208, 127);  // client 200 x 100
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        raster::TBitmap earlier(200, 100);
        FillPattern(earlier);
        form.CopyPicture(earlier);
        QImage last;
        {
            TFormFrames frames(form, 200, 100);
            std::vector<const raster::TBitmap*> drawnOn;
            for (int frame = 0; frame < 4; ++frame) {
                // Bitmap() hands out the bitmap to draw on now, and Present switches to the other
                // one. The reference is therefore good for one frame and has to be fetched again
                // after each Present, as this loop does.
                raster::TBitmap& bitmap = frames.Bitmap();
                drawnOn.push_back(&bitmap);
                // Two bitmaps take turns, so this one may still hold the frame before last.
                // Painting the whole area white first removes that; without it, old lines would
                // remain under the new one.
                const raster::TBlock background{0, 0, 200, 100, raster::clWhite};
                bitmap.Canvas().PaintBackground({&background, 1});
                bitmap.Canvas().Pen.Color = raster::clBlue;
                bitmap.Canvas().MoveTo(10, 10 + 20 * frame);
                bitmap.Canvas().LineTo(190, 10 + 20 * frame);
                // Drawing alone must not change the form: until Present, it still shows the
                // previous frame, or before the first one the picture copied earlier.
                QCOMPARE(form.grab().toImage(),
                         frame == 0 ? form.Picture().convertToFormat(QImage::Format_RGB32) : last);
                frames.Present();
                last = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
                // The line of each frame lies 20 rows lower, at rows 10, 30, 50 and 70. Row 10 +
                // 20 * frame must be blue, and the row of the frame before it must be white again.
                QCOMPARE(last.pixel(100, 10 + 20 * frame) & 0xFFFFFFu, raster::clBlue);
                if (frame > 0) QCOMPARE(last.pixel(100, 10 + 20 * (frame - 1)) & 0xFFFFFFu, raster::clWhite);
                QCOMPARE(form.Picture().convertToFormat(QImage::Format_RGB32), last);
                QVERIFY(form.testAttribute(Qt::WA_OpaquePaintEvent));
            }
            QVERIFY(drawnOn[0] != drawnOn[1]);
            QCOMPARE(drawnOn[0], drawnOn[2]);
            QCOMPARE(drawnOn[1], drawnOn[3]);
            // Fills a bitmap with red and leaves the block without Present. After frames is
            // destroyed, the form must still hold and paint the last frame presented, with no red
            // in it.
            raster::TBitmap& unshown = frames.Bitmap();
            unshown.Canvas().Brush.Color = raster::clRed;
            unshown.Canvas().FillRect(0, 0, 200, 100);
        }
        form.repaint();
        QCOMPARE(form.grab().toImage().convertToFormat(QImage::Format_RGB32), last);
        QCOMPARE(form.Picture().convertToFormat(QImage::Format_RGB32), last);
    }

    void closeHidesTheForm() {
        TForm form("Closing", 208, 127);
        // Starts as true, so the final check also fails if OnClose never runs. The handler must
        // find the form already hidden.
        bool visibleInOnClose = true;
        int closes = 0;
        form.OnClose = [&] {
            ++closes;
            visibleInOnClose = form.isVisible();
        };
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.Close();
        QVERIFY(!form.isVisible());
        QCOMPARE(closes, 1);
        QVERIFY(!visibleInOnClose);
    }

    // The window system's close and Close() both ask OnCloseQuery and only hide.
    void closeQuery_data() {
        QTest::addColumn<bool>("byWindowSystem");
        QTest::addColumn<bool>("allow");
        QTest::addRow("close button, refused") << true << false;
        QTest::addRow("close button, allowed") << true << true;
        QTest::addRow("Close(), refused") << false << false;
        QTest::addRow("Close(), allowed") << false << true;
    }
    void closeQuery() {
        QFETCH(bool, byWindowSystem);
        QFETCH(bool, allow);
        TForm form("Asking", 208, 127);
        int queries = 0;
        int closes = 0;
        // The query decides whether the form hides: a refusal leaves it visible and OnClose is not
        // called. The count of 1 makes sure the user is asked once, whichever way the close was
        // started.
        form.OnCloseQuery = [&] {
            ++queries;
            return allow;
        };
        form.OnClose = [&] { ++closes; };
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        if (byWindowSystem)
            form.close();
        else
            form.Close();
        QCOMPARE(queries, 1);
        QCOMPARE(form.isVisible(), !allow);
        QCOMPARE(closes, allow ? 1 : 0);
    }

    void clientSizeFromOuterSize_data() {
        QTest::addColumn<QSize>("outer");
        QTest::addColumn<QSize>("client");
        // The outer size takes in borders of 8 pixels across and 27 down, title bar included: 541
        // - 8 = 533 and 331 - 27 = 304. These margins are fixed and do not depend on the real
        // window frame of the platform.
        QTest::addRow("control panel") << QSize(541, 331) << QSize(533, 304);
        QTest::addRow("editor") << QSize(544, 375) << QSize(536, 348);
        QTest::addRow("plot window") << QSize(808, 580) << QSize(800, 553);
    }
    void clientSizeFromOuterSize() {
        QFETCH(QSize, outer);
        QFETCH(QSize, client);
        TForm form("Sized", outer.width(), outer.height());
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(QSize(form.ClientWidth(), form.ClientHeight()), client);
        QCOMPARE(form.size(), client);
    }

    // ---- application cursor ----

    void screenCursor() {
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        SetScreenCursor(TCursor::crCross);
        QVERIFY(QApplication::overrideCursor() != nullptr);
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
        QCOMPARE(ScreenCursor(), TCursor::crCross);
        // Qt keeps override cursors on a stack. If this second call pushed another one, the single
        // crDefault below would remove only the top and the cross would stay. Setting crDefault
        // with nothing to remove must be harmless too.
        SetScreenCursor(TCursor::crCross);  // does not stack
        SetScreenCursor(TCursor::crDefault);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QCOMPARE(ScreenCursor(), TCursor::crDefault);
        SetScreenCursor(TCursor::crDefault);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }
};

// Supplies main, which creates the QApplication that the widgets need and runs the private slots.
// The class with Q_OBJECT is defined in this source file, so the code moc generates for it has to
// be included after it.
QTEST_MAIN(TestForms)
#include "tst_forms.moc"
