#pragma once

#include "core/response/BodyKind.h"

#include <QByteArray>
#include <QList>
#include <QStackedWidget>

class QButtonGroup;
class QLabel;
class QPushButton;

namespace brontel {

namespace net {
struct Response;
}

class LiveBodyView;
class PictureView;
class ResponseBodyView;
class ResponseTextEdit;

// The response's Body page. A text body is decoded in the charset it
// declares (or its page's meta, or its byte-order mark; UTF-8 otherwise)
// and shown Pretty (JSON indented, the default) or Raw (as it arrived), as
// the switch beside the tabs says; a picture is shown as a picture; any
// other binary body as a hex dump of its start. Never is a binary body
// decoded as text.
class ResponseBodyPage : public QStackedWidget
{
    Q_OBJECT

public:
    explicit ResponseBodyPage(QWidget* parent = nullptr);

    ResponseTextEdit* textEdit() const { return m_text; }
    ResponseBodyView* textView() const { return m_textView; }
    // The picture, and the body while it arrives with a stream's events:
    // made when first needed.
    PictureView* pictureView();
    LiveBodyView* liveView();
    // A piece of the body as it arrives, for the live view.
    void take(const QByteArray& piece, const QByteArray& contentType);
    // The Pretty and Raw buttons, for the page's tab bar.
    QWidget* modeSwitch() const { return m_modeSwitch; }

    void show(const net::Response& response);
    // A request starts: nothing of the previous response stays.
    void clear();
    // "复制响应": the picture itself, or the text the view shows worked out
    // whole (the text view's textReady).
    void copy();
    response::BodyKind kind() const { return m_kind; }
    // Whether the text view shows the body as it arrived.
    bool isRaw() const;
    // Shows the list of a stream's events ("事件"), or the text again.
    void showEvents(bool events);

signals:
    // A picture went to the clipboard.
    void pictureCopied();

private:
    QWidget* buildModeSwitch();
    void setRaw(bool raw);
    void markUnindented();
    void showHex(const QString& note);

    ResponseTextEdit* m_text;
    ResponseBodyView* m_textView;
    PictureView* m_picture = nullptr;
    LiveBodyView* m_live = nullptr;
    QPushButton* m_eventsButton;
    QButtonGroup* m_modes;
    bool m_rawChosen = false; // Raw, while the events hide the choice
    QWidget* m_modeSwitch;
    QPushButton* m_pretty;
    QPushButton* m_raw;
    QLabel* m_notIndented; // beside Pretty and Raw: a JSON body too large to indent
    response::BodyKind m_kind = response::BodyKind::Text;
    QList<QByteArray> m_body;
    qint64 m_bodyBytes = 0;
    QString m_pictureNote; // why a picture body is shown in hex
    bool m_pictureTooLarge = false;
};

} // namespace brontel
