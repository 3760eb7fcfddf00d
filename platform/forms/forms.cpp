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
#include <qdrawutil.h>

#include "platform/forms/application.h"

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
    if (isVisible() && !isMinimized()) {
        raise();
        activateWindow();
        return;
    }
    showMaximized();
    raise();
    activateWindow();
    // The window manager maps and maximises asynchronously; wait for the new size.
    const auto abandoned = [&] { return abandonWait && abandonWait(); };
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 2000 && !abandoned()) {
        const bool exposed = windowHandle() && windowHandle()->isExposed();
        if (exposed && size() != designClientSize_) break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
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
    const QImage view(reinterpret_cast<const uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(),
                      bitmap.BytesPerLine(), QImage::Format_RGB32);
    picture_ = view.copy(0, 0, std::min(bitmap.Width(), width()), std::min(bitmap.Height(), height()));
    repaint();
}

void TForm::ClearPicture() {
    picture_ = QImage();
    update();
}

void TForm::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (picture_.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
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
