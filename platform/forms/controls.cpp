// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/controls.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <qdrawutil.h>

#include "platform/forms/fonts.h"
#include "platform/forms/qt_keys.h"

namespace {

// Builds the forms' labels, edits, panels, check boxes and buttons on Qt widgets placed at fixed
// pixel bounds. Qt's events and signals end in the program's OnClick and OnMouseMove handlers, run
// through RunIfSet or CallHandler so that an exception becomes an error box instead of escaping
// into Qt's event loop. A panel's mouse click, shortcut and delayed press all meet in Click. Edits
// and check boxes draw the shared focus frame themselves, and a check box also changes its place
// in the stacking order while it has the focus.
QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void SetBounds(QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(left, top, width, height);
}

// The width is measured here from the caption as constructed: a design width of 40 with a size
// hint of 55 gives 55, while a hint of 30 keeps 40.
TLabel::TLabel(QWidget* parent, const std::string& caption, int left, int top, int width, int height)
    : TControl(Q(caption), parent) {
    // Labels size themselves to their text, never narrower than their design width.
    SetBounds(this, left, top, std::max(width, sizeHint().width()), height);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// With a buddy set, the access key marked by "&" in the caption moves the focus to the edit.
void TLabel::SetFocusControl(TEdit* edit) { setBuddy(edit); }

TEdit::TEdit(QWidget* parent, const std::string& text, int left, int top, int width, int height)
    : TControl(Q(text), parent) {
    SetBounds(this, left, top, width, height);
    QPalette palette = this->palette();
    // Set without a colour group, so the text is black in the disabled and inactive states too.
    palette.setColor(QPalette::Text, Qt::black);
    setPalette(palette);
    // A thin sunken border drawn over the line edit's own margin leaves the narrow
    // edits room for their texts.
    setFrame(false);
}

void TEdit::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    // Created after the base class has finished painting: a widget takes one active painter at a
    // time, and the border must lie on top.
    QPainter painter(this);
    if (hasFocus())
        DrawFocusFrame(painter, rect());
    else
        qDrawWinPanel(&painter, rect(), palette(), true);
}

std::string TEdit::Text() const { return text().toStdString(); }

void TEdit::SetText(const std::string& text) { setText(Q(text)); }

void TEdit::focusInEvent(QFocusEvent* event) {
    // Runs first because QLineEdit selects the whole text itself when focus arrives by Tab; the
    // deselect below has to undo that. With AutoSelect on and a mouse click, the selection is left
    // to the click.
    QLineEdit::focusInEvent(event);
    const bool byMouse = event->reason() == Qt::MouseFocusReason;
    if (AutoSelect && !byMouse)
        selectAll();
    else if (!AutoSelect)
        deselect();
}

// The parent is given only once the panel is whole, so that screen readers get the
// panel's interface (a push button), as for the keyboard marker.
TPanel::TPanel(QWidget* parent, const std::string& caption, int left, int top, int width, int height)
    : TControl(nullptr), caption_(new QLabel(Q(caption), this)) {
    setParent(parent);
    SetBounds(this, left, top, width, height);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    // Clicking a panel therefore leaves the focus in the control that had it.
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(caption_);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

std::string TPanel::Caption() const { return caption_->text().toStdString(); }

void TPanel::SetColor(raster::TColor color) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    setPalette(palette);
    // A child widget does not fill its background by default, so the Window colour would not show
    // without this.
    setAutoFillBackground(true);
}

void TPanel::SetCaptionStyle(TFontRole role, raster::TColor color) {
    caption_->setFont(FontOf(role));
    QPalette palette = caption_->palette();
    palette.setColor(QPalette::WindowText, ToQColor(color));
    caption_->setPalette(palette);
}

void TPanel::mousePressEvent(QMouseEvent* event) {
    // Pressing another button while the left one is held clears the flag, so that left release no
    // longer counts as a click.
    pressed_ = event->button() == Qt::LeftButton;
    setFrameShadow(pressed_ ? QFrame::Sunken : QFrame::Raised);
}

void TPanel::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the panel that got the press even when the pointer has left it, so
    // the position decides: dragging off before letting go cancels the click.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    // The panel is raised again before the handler runs, since a handler may open a modal box and
    // would otherwise leave it looking pressed.
    setFrameShadow(QFrame::Raised);
    if (click) Click();
}

void TPanel::Click() { RunIfSet(OnClick); }

void TPanel::ClickLater() {
    // The zero timer runs Click from the event loop after the caller has returned. Having the
    // panel as context drops the call if the panel is destroyed first.
    QTimer::singleShot(0, this, [this] { Click(); });
}

void TPanel::SetShortcut(const TShortCut& keys) {
    shortcut_ = ToKeySequence(keys);
    auto* shortcut = new QShortcut(shortcut_, this, [this] { Click(); });
    // The panel never takes the focus by itself, so the keys must work from any of the program's
    // windows.
    shortcut->setContext(Qt::ApplicationShortcut);
}

TCheckBox::TCheckBox(QWidget* parent, const std::string& caption, int left, int top, int width, int height)
    : TControl(Q(caption), parent) {
    SetBounds(this, left, top, width, height);
    // toggled reports each change of state, so OnClick also runs when code changes the check mark,
    // but not when it sets the state already there.
    QObject::connect(this, &QCheckBox::toggled, this, [this] { RunIfSet(OnClick); });
}

// Joins the indicator with the caption's measured text, not the whole contents area, then widens
// it and clips it to the widget. With a margin of 2, a span starting at x = 1 would begin at -1
// and is cut back to 0.
QRect TCheckBox::FocusFrameRect() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect box = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    const QRect contents = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    const QRect caption = fontMetrics().boundingRect(contents, Qt::AlignLeft | Qt::AlignVCenter, text());
    const int margin = kFocusFrameWidth;
    return (box | caption).adjusted(-margin, -margin, margin, margin) & rect();
}

// As QCheckBox paints itself, but without the style's own focus marks (a tinted caption
// and a line on the box), which are too faint on the olive panel: the focus frame
// replaces them.
void TCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.state &= ~QStyle::State_HasFocus;
    painter.drawControl(QStyle::CE_CheckBox, option);
    if (hasFocus()) DrawFocusFrame(painter, FocusFrameRect());
}

void TCheckBox::focusInEvent(QFocusEvent* event) {
    QCheckBox::focusInEvent(event);
    // Null means there is no widget above this one and nothing to restore later.
    stackedUnder_ = nullptr;
    if (QWidget* parent = parentWidget()) {
        const QObjectList& siblings = parent->children();
        // Children are listed from bottom to top, so the next widget after this one lies directly
        // above it; the cast skips children that are not widgets.
        for (qsizetype i = siblings.indexOf(this) + 1; i < siblings.size() && !stackedUnder_; ++i)
            stackedUnder_ = qobject_cast<QWidget*>(siblings[i]);
    }
    // Keeps overlapping neighbours from covering the focus frame. With the order A, this, B it
    // becomes A, B, this, and losing the focus puts this back under B.
    raise();
}

void TCheckBox::focusOutEvent(QFocusEvent* event) {
    QCheckBox::focusOutEvent(event);
    if (stackedUnder_) stackUnder(stackedUnder_);
}

TButton::TButton(QWidget* parent, const std::string& caption, int left, int top, int width, int height)
    : TControl(Q(caption), parent) {
    SetBounds(this, left, top, width, height);
    Connect();
}

TButton::TButton(const std::string& caption) : TControl(Q(caption)) { Connect(); }

void TButton::Connect() {
    // Without tracking, Qt reports moves only while a mouse button is held, and OnMouseMove would
    // miss plain hovering.
    setMouseTracking(true);
    QObject::connect(this, &QPushButton::clicked, this, [this] { RunIfSet(OnClick); });
}

void TButton::mouseMoveEvent(QMouseEvent* event) {
    QPushButton::mouseMoveEvent(event);
    // Without a handler, the event keeps the accepted or ignored state the base class gave it.
    if (!OnMouseMove) return;
    const QPoint p = event->position().toPoint();
    CallHandler([&] { OnMouseMove(ToShiftState(event->modifiers()), p.x(), p.y()); });
    event->accept();  // the move belongs to the button, not to the form beneath it
}

void SetTabOrder(const std::vector<QWidget*>& controls) {
    // Links neighbours front to back: A, B, C gives A to B, then B to C. Starting at 1 makes an
    // empty or single-entry list do nothing.
    for (std::size_t i = 1; i < controls.size(); ++i) QWidget::setTabOrder(controls[i - 1], controls[i]);
}
