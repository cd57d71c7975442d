/*
 * Decodes a picture body on a worker and paints the result. show() drops the earlier job and
 * starts a new one; the worker fills a Read and posts it to take(), which either keeps the
 * pictures and the caption or emits unreadable(). The full image is kept for its size and for
 * image(), while painting draws from the smaller preview.
 */
#include "gui/response/PictureView.h"

#include "core/display/ShownText.h"
#include "core/response/ResponseFormat.h"
#include "core/workers/Workers.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace brontel {

namespace {

// The longest side of the copy that is drawn: scaling it to the page on
// every paint stays cheap however large the picture is.
constexpr int kPreviewSide = 2048;

} // namespace

// A null image marks a failure, and then error is filled; otherwise the other three are.
struct PictureView::Read
{
    QImage image;
    QImage preview;
    QString caption;
    QString error;
};

namespace {

PictureView::Read readPicture(const QList<QByteArray>& body)
{
    PictureView::Read read;
    // The buffer points at these bytes and the reader at the buffer, so they are declared in this
    // order and outlive the reading.
    QByteArray bytes = display::joined(body);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Turns the picture as its orientation data says, so the caption takes its size from the
    // image: one stored as 4000 × 3000 with a quarter turn reads 3000 × 4000.
    reader.setAutoTransform(true);
    // Size and format are asked for before read(), so that the error can name them when the header
    // is readable but the pixels are not.
    const QSize size = reader.size();
    const QString format = QString::fromLatin1(reader.format()).toUpper();
    read.image = reader.read();
    if (read.image.isNull()) {
        read.error = size.isValid()
                         ? QStringLiteral("%1 %2 × %3 px: %4").arg(format).arg(size.width()).arg(size.height())
                               .arg(reader.errorString())
                         : reader.errorString();
        return read;
    }
    // The longer side becomes 2048: 8000 × 2000 gives 2048 × 512. A smaller picture is shared with
    // the preview, not copied.
    read.preview = read.image.width() > kPreviewSide || read.image.height() > kPreviewSide
                       ? read.image.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                       : read.image;
    read.caption = QStringLiteral("%1 · %2 × %3 px · %4")
                       .arg(format)
                       .arg(read.image.width())
                       .arg(read.image.height())
                       .arg(response::sizeText(bytes.size()));
    return read;
}

} // namespace

PictureView::PictureView(QWidget* parent) : QWidget(parent), m_caption(new QLabel(this))
{
    setObjectName(QStringLiteral("pictureView"));
    m_caption->setObjectName(QStringLiteral("pictureCaption"));
    m_caption->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 12px;"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->addWidget(m_caption);
    layout->addStretch(1);
}

// A job may still be running; clear() cancels it.
PictureView::~PictureView()
{
    clear();
}

QString PictureView::caption() const
{
    return m_caption->text();
}

void PictureView::clear()
{
    // The worker's lambda holds its own pointer to the job, so the job outlives the reset and can
    // still be asked whether it was cancelled.
    if (m_job) {
        m_job->cancel();
        m_job.reset();
    }
    m_image = QImage();
    m_preview = QImage();
    m_caption->clear();
    update();
}

void PictureView::show(const QList<QByteArray>& body)
{
    clear();
    m_job = Job::create(this);
    // The body is captured by value, which shares its bytes, so the caller may drop its list
    // meanwhile.
    workers::start([job = m_job, body] {
        // A job cancelled while it waited for a thread skips the decoding.
        if (job->cancelled())
            return;
        Read read = readPicture(body);
        job->post([read = std::move(read)](PictureView* view) { view->take(read); });
    });
}

void PictureView::take(const Read& read)
{
    m_job.reset();
    if (read.image.isNull()) {
        emit unreadable(read.error);
        return;
    }
    m_image = read.image;
    m_preview = read.preview;
    m_caption->setText(read.caption);
    update();
    emit pictureShown();
}

void PictureView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(QStringLiteral("#0D1622")));
    if (m_preview.isNull())
        return;
    const QRect room = rect().adjusted(8, m_caption->geometry().bottom() + 6, -8, -8);
    // Measured on the full image, not the preview: a 3000 × 1000 picture is drawn 3000 wide where
    // there is room, and 1500 × 500 in a room of 1500 × 900.
    QSize shown = m_image.size();
    if (shown.width() > room.width() || shown.height() > room.height())
        shown.scale(room.size(), Qt::KeepAspectRatio);
    // In a very small window the caption and margins leave no room to draw in.
    if (shown.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Centred across but kept at the top: in a room 1500 wide starting at 8, a picture 500 wide
    // begins at 508.
    painter.drawImage(QRect(QPoint(room.left() + (room.width() - shown.width()) / 2, room.top()), shown), m_preview);
}

} // namespace brontel
