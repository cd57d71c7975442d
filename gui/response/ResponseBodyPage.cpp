/*
 * Chooses how a response body is shown: live while it arrives, then as text, a picture or a hex
 * dump, with the mode buttons kept in step. A request goes through clear(), then take() for the
 * pieces, then show() with the whole response, which judges the kind anew. m_rawChosen holds what
 * the user picked between Pretty and Raw; the lit button may differ from it, so the choice is read
 * from the field. The picture and live views are made when first needed.
 */
#include "gui/response/ResponseBodyPage.h"

#include "core/display/HexDump.h"
#include "core/display/ShownText.h"
#include "core/i18n/LanguageManager.h"
#include "core/net/Response.h"
#include "core/response/ResponseFormat.h"
#include "gui/i18n/Retranslate.h"
#include "gui/i18n/Wording.h"
#include "gui/response/LiveBodyView.h"
#include "gui/response/PictureView.h"
#include "gui/response/ResponseBodyView.h"
#include "gui/response/ResponseTextEdit.h"
#include "gui/widgets/WorkbenchStyles.h"
#include "gui/words/ViewWords.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace brontel {

ResponseBodyPage::ResponseBodyPage(QWidget* parent)
    : QStackedWidget(parent), m_text(new ResponseTextEdit(this))
{
    setObjectName(QStringLiteral("responseBodyPage"));
    m_text->setObjectName(QStringLiteral("responseBody"));
    m_text->setStyleSheet(styles::kResponseBody);
    addWidget(m_text);
    m_textView = new ResponseBodyView(m_text, this);
    m_textView->setObjectName(QStringLiteral("responseBodyView"));
    m_modeSwitch = buildModeSwitch();
    connect(m_textView, &ResponseBodyView::shown, this, &ResponseBodyPage::markUnindented);
    // The hex dump's line is worded again; a text body's cut notice follows
    // the language by itself.
    wording::follow(this, "hexDump", [this] {
        if (m_kind != response::BodyKind::Text && currentWidget() == m_text)
            showHex(m_pictureNote);
    });
}

PictureView* ResponseBodyPage::pictureView()
{
    if (m_picture)
        return m_picture;
    m_picture = new PictureView(this);
    addWidget(m_picture);
    // The page turns to the picture only once it has been read; until then the emptied text view
    // stays.
    connect(m_picture, &PictureView::pictureShown, this, [this] { setCurrentWidget(m_picture); });
    connect(m_picture, &PictureView::unreadable, this, [this](const QString& reason) {
        // Kept so that the line above the dump can be worded again in another language.
        m_pictureNote = reason;
        showHex(reason);
    });
    return m_picture;
}

LiveBodyView* ResponseBodyPage::liveView()
{
    if (m_live)
        return m_live;
    m_live = new LiveBodyView(this);
    addWidget(m_live);
    connect(m_live, &LiveBodyView::started, this, [this] {
        setCurrentWidget(m_live);
        m_eventsButton->setVisible(m_live->mode() == LiveBodyView::Mode::Events);
        // A change here reaches showEvents() through toggled, which unlights Pretty and Raw while
        // the events are shown.
        m_eventsButton->setChecked(m_live->mode() == LiveBodyView::Mode::Events);
    });
    // Made in the language shown now.
    retranslateWidgetTree(m_live);
    return m_live;
}

void ResponseBodyPage::take(const QByteArray& piece, const QByteArray& contentType)
{
    liveView()->take(piece, contentType);
}

QWidget* ResponseBodyPage::buildModeSwitch()
{
    auto* box = new QWidget(this);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 4, 0);
    layout->setSpacing(2);
    auto* group = new QButtonGroup(box);
    m_modes = group;
    m_pretty = new QPushButton(QStringLiteral("Pretty"), box);
    m_pretty->setObjectName(QStringLiteral("prettyButton"));
    m_raw = new QPushButton(QStringLiteral("Raw"), box);
    m_raw->setObjectName(QStringLiteral("rawButton"));
    for (QPushButton* button : {m_pretty, m_raw}) {
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(styles::kBodyModeButton);
        // Only Pretty and Raw are in the exclusive group; the events button is toggled apart from
        // them.
        group->addButton(button);
        layout->addWidget(button);
    }
    m_eventsButton = new QPushButton(QStringLiteral("事件"), box);
    m_eventsButton->setObjectName(QStringLiteral("eventsButton"));
    m_eventsButton->setCheckable(true);
    m_eventsButton->setFocusPolicy(Qt::NoFocus);
    m_eventsButton->setStyleSheet(styles::kBodyModeButton);
    m_eventsButton->hide();
    layout->insertWidget(0, m_eventsButton);
    m_notIndented = new QLabel(box);
    m_notIndented->setObjectName(QStringLiteral("notIndentedLabel"));
    m_notIndented->setStyleSheet(styles::kStatusBusy);
    wording::setText(m_notIndented, "太大，未缩进");
    m_notIndented->hide();
    // Also inserted at 0, so the row reads: this label, events, Pretty, Raw.
    layout->insertWidget(0, m_notIndented);
    m_pretty->setChecked(true);
    wording::setToolTip(m_eventsButton, "服务器发来的事件，一个一行");
    wording::setToolTip(m_pretty, "缩进显示 JSON（键已排序）");
    wording::setToolTip(m_raw, "按收到的样子显示响应体");

    connect(m_eventsButton, &QPushButton::toggled, this, &ResponseBodyPage::showEvents);
    // A click on Pretty or Raw chooses it (also while the events hide the
    // choice) and shows the text.
    const auto choose = [this](bool raw) {
        // A click on the mode already chosen does not lay the body out again.
        if (raw != m_rawChosen) {
            m_rawChosen = raw;
            setRaw(raw);
        }
        m_eventsButton->setChecked(false);
        // Called directly as well, since toggled is not sent when the events button was already
        // off. It lights the chosen button again, and markUnindented() may then light Raw in its
        // place.
        showEvents(false);
        markUnindented();
    };
    connect(m_pretty, &QPushButton::clicked, this, [choose] { choose(false); });
    connect(m_raw, &QPushButton::clicked, this, [choose] { choose(true); });
    return box;
}

bool ResponseBodyPage::isRaw() const
{
    return m_rawChosen;
}

void ResponseBodyPage::showEvents(bool events)
{
    // Pretty and Raw are unlit while the events are shown, and lit again as
    // chosen when the text comes back.
    {
        const QSignalBlocker pretty(m_pretty);
        const QSignalBlocker raw(m_raw);
        // An exclusive group does not let its checked button be unchecked, so this is lifted while
        // both may go dark.
        m_modes->setExclusive(false);
        m_pretty->setChecked(!events && !m_rawChosen);
        m_raw->setChecked(!events && m_rawChosen);
        m_modes->setExclusive(true);
    }
    if (!m_live)
        return;
    // Both branches ask for the Events mode, so live text is not turned away from when the events
    // button goes off.
    if (events && m_live->mode() == LiveBodyView::Mode::Events) {
        setCurrentWidget(m_live);
    } else if (currentWidget() == m_live && m_live->mode() == LiveBodyView::Mode::Events) {
        setCurrentWidget(m_text);
    }
}

void ResponseBodyPage::markUnindented()
{
    // A JSON body too large to indent is shown as it came: Raw is what is
    // shown, whatever was chosen, and the page says why.
    const QByteArray head = display::firstBytes(m_body, 64).trimmed();
    const bool json = head.startsWith('{') || head.startsWith('[');
    const bool unindented = m_kind == response::BodyKind::Text && !m_rawChosen && json &&
                            m_textView->truncation() == display::Truncation::Size &&
                            currentWidget() == m_text;
    m_notIndented->setVisible(unindented);
    if (!unindented)
        return;
    const QSignalBlocker pretty(m_pretty);
    const QSignalBlocker raw(m_raw);
    // The group unlights Pretty. m_rawChosen stays false, so the next body is indented again if it
    // can be.
    m_raw->setChecked(true);
}

void ResponseBodyPage::setRaw(bool raw)
{
    // Only a text body is shown differently; the choice holds for the
    // responses after it.
    const auto json = raw ? ResponseBodyView::Json::AsIs : ResponseBodyView::Json::Indent;
    // For other kinds nothing changes now; show() reads the choice when the next text body comes.
    if (m_kind == response::BodyKind::Text)
        m_textView->setJson(json);
}

void ResponseBodyPage::show(const net::Response& response)
{
    // Kept because the hex dump and the JSON check read the body again later.
    m_body = response.body;
    m_bodyBytes = response.size;
    m_notIndented->hide();
    // Undoes the Raw lit by markUnindented() for the body before. With the events lit, both
    // buttons stay dark.
    if (!m_eventsButton->isChecked() && !m_rawChosen) {
        const QSignalBlocker pretty(m_pretty);
        m_pretty->setChecked(true);
    }
    m_pictureNote.clear();
    m_pictureTooLarge = false;
    const QByteArray contentType = response.header("Content-Type");
    const QByteArray head = display::firstBytes(m_body, response::kSniffBytes);
    const QByteArray charset = response::charsetOf(contentType, head);
    m_kind = response::kindOf(contentType, head, charset);
    // The complete view takes the place of the live one; a stream's events
    // stay listed, and shown.
    liveView()->end();
    // liveView() has just made m_live if there was none, so it can be used directly here.
    const bool events = m_live->mode() == LiveBodyView::Mode::Events;
    m_eventsButton->setVisible(events);
    setCurrentWidget(events && m_eventsButton->isChecked() ? static_cast<QWidget*>(m_live) : m_text);
    // Ends a reading still under way, so that an earlier picture does not take the page from this
    // body.
    if (m_picture)
        m_picture->clear();
    if (m_kind == response::BodyKind::Text) {
        m_textView->show(m_body, charset,
                         isRaw() ? ResponseBodyView::Json::AsIs : ResponseBodyView::Json::Indent);
    } else if (m_kind == response::BodyKind::Binary) {
        showHex(QString());
    } else if (m_bodyBytes > PictureView::kMostBytes) {
        // Set before showHex(), which words its line from it, now and when the language changes.
        m_pictureTooLarge = true;
        showHex(QString());
    } else {
        // The text of the response before is emptied while the picture is being read.
        m_textView->show(QList<QByteArray>());
        pictureView()->show(m_body);
    }
    m_modeSwitch->setEnabled(m_kind == response::BodyKind::Text);
    m_eventsButton->setEnabled(events);
}

void ResponseBodyPage::showHex(const QString& note)
{
    const QByteArray first = display::firstBytes(m_body, display::kHexDumpBytes);
    const LanguageManager& lm = LanguageManager::instance();
    // A picture over the limit is named first, then the reason it could not be read; a plain
    // binary body gets no such line.
    const QString words =
        m_pictureTooLarge
            ? lm.translate(QStringLiteral("[图片过大：%1，超过上限 %2，不解码]"))
                  .arg(response::sizeText(m_bodyBytes), response::sizeText(PictureView::kMostBytes))
        : note.isEmpty() ? QString()
                         : lm.translate(QStringLiteral("[无法显示图片：%1]")).arg(note);
    setCurrentWidget(m_text);
    // The dump passes through the text view like a body of its own, as it is, so it is not taken
    // for JSON to indent. Only the first bytes are dumped, while the size given is that of the
    // whole body.
    m_textView->show(QList<QByteArray>{words::binaryText(first, m_bodyBytes, words).toUtf8()}, QByteArray(),
                     ResponseBodyView::Json::AsIs);
}

void ResponseBodyPage::clear()
{
    m_body.clear();
    m_bodyBytes = 0;
    // As Text, the empty page is not turned into a hex dump when the language changes.
    m_kind = response::BodyKind::Text;
    // The live view must be undecided again before the next take(), or the new body would be shown
    // in the mode of the old one.
    liveView()->begin();
    m_eventsButton->hide();
    // If the events were lit, this lights Pretty or Raw again as chosen; the choice itself
    // outlasts the response.
    m_eventsButton->setChecked(false);
    if (m_picture)
        m_picture->clear();
    // Needed here because showEvents() leaves the page alone once begin() has reset the mode.
    setCurrentWidget(m_text);
    m_textView->clear();
    m_modeSwitch->setEnabled(true);
}

void ResponseBodyPage::copy()
{
    // The image is copied only when it is on screen and has been read; in all other cases, the
    // live view included, the text view is asked for its text.
    if (m_picture && currentWidget() == m_picture && !m_picture->image().isNull()) {
        QGuiApplication::clipboard()->setImage(m_picture->image(), QClipboard::Clipboard);
        emit pictureCopied();
        return;
    }
    m_textView->requestText();
}

} // namespace brontel
