/*
 * Shows a body as it arrives, as plain text or as a list of events. begin() clears everything, and
 * the first piece given to take() settles the mode, which holds until the next begin(). Text is
 * decoded into m_pending and moved to the view by flush(), a bounded turn at each timer tick,
 * while events go straight from the parser to the model. end() stops the timer and flushes once
 * more.
 */
#include "gui/response/LiveBodyView.h"

#include "core/i18n/LanguageManager.h"
#include "core/response/BodyKind.h"
#include "core/response/ResponseFormat.h"
#include "gui/i18n/Wording.h"
#include "gui/widgets/SoftLineEdit.h"
#include "gui/widgets/WorkbenchStyles.h"

#include "gui/response/EventsModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace brontel {

namespace {

bool isEventStream(const QByteArray& contentType)
{
    // Parameters and letter case do not count: "Text/Event-Stream; charset=utf-8" is an event
    // stream too.
    return contentType.split(';').value(0).trimmed().toLower() == "text/event-stream";
}

} // namespace

LiveBodyView::LiveBodyView(QWidget* parent)
    : QStackedWidget(parent), m_text(new QPlainTextEdit(this)), m_eventsPage(new QWidget(this)),
      m_events(new QTableView(m_eventsPage)), m_model(new EventsModel(this)),
      m_detail(new SoftLineEdit<QPlainTextEdit>(m_eventsPage)), m_note(new QLabel(m_eventsPage))
{
    setObjectName(QStringLiteral("liveBody"));
    m_text->setObjectName(QStringLiteral("liveBodyText"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setStyleSheet(styles::kLiveBody);
    m_events->setObjectName(QStringLiteral("eventsView"));
    m_events->setModel(m_model);
    m_events->setStyleSheet(styles::kEventsView);
    m_events->setShowGrid(false);
    m_events->setWordWrap(false);
    m_events->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_events->setSelectionMode(QAbstractItemView::SingleSelection);
    m_events->verticalHeader()->hide();
    // Rows of one height: a list of a hundred thousand events stays cheap.
    m_events->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_events->verticalHeader()->setDefaultSectionSize(20);
    m_events->horizontalHeader()->setStretchLastSection(true);
    m_events->setColumnWidth(0, 90);
    m_events->setColumnWidth(1, 110);
    m_events->setColumnWidth(2, 70);
    m_detail->setObjectName(QStringLiteral("eventDetail"));
    m_detail->setReadOnly(true);
    m_detail->setStyleSheet(styles::kLiveBody);
    m_detail->setMaximumHeight(140);
    m_detail->hide();
    m_note->setObjectName(QStringLiteral("eventsNoteLabel"));
    m_note->setStyleSheet(styles::kStatusBusy);
    m_note->setWordWrap(true);
    m_note->hide();
    auto* layout = new QVBoxLayout(m_eventsPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_events, 1);
    layout->addWidget(m_note);
    layout->addWidget(m_detail);
    connect(m_events, &QTableView::clicked, this,
            [this](const QModelIndex& index) { showDetail(index.row()); });
    addWidget(m_text);
    addWidget(m_eventsPage);
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &LiveBodyView::flush);
    wording::follow(m_model, "header", [model = m_model] { model->reword(); });
    wording::setText(m_note, [this] { return noteWords(); });
}

QPlainTextEdit* LiveBodyView::eventDetail() const
{
    return m_detail;
}

QString LiveBodyView::noteWords() const
{
    const LanguageManager& lm = LanguageManager::instance();
    QStringList said;
    // The two remarks are independent: either, both or neither may apply, and with neither the
    // empty text has showNote() hide the label.
    if (m_model->unlisted() > 0)
        said << lm.translate(QStringLiteral("只列出前 %1 个事件，另有 %2 个未列出（响应体照常接收）"))
                    .arg(m_model->rowCount())
                    .arg(m_model->unlisted());
    // No row is chosen at -1, and the row is checked against the list before its size is asked
    // for.
    if (m_detailRow >= 0 && m_detailRow < m_model->rowCount() &&
        m_model->dataBytes(m_detailRow) > sse::kLongestData)
        said << lm.translate(QStringLiteral("这个事件的数据共 %1，下面只显示前 %2"))
                    .arg(response::sizeText(m_model->dataBytes(m_detailRow)),
                         response::sizeText(sse::kLongestData));
    return said.join(lm.pick(QStringLiteral("；"), QStringLiteral("; ")));
}

void LiveBodyView::showNote()
{
    // Worded first, since whether the note is shown depends on its new text.
    wording::reword(m_note);
    m_note->setVisible(!m_note->text().isEmpty());
}

void LiveBodyView::begin()
{
    m_timer.stop();
    // Event times are counted from here.
    m_clock.start();
    m_mode = Mode::Undecided;
    m_decoder.reset();
    m_pending.clear();
    m_shown = 0;
    m_parser.reset();
    m_text->clear();
    m_model->clear();
    m_detail->setText(QString());
    m_detail->hide();
    // Reset before showNote(), whose words depend on the row.
    m_detailRow = -1;
    showNote();
    setCurrentWidget(m_text);
}

void LiveBodyView::decide(const QByteArray& piece, const QByteArray& contentType)
{
    // The header alone decides for a stream. The timer is not started, as events are never held in
    // m_pending.
    if (isEventStream(contentType)) {
        m_mode = Mode::Events;
        setCurrentWidget(m_eventsPage);
        // Sent after the mode and the page are set, because a receiver may ask for mode() at once.
        emit started();
        return;
    }
    // The kind is judged from the start of this first piece only; later pieces do not change it.
    const QByteArray head = piece.left(response::kSniffBytes);
    const QByteArray charset = response::charsetOf(contentType, head);
    if (response::kindOf(contentType, head, charset) != response::BodyKind::Text) {
        m_mode = Mode::Other;
        return;
    }
    // The decoder must exist before the mode is Text: take() goes on to decode this very piece
    // with it.
    m_decoder.emplace(charset);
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
    // Not an else of the deciding above: the piece that settled the mode is also the first one
    // shown.
    if (m_mode == Mode::Events) {
        // Once the text shown and waiting reaches the limit, further pieces are not even decoded.
        // The last piece let in may overshoot; flush() cuts it.
        addItems(m_parser.feed(piece));
    } else if (m_mode == Mode::Text && m_shown + m_pending.size() < kMostLiveChars) {
        m_pending += m_decoder->decode(piece);
    }
}

void LiveBodyView::end()
{
    m_timer.stop();
    if (m_mode == Mode::Text)
        flush();
}

void LiveBodyView::flush()
{
    if (m_pending.isEmpty())
        return;
    // A turn appends a bounded amount; the rest waits for the next one.
    QString turn = m_pending.left(std::min(kMostCharsATurn, kMostLiveChars - m_shown));
    m_pending.remove(0, turn.size());
    // At the limit the remainder is dropped. With 1,000,000 characters shown and 60,000 waiting,
    // the turn takes 48,576 to reach 1,048,576, and the other 11,424 are cleared.
    if (m_shown + turn.size() >= kMostLiveChars)
        m_pending.clear();
    m_shown += turn.size();
    QScrollBar* bar = m_text->verticalScrollBar();
    // Taken before the insertion, which raises the maximum and would make a view at its end look
    // scrolled away.
    const bool atEnd = bar->value() >= bar->maximum();
    // A separate cursor inserts the text, so the view's own cursor and selection are not replaced.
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
    const qint64 unlisted = m_model->unlisted();
    // Events that came in one piece share one time.
    m_model->append(items, m_clock.elapsed());
    if (atEnd)
        m_events->scrollToBottom();
    // The note is worded again only when the number of unlisted events has changed, not for each
    // piece of a long stream.
    if (m_model->unlisted() != unlisted)
        showNote();
}

void LiveBodyView::showDetail(int row)
{
    const QString indented = m_model->indented(row);
    // Without an indented form the data is shown as it is; an event with no data hides the detail.
    const QString whole = indented.isEmpty() ? m_model->wholeData(row) : indented;
    // Set before showNote(), which tells from this row whether the data was cut.
    m_detailRow = row;
    m_detail->setText(whole);
    m_detail->setVisible(!whole.isEmpty());
    showNote();
}

} // namespace brontel
