#pragma once

#include "core/workers/PostBack.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QWidget>

#include <memory>

class QLabel;

namespace brontel {

// Shows a picture body: read on the worker pool (the window never waits for
// a large one), drawn scaled down to fit the page (never up), under a
// caption with its format, pixel size and byte size.
class PictureView : public QWidget
{
    Q_OBJECT

public:
    // A picture body is joined whole to be read: larger ones are not read.
    static constexpr qint64 kMostBytes = 64 * 1024 * 1024;

    // What reading a body on the pool gives.
    struct Read;

    explicit PictureView(QWidget* parent = nullptr);
    ~PictureView() override;

    // Reads the body; pictureShown() or unreadable() follows, unless
    // show() or clear() comes first.
    void show(const QList<QByteArray>& body);
    void clear();
    // The picture as read (empty until it is), and its caption:
    //     "PNG · 640 × 480 px · 12.3 KB"
    const QImage& image() const { return m_image; }
    QString caption() const;

signals:
    void pictureShown();
    // The toolkit cannot read the body as a picture; `reason` says why.
    void unreadable(const QString& reason);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    using Job = PostBack<PictureView>;
    void take(const Read& read);

    QLabel* m_caption;
    std::shared_ptr<Job> m_job;
    QImage m_image;
    QImage m_preview; // at most kPreviewSide a side: what is drawn
};

} // namespace brontel
