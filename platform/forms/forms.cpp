// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <optional>
#include <qdrawutil.h>

#include "platform/forms/accessibility.h"
#include "platform/forms/application.h"
#include "platform/forms/x11_front.h"
#include "platform/forms/platform_plugin.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The first installed family of the list, else the system's face of that style.
QFont FirstInstalled(const QStringList& families, QFont::StyleHint style, int pixelSize) {
    const QStringList installed = QFontDatabase::families();
    QFont font(style == QFont::Serif ? QStringLiteral("serif") : QStringLiteral("sans-serif"));
    for (const QString& family : families) {
        if (installed.contains(family)) {
            font = QFont(family);
            break;
        }
    }
    font.setStyleHint(style);
    font.setPixelSize(pixelSize);
    return font;
}

TMouseButton ToMouseButton(Qt::MouseButton button) {
    if (button == Qt::RightButton) return TMouseButton::mbRight;
    if (button == Qt::MiddleButton) return TMouseButton::mbMiddle;
    return TMouseButton::mbLeft;
}

void RunIfSet(const TNotifyEvent& handler) {
    if (handler) CallHandler(handler);
}

// The bitmap's pixels as an image, without copying; valid while the bitmap lives.
QImage ImageView(const raster::TBitmap& bitmap) {
    return QImage(reinterpret_cast<const uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(),
                  bitmap.BytesPerLine(), QImage::Format_RGB32);
}

// The area of the client to repaint when next replaces previous as the picture.
QRegion RepaintArea(const raster::TBitmap* previous, const raster::TBitmap& next) {
    if (!previous) return QRegion(0, 0, next.Width(), next.Height());
    QRegion region;
    for (const raster::TRect& r : raster::ChangedArea(*previous, next))
        region += QRect(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1);
    return region;
}

}  // namespace

QColor ToQColor(raster::TColor color) {
    return QColor(raster::Red(color), raster::GreenOf(color), raster::BlueOf(color));
}

QColor ButtonFaceColor() { return QApplication::palette().color(QPalette::Button); }

// Where the classic faces are missing, metric-compatible or narrow faces keep the
// texts inside the controls' fixed sizes.
QFont DefaultFormFont() {
    return FirstInstalled({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans Narrow"),
                           QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans")},
                          QFont::SansSerif, 11);
}

QFont PanelFont() {
    QFont font = FirstInstalled({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")}, QFont::Serif, 16);
    font.setBold(true);
    return font;
}

void SetBounds(QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(left, top, width, height);
}

// ---- TForm ----

TForm::TForm(const std::string& caption, int outerWidth, int outerHeight)
    : QWidget(nullptr),
      designClientSize_(outerWidth - 2 * kFrameBorder, outerHeight - 2 * kFrameBorder - kCaptionHeight) {
    x11::WatchUserInput();
    InstallAccessibility();
    setWindowTitle(Q(caption));
    setFont(DefaultFormFont());
    resize(designClientSize_);
    SetColor(ButtonFaceColor());
}

std::string TForm::Caption() const { return windowTitle().toStdString(); }

// The caption is the window's name for screen readers, and often the program's only
// answer to what the user did: each change is announced.
void TForm::SetCaption(const std::string& caption) {
    setWindowTitle(Q(caption));
    NotifyNameChanged(this);
}

void TForm::SetColor(QColor color) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    setAutoFillBackground(true);
}

void TForm::CentreOnScreen() {
    if (!WindowSystemPlacesWindows()) return;  // the compositor places new windows
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int outerWidth = designClientSize_.width() + 2 * kFrameBorder;
    const int outerHeight = designClientSize_.height() + 2 * kFrameBorder + kCaptionHeight;
    move(screen.x() + (screen.width() - outerWidth) / 2, screen.y() + (screen.height() - outerHeight) / 2);
}

void TForm::Show() {
    show();
    if (!WindowSystemPlacesWindows()) return;  // the compositor stacks and focuses new windows
    raise();
    activateWindow();
}

void TForm::ShowMaximised(const std::function<bool()>& abandonWait) {
    if (!WindowSystemPlacesWindows()) return ShowMaximisedNatively(abandonWait);
    const bool restore = !isVisible() || isMinimized();
    // A window minimised while maximised comes back as it was. Qt would instead drop the
    // maximised state and set it again, and between the two the window manager shrinks
    // the window to its normal size, where the first frame could be drawn.
    const bool deiconified = isVisible() && isMinimized() && isMaximized() && x11::Deiconify(*this);
    if (restore && !deiconified) showMaximized();
    raise();
    activateWindow();
    if (restore || x11::Available()) WaitUntilInFront(restore, abandonWait);
}

// Native Wayland never reports a minimised window and lets no client restore one, so a
// visible form is hidden and shown again: mapped afresh, it comes back maximised.
void TForm::ShowMaximisedNatively(const std::function<bool()>& abandonWait) {
    if (isVisible()) hide();
    showMaximized();
    WaitUntilInFront(true, abandonWait);
}

// The window manager maps, maximises, raises and activates asynchronously. A box
// opened before the form's activation has reached the program belongs to the window
// that was active, and the window manager raises that window with its modal box over
// the form (seen under load). So the wait lasts until the form is active and on top of
// the program's windows, and the request is renewed, with the time of the user's
// input, while it is not. Without an X server only the maximised size is
// awaited.
void TForm::WaitUntilInFront(bool maximised, const std::function<bool()>& abandonWait) {
    constexpr int kWaitMs = 2000;
    constexpr int kAskAgainMs = 400;
    constexpr int kPollMs = 10;
    const bool checkFront = x11::Available();
    const auto abandoned = [&] { return abandonWait && abandonWait(); };
    const auto exposed = [&] { return windowHandle() && windowHandle()->isExposed(); };
    const auto inFront = [&] { return !checkFront || (isActiveWindow() && x11::InFrontOfProgram(*this)); };
    QElapsedTimer timer;
    timer.start();
    qint64 askedAt = 0;
    while (timer.elapsed() < kWaitMs && !abandoned()) {
        if (exposed() && (!maximised || size() != designClientSize_) && inFront()) break;
        if (checkFront && exposed() && timer.elapsed() - askedAt >= kAskAgainMs) {
            x11::RequestFront(*this, x11::LastUserInputTime());
            askedAt = timer.elapsed();
        }
        Sleep(kPollMs);
    }
    if (!abandoned()) QCoreApplication::processEvents();
}

void TForm::MoveFrame(int left, int top) {
    if (WindowSystemPlacesWindows()) move(left, top);
}

void TForm::Close() {
    bool allowed = true;
    if (OnCloseQuery) CallHandler([&] { allowed = OnCloseQuery(); });
    if (!allowed) return;
    hide();
    RunIfSet(OnClose);
}

void TForm::CopyPicture(const raster::TBitmap& bitmap) {
    const int w = std::min(bitmap.Width(), width());
    const int h = std::min(bitmap.Height(), height());
    auto copy = std::make_unique<raster::TBitmap>(w, h);
    for (int row = 0; row < h; ++row)
        std::memcpy(copy->Bits() + static_cast<std::size_t>(row) * w,
                    bitmap.Bits() + static_cast<std::size_t>(row) * bitmap.Width(),
                    static_cast<std::size_t>(w) * sizeof(std::uint32_t));
    ReplacePicture(std::move(copy));
}

void TForm::ClearPicture() {
    picture_.reset();
    UpdateOpaquePainting();
    update();
}

QImage TForm::Picture() const { return picture_ ? ImageView(*picture_).copy() : QImage(); }

std::unique_ptr<raster::TBitmap> TForm::ReplacePicture(std::unique_ptr<raster::TBitmap> next) {
    const QRegion changed = RepaintArea(picture_.get(), *next);
    std::unique_ptr<raster::TBitmap> previous = std::exchange(picture_, std::move(next));
    UpdateOpaquePainting();
    if (!changed.isEmpty()) repaint(changed);
    return previous;
}

void TForm::UpdateOpaquePainting() {
    const bool covers = picture_ && picture_->Width() >= width() && picture_->Height() >= height();
    setAttribute(Qt::WA_OpaquePaintEvent, covers);
}

// Only the picture is painted here: the background under the parts it does not cover
// is Qt's, and where it covers the client area Qt paints none.
void TForm::paintEvent(QPaintEvent* event) {
    if (!picture_) return;
    const QImage view = ImageView(*picture_);
    QPainter painter(this);
    for (const QRect& area : event->region()) {
        const QRect source = area & view.rect();
        if (!source.isEmpty()) painter.drawImage(source.topLeft(), view, source);
    }
}

void TForm::resizeEvent(QResizeEvent* event) {
    UpdateOpaquePainting();
    QWidget::resizeEvent(event);
}

// ---- TFormFrames ----

TFormFrames::TFormFrames(TForm& form, int width, int height)
    : form_(form),
      drawing_(std::make_unique<raster::TBitmap>(width, height)),
      spare_(std::make_unique<raster::TBitmap>(width, height)) {}

// The first frame replaces whatever the form showed before, which is released; from
// then on the two bitmaps take turns.
void TFormFrames::Present() {
    std::unique_ptr<raster::TBitmap> shown = form_.ReplacePicture(std::move(drawing_));
    drawing_ = spare_ ? std::move(spare_) : std::move(shown);
}

// The window system's close button only hides the form, as Close() does; the
// window itself lives on until the program ends.
void TForm::closeEvent(QCloseEvent* event) {
    event->ignore();
    Close();
}

void TForm::MouseDown(TMouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    if (OnMouseDown) CallHandler([&] { OnMouseDown(button, shift, x, y); });
}

void TForm::mousePressEvent(QMouseEvent* event) {
    if (!OnMouseDown) return QWidget::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    MouseDown(ToMouseButton(event->button()), event->modifiers(), p.x(), p.y());
}

void TForm::mouseMoveEvent(QMouseEvent* event) {
    if (!OnMouseMove) return QWidget::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    CallHandler([&] { OnMouseMove(event->modifiers(), p.x(), p.y()); });
}

// ---- controls ----

void DrawFocusFrame(QPainter& painter, const QRect& rect) {
    const QColor color = QColor::fromRgb(kFocusFrameColor);
    const int w = kFocusFrameWidth;
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), w), color);
    painter.fillRect(QRect(rect.left(), rect.bottom() - w + 1, rect.width(), w), color);
    painter.fillRect(QRect(rect.left(), rect.top(), w, rect.height()), color);
    painter.fillRect(QRect(rect.right() - w + 1, rect.top(), w, rect.height()), color);
}

TLabel::TLabel(QWidget* parent, const std::string& caption, int left, int top, int width, int height)
    : QLabel(Q(caption), parent) {
    // Labels size themselves to their text, never narrower than their design width.
    SetBounds(this, left, top, std::max(width, sizeHint().width()), height);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

TEdit::TEdit(QWidget* parent, const std::string& text, int left, int top, int width, int height)
    : QLineEdit(Q(text), parent) {
    SetBounds(this, left, top, width, height);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, Qt::black);
    setPalette(palette);
    // A thin sunken border drawn over the line edit's own margin leaves the narrow
    // edits room for their texts.
    setFrame(false);
}

void TEdit::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    if (hasFocus())
        DrawFocusFrame(painter, rect());
    else
        qDrawWinPanel(&painter, rect(), palette(), true);
}

std::string TEdit::Text() const { return text().toStdString(); }

void TEdit::SetText(const std::string& text) { setText(Q(text)); }

void TEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    const bool byMouse = event->reason() == Qt::MouseFocusReason;
    if (AutoSelect && !byMouse)
        selectAll();
    else if (!AutoSelect)
        deselect();
}

TPanel::TPanel(QWidget* parent, const std::string& caption, int left, int top, int width, int height)
    : QFrame(parent), caption_(new QLabel(Q(caption), this)) {
    InstallAccessibility();
    SetBounds(this, left, top, width, height);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(caption_);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

std::string TPanel::Caption() const { return caption_->text().toStdString(); }

void TPanel::SetColor(QColor color) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    setAutoFillBackground(true);
}

void TPanel::SetCaptionStyle(const QFont& font, QColor color) {
    caption_->setFont(font);
    QPalette palette = caption_->palette();
    palette.setColor(QPalette::WindowText, color);
    caption_->setPalette(palette);
}

void TPanel::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    setFrameShadow(pressed_ ? QFrame::Sunken : QFrame::Raised);
}

void TPanel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    setFrameShadow(QFrame::Raised);
    if (click) Click();
}

void TPanel::Click() { RunIfSet(OnClick); }

void TPanel::ClickLater() { QTimer::singleShot(0, this, [this] { Click(); }); }

void TPanel::SetShortcut(const QKeySequence& keys) {
    shortcut_ = keys;
    auto* shortcut = new QShortcut(keys, this, [this] { Click(); });
    shortcut->setContext(Qt::ApplicationShortcut);
}

TCheckBox::TCheckBox(QWidget* parent, const std::string& caption, int left, int top, int width, int height)
    : QCheckBox(Q(caption), parent) {
    SetBounds(this, left, top, width, height);
    QObject::connect(this, &QCheckBox::toggled, this, [this] { RunIfSet(OnClick); });
}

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
    stackedUnder_ = nullptr;
    if (QWidget* parent = parentWidget()) {
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(this) + 1; i < siblings.size() && !stackedUnder_; ++i)
            stackedUnder_ = qobject_cast<QWidget*>(siblings[i]);
    }
    raise();
}

void TCheckBox::focusOutEvent(QFocusEvent* event) {
    QCheckBox::focusOutEvent(event);
    if (stackedUnder_) stackUnder(stackedUnder_);
}

TButton::TButton(QWidget* parent, const std::string& caption, int left, int top, int width, int height)
    : QPushButton(Q(caption), parent) {
    SetBounds(this, left, top, width, height);
    Connect();
}

TButton::TButton(const std::string& caption) : QPushButton(Q(caption)) { Connect(); }

void TButton::Connect() {
    setMouseTracking(true);
    QObject::connect(this, &QPushButton::clicked, this, [this] { RunIfSet(OnClick); });
}

void TButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    DrawFocusFrame(painter, rect());
}

void TButton::mouseMoveEvent(QMouseEvent* event) {
    QPushButton::mouseMoveEvent(event);
    if (!OnMouseMove) return;
    const QPoint p = event->position().toPoint();
    CallHandler([&] { OnMouseMove(event->modifiers(), p.x(), p.y()); });
    event->accept();  // the move belongs to the button, not to the form beneath it
}

void SetTabOrder(const std::vector<QWidget*>& controls) {
    for (std::size_t i = 1; i < controls.size(); ++i) QWidget::setTabOrder(controls[i - 1], controls[i]);
}

// ---- TKeyboardMarker ----

namespace {

// The step of an arrow key, ten pixels with Shift; nullopt for any other key.
std::optional<QPoint> ArrowStep(const QKeyEvent& event) {
    const int step = (event.modifiers() & Qt::ShiftModifier) ? 10 : 1;
    switch (event.key()) {
        case Qt::Key_Left: return QPoint(-step, 0);
        case Qt::Key_Right: return QPoint(step, 0);
        case Qt::Key_Up: return QPoint(0, -step);
        case Qt::Key_Down: return QPoint(0, step);
        default: return std::nullopt;
    }
}

}  // namespace

TKeyboardMarker::TKeyboardMarker(TForm* form) : QWidget(form), form_(form) {
    InstallAccessibility();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::TabFocus);
    resize(2 * kHalfSide + 1, 2 * kHalfSide + 1);
    hide();
}

void TKeyboardMarker::Reset() {
    placed_ = false;
    hide();
}

void TKeyboardMarker::MoveBy(int dx, int dy) {
    const QPoint next = placed_ ? position_ + QPoint(dx, dy) : QPoint(form_->ClientWidth() / 2, form_->ClientHeight() / 2);
    position_ = QPoint(std::clamp(next.x(), 0, std::max(form_->ClientWidth() - 1, 0)),
                       std::clamp(next.y(), 0, std::max(form_->ClientHeight() - 1, 0)));
    placed_ = true;
    move(position_ - QPoint(kHalfSide, kHalfSide));
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    NotifyNameChanged(this);
}

void TKeyboardMarker::Press() {
    if (!placed_) MoveBy(0, 0);
    form_->MouseDown(TMouseButton::mbLeft, Qt::NoModifier, position_.x(), position_.y());
}

void TKeyboardMarker::PressLater() { QTimer::singleShot(0, this, [this] { Press(); }); }

void TKeyboardMarker::WatchArrowsOn(QWidget* control) { control->installEventFilter(this); }

std::string TKeyboardMarker::Name() const {
    if (Describe) return Describe(position_.x(), position_.y());
    return "Marker at column " + std::to_string(position_.x()) + ", row " + std::to_string(position_.y());
}

void TKeyboardMarker::keyPressEvent(QKeyEvent* event) {
    if (const std::optional<QPoint> step = ArrowStep(*event)) return MoveBy(step->x(), step->y());
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        // A held key adds one entry, as a held mouse button does.
        if (!event->isAutoRepeat()) Press();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A square around the marker's centre: two pixels wide while it has the focus, one
// otherwise.
void TKeyboardMarker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (hasFocus()) return DrawFocusFrame(painter, rect());
    painter.setPen(QColor::fromRgb(kFocusFrameColor));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TKeyboardMarker::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void TKeyboardMarker::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

bool TKeyboardMarker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        if (const std::optional<QPoint> step = ArrowStep(*static_cast<QKeyEvent*>(event))) {
            MoveBy(step->x(), step->y());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
