/*
 * Shows a response body while it is still arriving, either as text or as a tree of server-sent
 * events. begin() resets the state, and the first non-empty piece given to take() settles the mode
 * for the rest of the body. Text is decoded into m_pending and moved to the view in bounded turns
 * by flush(), on the timer and once more from end(). Events skip the timer and become rows as soon
 * as the parser yields them. A body of another kind shows nothing here and does not emit
 * started().
 */
#include "gui/workbench/LiveBodyView.h"

#include "core/http/BodyKind.h"
#include "core/i18n/LanguageManager.h"
#include "gui/workbench/WorkbenchStyles.h"

#include <QHeaderView>
#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTreeWidget>

namespace brontel {

namespace {

constexpr char kDimmed[] = "#64748B";

// Compares the media type alone, without parameters or case: "Text/Event-Stream; charset=utf-8"
// matches, an empty header does not.
bool isEventStream(const QByteArray& contentType)
{
    return contentType.split(';').value(0).trimmed().toLower() == "text/event-stream";
}

} // namespace

LiveBodyView::LiveBodyView(QWidget* parent)
    : QStackedWidget(parent), m_text(new QPlainTextEdit(this)), m_events(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("liveBody"));
    m_text->setObjectName(QStringLiteral("liveBodyText"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setStyleSheet(styles::kLiveBody);
    m_events->setObjectName(QStringLiteral("eventsView"));
    m_events->setColumnCount(4);
    m_events->setRootIsDecorated(true);
    m_events->setUniformRowHeights(true);
    m_events->setStyleSheet(styles::kEventsView);
    m_events->header()->setStretchLastSection(true);
    m_events->setColumnWidth(0, 90);
    m_events->setColumnWidth(1, 110);
    m_events->setColumnWidth(2, 70);
    addWidget(m_text);
    addWidget(m_events);
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &LiveBodyView::flush);
    retranslate();
}

// Must come before each new body: decide() runs only while the mode is Undecided, so the previous
// body's mode, decoder and half-read event would otherwise carry over. The clock restarted here is
// what the event times count from.
void LiveBodyView::begin()
{
    m_timer.stop();
    m_clock.start();
    m_mode = Mode::Undecided;
    m_decoder.reset();
    m_pending.clear();
    m_shown = 0;
    m_parser.reset();
    m_text->clear();
    m_events->clear();
    setCurrentWidget(m_text);
}

// Judges by the header and the first piece alone. The mode and the visible page are set before
// started() goes out, so a slot finds the view ready.
void LiveBodyView::decide(const QByteArray& piece, const QByteArray& contentType)
{
    if (isEventStream(contentType)) {
        m_mode = Mode::Events;
        setCurrentWidget(m_events);
        emit started();
        return;
    }
    const QByteArray head = piece.left(response::kSniffBytes);
    const QByteArray charset = response::charsetOf(contentType, head);
    if (response::kindOf(contentType, head, charset) != response::BodyKind::Text) {
        m_mode = Mode::Other;
        return;
    }
    m_decoder.emplace(charset.isEmpty() ? "UTF-8" : charset.constData());
    // A charset name that Qt has no converter for leaves the decoder invalid, so UTF-8 takes its
    // place.
    if (!m_decoder->isValid())
        m_decoder.emplace(QStringDecoder::Utf8);
    m_mode = Mode::Text;
    setCurrentWidget(m_text);
    m_timer.start();
    emit started();
}

void LiveBodyView::take(const QByteArray& piece, const QByteArray& contentType)
{
    if (piece.isEmpty())
        return;
    if (m_mode == Mode::Undecided)
        decide(piece, contentType);
    if (m_mode == Mode::Events) {
        addItems(m_parser.feed(piece));
    } else if (m_mode == Mode::Text && m_shown + m_pending.size() < kMostLiveChars) {
        // The decoder holds an unfinished character over to the next piece: in UTF-8, C3 ending
        // one piece and A9 starting the next give a single "é". The limit is checked before
        // adding, so a large piece may overshoot it; flush() trims the excess.
        m_pending += m_decoder->decode(piece);
    }
}

// What is on screen stays there until the next begin().
void LiveBodyView::end()
{
    m_timer.stop();
    if (m_mode == Mode::Text)
        flush();
}

// Keeps m_shown from passing kMostLiveChars. With 10 characters left below the limit and 50
// pending, a turn takes at most 10; once the limit is reached the rest is dropped and take() adds
// no more.
void LiveBodyView::flush()
{
    if (m_pending.isEmpty())
        return;
    // A turn appends a bounded amount; the rest waits for the next one.
    QString turn = m_pending.left(std::min(kMostCharsATurn, kMostLiveChars - m_shown));
    m_pending.remove(0, turn.size());
    if (m_shown + turn.size() >= kMostLiveChars)
        m_pending.clear();
    m_shown += turn.size();
    QScrollBar* bar = m_text->verticalScrollBar();
    // Read before the insertion, which raises the maximum. The view follows the text only if it
    // was at the bottom; a reader who has scrolled up keeps their place.
    const bool atEnd = bar->value() >= bar->maximum();
    QTextCursor cursor(m_text->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(turn);
    if (atEnd)
        bar->setValue(bar->maximum());
}

void LiveBodyView::addItems(const QList<sse::Item>& items)
{
    if (items.isEmpty())
        return;
    QScrollBar* bar = m_events->verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    // One time for all items of a piece, in seconds since begin(): 1234 ms reads "1.234 s".
    const QString at = QString::number(double(m_clock.elapsed()) / 1000.0, 'f', 3) + QStringLiteral(" s");
    const LanguageManager& lm = LanguageManager::instance();
    // Added in one go: a fast stream brings many events a piece.
    QList<QTreeWidgetItem*> rows;
    rows.reserve(items.size());
    for (const sse::Item& item : items) {
        auto* row = new QTreeWidgetItem;
        rows.append(row);
        row->setText(0, at);
        if (item.kind == sse::Item::Event) {
            row->setText(1, item.type);
            row->setText(2, item.id);
            // JSON data compact on its row, indented under it.
            QJsonParseError error;
            const QJsonDocument json = QJsonDocument::fromJson(item.data.toUtf8(), &error);
            if (error.error == QJsonParseError::NoError && !json.isNull()) {
                row->setText(3, QString::fromUtf8(json.toJson(QJsonDocument::Compact)));
                // Rows of one height keep a long list fast: a line a row.
                const QString indented = QString::fromUtf8(json.toJson(QJsonDocument::Indented)).trimmed();
                // {"a":1} gets three child rows: the opening brace, the member and the closing
                // brace. The trim above drops the final line end, which would add an empty row.
                for (const QString& line : indented.split(QLatin1Char('\n')))
                    (new QTreeWidgetItem(row))->setText(3, line);
            } else {
                row->setText(3, item.data);
            }
        } else {
            // Comments and retry fields are not events, so they are dimmed across all four
            // columns.
            row->setText(1, item.kind == sse::Item::Comment ? lm.translate(QStringLiteral("注释"))
                                                              : QStringLiteral("retry"));
            row->setText(3, item.data);
            for (int column = 0; column < 4; ++column)
                row->setForeground(column, QColor(QString::fromLatin1(kDimmed)));
        }
    }
    // The tree takes ownership of the rows here; until then they have no parent.
    m_events->addTopLevelItems(rows);
    if (atEnd)
        m_events->scrollToBottom();
}

// Renames the headers only; rows already added keep the words they were given.
void LiveBodyView::retranslate()
{
    const LanguageManager& lm = LanguageManager::instance();
    m_events->setHeaderLabels({lm.translate(QStringLiteral("收到时")), QStringLiteral("event"), QStringLiteral("id"),
                               QStringLiteral("data")});
}

} // namespace brontel
