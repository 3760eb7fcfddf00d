#include "platform/forms/forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <cstring>
#include <qdrawutil.h>

#include "platform/forms/application.h"
#include "platform/forms/x11_front.h"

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
    setWindowTitle(Q(caption));
    setFont(DefaultFormFont());
    resize(designClientSize_);
    SetColor(ButtonFaceColor());
}

std::string TForm::Caption() const { return windowTitle().toStdString(); }

void TForm::SetCaption(const std::string& caption) { setWindowTitle(Q(caption)); }

void TForm::SetColor(QColor color) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    setAutoFillBackground(true);
}

void TForm::CentreOnScreen() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int outerWidth = designClientSize_.width() + 2 * kFrameBorder;
    const int outerHeight = designClientSize_.height() + 2 * kFrameBorder + kCaptionHeight;
    move(screen.x() + (screen.width() - outerWidth) / 2, screen.y() + (screen.height() - outerHeight) / 2);
}

void TForm::Show() {
    show();
    raise();
    activateWindow();
}

void TForm::ShowMaximised(const std::function<bool()>& abandonWait) {
    const bool restore = !isVisible() || isMinimized();
    if (restore) showMaximized();
    raise();
    activateWindow();
    if (restore || x11::Available()) WaitUntilInFront(restore, abandonWait);
}

// The window manager maps, maximises, raises and activates asynchronously. A box
// opened before the form's activation has reached the program belongs to the window
// that was active, and the window manager raises that window with its modal box over
// the form (seen under load). So the wait lasts until the form is active and on top of
// the program's windows, and the request is renewed, with the time of the user's
// input, while it is not.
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

void TForm::mousePressEvent(QMouseEvent* event) {
    if (!OnMouseDown) return QWidget::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    CallHandler([&] { OnMouseDown(ToMouseButton(event->button()), event->modifiers(), p.x(), p.y()); });
}

void TForm::mouseMoveEvent(QMouseEvent* event) {
    if (!OnMouseMove) return QWidget::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    CallHandler([&] { OnMouseMove(event->modifiers(), p.x(), p.y()); });
}

// ---- controls ----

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
    if (click) RunIfSet(OnClick);
}

TCheckBox::TCheckBox(QWidget* parent, const std::string& caption, int left, int top, int width, int height)
    : QCheckBox(Q(caption), parent) {
    SetBounds(this, left, top, width, height);
    QObject::connect(this, &QCheckBox::toggled, this, [this] { RunIfSet(OnClick); });
}

TButton::TButton(QWidget* parent, const std::string& caption, int left, int top, int width, int height)
    : QPushButton(Q(caption), parent) {
    SetBounds(this, left, top, width, height);
    setMouseTracking(true);
    QObject::connect(this, &QPushButton::clicked, this, [this] { RunIfSet(OnClick); });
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
