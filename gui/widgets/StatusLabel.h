#pragma once

#include <QLabel>

namespace brontel {

// The status line. A failure's message can be far longer than the row (a
// network error names the whole URL): the line then shows as much as fits,
// ending in "…", and the whole text is in its tooltip. text() is always the
// whole text.
class StatusLabel : public QLabel
{
    Q_OBJECT

public:
    explicit StatusLabel(const QString& text, QWidget* parent = nullptr);

    // What the line shows at its present width.
    QString shownText() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

} // namespace brontel
