/*
 * Presents one response at a time: a status row on top, tabs for body, headers and exchange, and a
 * find bar below. A send normally passes through showBusy(), which empties the panel and lets the
 * transfer word the status, then show(), which ends the transfer and fills everything from the
 * response; showKept() builds on show() for an answer from the history. Most labels are given
 * callbacks, so that their words can be worked out again; a note's field is therefore set first
 * and its label reworded after. The headers and exchange pages are built on demand and reached
 * through accessors that build them.
 */
#include "gui/response/ResponsePanel.h"

#include "core/history/History.h"
#include "core/i18n/LanguageManager.h"
#include "core/i18n/ToolkitText.h"
#include "core/net/Response.h"
#include "core/response/BodyKind.h"
#include "core/response/ResponseFormat.h"
#include "core/save/BodyName.h"
#include "gui/i18n/Wording.h"
#include "gui/response/BodySaver.h"
#include "gui/response/ExchangePage.h"
#include "gui/response/FindBar.h"
#include "gui/response/LocalReadsNote.h"
#include "gui/response/ResponseBodyPage.h"
#include "gui/response/ResponseBodyView.h"
#include "gui/response/ResponseTextEdit.h"
#include "gui/response/TransferStatus.h"
#include "gui/widgets/Colours.h"
#include "gui/widgets/LazyPage.h"
#include "gui/widgets/StatusLabel.h"
#include "gui/widgets/WorkbenchStyles.h"
#include "gui/words/ExchangeText.h"
#include "gui/words/FileWords.h"
#include "gui/words/StatusWords.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace brontel {

ResponsePanel::ResponsePanel(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(buildStatusRow());
    buildPages(layout);
}

// Builds the row without a parent; the constructor's addLayout() takes it over. The notes start
// hidden, and the show...Note() methods reveal them once their fields have something to say.
QHBoxLayout* ResponsePanel::buildStatusRow()
{
    auto* statusRow = new QHBoxLayout;
    m_status = new StatusLabel(QStringLiteral("就绪"), this);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_status->setStyleSheet(styles::kStatusReady);
    wording::setText(m_status, "就绪");
    m_time = new QLabel(QString(), this);
    m_time->setObjectName(QStringLiteral("timeLabel"));
    m_time->setStyleSheet(styles::kResponseFigure);
    m_size = new QLabel(QString(), this);
    m_size->setObjectName(QStringLiteral("sizeLabel"));
    m_size->setStyleSheet(styles::kResponseFigure);
    m_unsentHeaders = new StatusLabel(QString(), this);
    m_unsentHeaders->setObjectName(QStringLiteral("unsentHeadersLabel"));
    m_unsentHeaders->setStyleSheet(styles::kStatusBusy);
    m_unsentHeaders->hide();
    statusRow->addWidget(m_status);
    statusRow->addWidget(m_time);
    statusRow->addWidget(m_size);
    m_redirectNote = new StatusLabel(QString(), this);
    m_redirectNote->setObjectName(QStringLiteral("redirectNoteLabel"));
    m_redirectNote->setStyleSheet(styles::kStatusBusy);
    m_redirectNote->hide();
    m_followRedirect = new QPushButton(QStringLiteral("仍然跟随"), this);
    m_followRedirect->setObjectName(QStringLiteral("followRedirectButton"));
    m_followRedirect->setFixedHeight(24);
    m_followRedirect->hide();
    // The click is only passed on as the panel's own signal; nothing here sends a request.
    connect(m_followRedirect, &QPushButton::clicked, this, &ResponsePanel::followRedirectRequested);
    statusRow->addWidget(m_redirectNote, 1);
    statusRow->addWidget(m_followRedirect);
    statusRow->addWidget(m_unsentHeaders, 1);
    m_localReads = new LocalReadsNote(this);
    statusRow->addWidget(m_localReads, 1);
    m_typeNote = new StatusLabel(QString(), this);
    m_typeNote->setObjectName(QStringLiteral("typeNoteLabel"));
    m_typeNote->setStyleSheet(styles::kStatusBusy);
    m_typeNote->hide();
    statusRow->addWidget(m_typeNote, 1);
    // A visible note has stretch 1 and takes the free width. With no such widget visible, this
    // spacer takes it instead, which keeps the copy button at the right edge.
    statusRow->addStretch(0);
    auto* copyButton = new QPushButton(QStringLiteral("复制响应"), this);
    copyButton->setObjectName(QStringLiteral("copyResponseButton"));
    copyButton->setFixedHeight(24);
    connect(copyButton, &QPushButton::clicked, this, &ResponsePanel::copyBody);
    statusRow->addWidget(copyButton);
    // Tool tips are not in the widget tree's retranslation.
    wording::setToolTip(copyButton, "复制响应体 (Ctrl+Shift+C)");
    wording::setToolTip(m_followRedirect, "跟随这个从 https 到 http 的重定向 (Ctrl+Shift+Enter)");
    m_transfer = new TransferStatus(this);
    // This callback reads the transfer's words each time it runs, unlike those given to
    // showMessage(), which carry copied values. The next setText() on the status replaces it.
    connect(m_transfer, &TransferStatus::changed, this,
            [this] { wording::setText(m_status, [transfer = m_transfer] { return transfer->words(); }); });
    // The amber notes beside the status: their words follow what they name.
    wording::setText(m_unsentHeaders, [this] { return requestNotes(); });
    // These callbacks read the panel's fields whenever they run, so a method that changes a field
    // only has to call reword() afterwards. They must also cope with an empty field, since no
    // response has been shown yet.
    wording::setText(m_redirectNote, [this] { return redirectNote(); });
    wording::setToolTip(m_redirectNote, [this] { return redirectNote(); });
    wording::setText(m_typeNote, [this] { return typeNote(); });
    wording::setToolTip(m_typeNote, [this] { return typeNote(); });
    return statusRow;
}

// The order of the addTab() calls fixes the indexes that shownView() and shownViewIsTruncated()
// test: 0 is Body, 1 Headers, 2 Exchange. Moving a tab means changing those too.
void ResponsePanel::buildPages(QVBoxLayout* layout)
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("responseTabs"));
    m_bodyPage = new ResponseBodyPage(m_tabs);
    m_tabs->addTab(m_bodyPage, QStringLiteral("Body"));
    // A corner widget belongs to the tab bar and not to a page, so it would stay in sight over the
    // other tabs without the currentChanged handler below.
    m_tabs->setCornerWidget(m_bodyPage->modeSwitch(), Qt::TopRightCorner);
    m_body = m_bodyPage->textEdit();
    // The Headers and Exchange pages are made when first shown or used.
    m_headersTab = new LazyPage([this](QWidget* page) { return buildHeadersPage(page); }, m_tabs);
    m_tabs->addTab(m_headersTab, QStringLiteral("Headers"));
    m_exchangeTab = new LazyPage([this](QWidget* page) { return buildExchangePage(page); }, m_tabs);
    m_exchangeTab->setObjectName(QStringLiteral("exchangePage"));
    m_tabs->addTab(m_exchangeTab, QStringLiteral("交换"));
    layout->addWidget(m_tabs, 1);
    m_findBar = new FindBar(this);
    layout->addWidget(m_findBar);
    m_bodyView = m_bodyPage->textView();
    m_saver = new BodySaver(this);
    // Where a saved body went, or why it could not go there.
    connect(m_saver, &BodySaver::saved, this, [this](const QString& path) {
        // The path is copied into the callback, because the words may be worked out again long
        // after the signal's argument is gone.
        const QString shown = QDir::toNativeSeparators(path);
        showMessage(colours::kSuccess, [shown] {
            return LanguageManager::instance().translate(QStringLiteral("已保存到 %1")).arg(shown);
        });
    });
    connect(m_saver, &BodySaver::failed, this, [this](const save::WriteFault& fault) {
        showMessage(colours::kError, [fault] {
            return LanguageManager::instance()
                .translate(QStringLiteral("无法保存响应：%1"))
                .arg(words::writeFault(fault));
        });
    });
    // The extension runs with the menu it is to fill, so the label is translated and canSave()
    // asked at that moment. The menu owns the action.
    m_body->setMenuExtension([this](QMenu* menu) {
        menu->addSeparator();
        QAction* saveAction =
            menu->addAction(LanguageManager::instance().translate(QStringLiteral("保存响应…")));
        saveAction->setObjectName(QStringLiteral("saveResponseAction"));
        saveAction->setEnabled(m_saver->canSave());
        connect(saveAction, &QAction::triggered, m_saver, &BodySaver::save);
    });
    // Connected only now that the tabs, the find bar and m_bodyView exist: refreshFind() uses
    // them, and adding the first tab already changes the current index.
    connect(m_tabs, &QTabWidget::currentChanged, this, &ResponsePanel::refreshFind);
    // Pretty and Raw act on the Body page only, and are shown with it.
    connect(m_tabs, &QTabWidget::currentChanged, this,
            [this](int index) { m_bodyPage->modeSwitch()->setVisible(m_tabs->widget(index) == m_bodyPage); });
    connect(m_bodyView, &ResponseBodyView::shown, this, &ResponsePanel::refreshFind);
    // The text of a large body is worked out in the background; it goes to
    // the clipboard when it is ready.
    connect(m_bodyView, &ResponseBodyView::textReady, this,
            [](const QString& text) { QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard); });
}

// The text edit belongs to the page, while the object that fills it belongs to the panel. Either
// may be deleted first, since ResponseBodyView holds its edit through a QPointer.
QWidget* ResponsePanel::buildHeadersPage(QWidget* page)
{
    m_headers = new ResponseTextEdit(page);
    m_headers->setObjectName(QStringLiteral("responseHeaders"));
    m_headers->setStyleSheet(styles::kResponseHeaders);
    // A server can send a megabyte of headers: they are shown the same way.
    m_headersView = new ResponseBodyView(m_headers, this, ResponseBodyView::Json::AsIs);
    connect(m_headersView, &ResponseBodyView::shown, this, &ResponsePanel::refreshFind);
    return m_headers;
}

QWidget* ResponsePanel::buildExchangePage(QWidget* page)
{
    m_exchange = new ExchangePage(page);
    connect(m_exchange, &ExchangePage::shown, this, &ResponsePanel::refreshFind);
    return m_exchange;
}

// content() has to come before the member is read: building the page is what sets m_headers and
// m_headersView. headersText() and exchangePage() follow the same pattern, so callers outside the
// builders should use these accessors unless they test for null.
ResponseTextEdit* ResponsePanel::headersView() const
{
    m_headersTab->content();
    return m_headers;
}

ResponseBodyView* ResponsePanel::headersText() const
{
    m_headersTab->content();
    return m_headersView;
}

ExchangePage* ResponsePanel::exchangePage() const
{
    m_exchangeTab->content();
    return m_exchange;
}

// A hidden bar is left alone; find() hands it the current view when it opens.
void ResponsePanel::refreshFind()
{
    if (m_findBar->isVisible())
        m_findBar->refresh(shownView(), shownViewIsTruncated());
}

// The plain busy words are set before begin(), so that whatever the transfer reports from then on
// replaces them.
void ResponsePanel::showBusy()
{
    m_keptOf = -1;
    wording::setText(m_status, "请求中..");
    m_status->setStyleSheet(styles::kStatusBusy);
    clearResponse();
    m_transfer->begin();
}

// The previous answer is removed first, so the refusal never stands beside a body that belongs to
// another request.
void ResponsePanel::showRefused(wording::Words words)
{
    clearResponse();
    showMessage(colours::kError, std::move(words));
}

// Empties what came from a response. The unsent lines and undefined names describe the request and
// are left as they are; their own setters replace them.
void ResponsePanel::clearResponse()
{
    clearFigures();
    // Nothing of the previous response stays to be taken for this one's.
    m_bodyPage->clear();
    // Pages not made yet have nothing to clear.
    if (m_headersView)
        m_headersView->clear();
    if (m_exchange)
        m_exchange->clear();
    m_saver->clear();
    // The field is emptied before its note is refreshed, here and for the type below: the refresh
    // reads the field to decide whether the label is visible.
    m_redirectStop.reset();
    showRedirectNote();
    m_saidType.clear();
    showTypeNote();
}

// Fills the whole panel from one response. The Headers and Exchange pages are built here if they
// were not yet, since both are given their content through the accessors.
void ResponsePanel::show(const net::Response& response, bool canFollow)
{
    if (response.exchange.redirectStop != exchange::RedirectStop::None)
        m_redirectStop = response.exchange;
    else
        m_redirectStop.reset();
    showRedirectNote();
    // Set after showRedirectNote(), which can hide the button but never shows it. A stopped
    // redirect that cannot be followed thus has its note without a button.
    m_followRedirect->setVisible(canFollow);
    // Ended before showStatus(), so that the outcome has the last word on the status label.
    m_transfer->end();
    m_time->setText(QStringLiteral("%1 ms").arg(response.elapsedMs()));
    showStatus(response);
    // The view decodes as UTF-8 when no charset is given, so the text has to be encoded the same
    // way here.
    headersText()->show(response::headerText(response.headers()).toUtf8());
    m_size->setText(response::sizeText(response.size));
    // The tool tip keeps its own copy of the exchange record, as it may be worded again after the
    // response is gone.
    wording::setToolTip(m_size, [record = response.exchange] { return words::sizeToolTip(record); });
    m_bodyPage->show(response);
    const QByteArray type = response.header("Content-Type");
    // kind() is valid for this response only after m_bodyPage->show() above. A body declared
    // image/png that turns out to be text keeps "image/png" here for the note; otherwise the
    // string is empty and the note hides.
    m_saidType = response::typeSaidPicture(type, m_bodyPage->kind()) ? QString::fromLatin1(type) : QString();
    showTypeNote();
    exchangePage()->setExchange(response.exchange);
    // Both must be zero: a 204 with no body has a status, so it still goes to the saver, as an
    // empty body.
    if (response.status() == 0 && response.size == 0) {
        m_saver->clear(); // nothing arrived to save
    } else {
        // The last two arguments of setBody() are never both true: a body stopped at the limit
        // gives true, false; one that is not whole for another reason gives false, true; a whole
        // one gives false, false.
        const bool stopped = response.outcome() == exchange::Outcome::Stopped;
        m_saver->setBody(response.body,
                         save::proposedName(response.header("Content-Disposition"), response.url(),
                                            response.header("Content-Type")),
                         stopped, !response.isWhole() && !stopped);
    }
}

// The outcome is tested before the status, because an answer cut short may still carry a 200,
// which the last line would colour as a plain 200. Each case returns, so the order decides which
// words win. The callbacks capture values and not the response, which they may outlive.
void ResponsePanel::showStatus(const net::Response& response)
{
    const int status = response.status();
    using exchange::Outcome;
    const Outcome outcome = response.outcome();
    if (outcome == Outcome::Stopped) {
        // Not a complete answer, whatever its status: never shown as a success.
        showMessage(colours::forUnfinished(status), [status] {
            return QStringLiteral("%1 %2").arg(status).arg(words::overLimit(response::maxBodyBytes()));
        });
        return;
    }
    if (outcome == Outcome::HeadTooLarge) {
        showMessage(colours::kError,
                    [status] { return QStringLiteral("%1 %2").arg(status).arg(words::headTooLarge()); });
        return;
    }
    // A time limit that ran out keeps what arrived, and says which limit.
    if (outcome == Outcome::TimedOut) {
        const bool connect = response.exchange.connectLimit;
        const qint64 limit = response.exchange.timeLimitMs;
        // With no status yet, as when connecting ran out of time, the number is left out: the
        // words stand alone instead of following a 0.
        showMessage(colours::forUnfinished(status), [status, connect, limit] {
            const QString words = words::timedOut(connect, limit);
            return status > 0 ? QStringLiteral("%1 %2").arg(status).arg(words) : words;
        });
        return;
    }
    // A cancel keeps what arrived, and says how much.
    if (outcome == Outcome::Cancelled && (status != 0 || response.size > 0)) {
        const qint64 size = response.size;
        showMessage(colours::forUnfinished(status), [status, size] {
            return QStringLiteral("%1 %2").arg(status).arg(words::cancelled(size));
        });
        return;
    }
    if (outcome == Outcome::Incomplete) {
        const qint64 size = response.size;
        const qint64 expected = response.exchange.announcedBytes;
        showMessage(colours::forUnfinished(status), [status, size, expected] {
            return QStringLiteral("%1 %2").arg(status).arg(words::incomplete(size, expected));
        });
        return;
    }
    // The server's own status line, whatever the network layer thinks of
    // its code; the network layer's words for anything else that failed (a
    // cancel before anything arrived among them).
    const bool otherFailure = outcome == Outcome::Failed || outcome == Outcome::Cancelled;
    // A cancel with status 0 and no bytes was passed over above and ends up here, worded by the
    // network layer's error text.
    if (otherFailure || status == 0) {
        // Worded again at a language switch, as the toolkit would word it.
        showMessage(otherFailure ? colours::forUnfinished(status) : colours::forStatus(status),
                    [status, text = response.errorText()] {
                        return QStringLiteral("%1 %2").arg(status).arg(i18n::toolkit::reworded(text));
                    });
        return;
    }
    // The server's words: the same in either language.
    showMessage(colours::forStatus(status),
                [line = response::statusLine(status, response.reason())] { return line; });
}

// The words may be run again later, so a callback must hold copies of what it needs, not
// references to a caller's locals.
void ResponsePanel::showMessage(const QString& color, wording::Words words)
{
    m_status->setStyleSheet(colours::statusStyleSheet(color));
    wording::setText(m_status, std::move(words));
}

void ResponsePanel::clearFigures()
{
    m_time->clear();
    m_size->clear();
    // Two steps: the wording is given null words for this label, and the tip already on the widget
    // is emptied separately.
    wording::setToolTip(m_size, nullptr);
    m_size->setToolTip(QString());
}

// Resets the status, the figures and the history note only; the pages keep what they show.
void ResponsePanel::showReady()
{
    m_keptOf = -1;
    showRequestNotes();
    m_status->setStyleSheet(colours::statusStyleSheet(colours::kSuccess));
    wording::setText(m_status, "就绪");
    clearFigures();
}

// Runs show() first, then overwrites what differs when only part of the body was kept. With 1,000
// bytes held of 5,000, m_keptOf becomes 5,000, the size label gives the 5,000 and the saver is
// told the body is partial. With equal sizes m_keptOf is -1 and show()'s results stand.
void ResponsePanel::showKept(const net::Response& response, qint64 wholeBytes)
{
    // The notes of the last send are not this answer's.
    m_unsentLines.clear();
    m_undefinedNames.clear();
    show(response);
    const bool part = wholeBytes > response.size;
    m_keptOf = part ? wholeBytes : -1;
    showRequestNotes();
    if (!part)
        return;
    m_size->setText(response::sizeText(wholeBytes));
    // What is kept is not what came: saved as an answer in part.
    m_saver->setBody(response.body,
                     save::proposedName(response.header("Content-Disposition"), response.url(),
                                        response.header("Content-Type")),
                     false, true);
}

// Replaces the whole list; an empty one removes this part of the note. showUndefinedVariables()
// works alike.
void ResponsePanel::showUnsentHeaders(const QStringList& lines)
{
    m_unsentLines = lines;
    showRequestNotes();
}

void ResponsePanel::showUndefinedVariables(const QStringList& names)
{
    m_undefinedNames = names;
    showRequestNotes();
}

// One label serves three notes, so it hides only when both lists are empty and m_keptOf is
// negative, its mark for nothing cut. Call this after changing any of the three.
void ResponsePanel::showRequestNotes()
{
    m_unsentHeaders->setVisible(!m_unsentLines.isEmpty() || !m_undefinedNames.isEmpty() || m_keptOf >= 0);
    wording::reword(m_unsentHeaders);
}

// Joins whichever of the three notes apply, in a fixed order, and gives an empty string when none
// does. The undefined names "host" and "id" come out as {{host}} and {{id}} with the language's
// list mark between them.
QString ResponsePanel::requestNotes() const
{
    const LanguageManager& lm = LanguageManager::instance();
    const QString comma = lm.pick(QStringLiteral("、"), QStringLiteral(", "));
    QStringList said;
    if (!m_undefinedNames.isEmpty()) {
        QStringList named;
        for (const QString& name : m_undefinedNames)
            named.append(QStringLiteral("{{%1}}").arg(name));
        said << lm.translate(QStringLiteral("未定义的变量：%1（按原样发送）")).arg(named.join(comma));
    }
    // The joined lines go in through one final arg(), so a "%1" inside a header line is shown as
    // typed and not taken for a place to fill.
    if (!m_unsentLines.isEmpty()) {
        QStringList quoted;
        for (const QString& line : m_unsentLines)
            quoted.append(QStringLiteral("“%1”").arg(line));
        said << lm.translate(QStringLiteral("未发送的请求头行：%1（须为“名称: 值”，名称不含空格）"))
                    .arg(quoted.join(comma));
    }
    // The first figure is the history's fixed limit, not the size of the body held; the second is
    // the full size from showKept().
    if (m_keptOf >= 0)
        said << lm.translate(QStringLiteral("历史只保存了响应体的前 %1（共 %2）"))
                    .arg(response::sizeText(history::kKeptBodyBytes), response::sizeText(m_keptOf));
    return said.join(lm.pick(QStringLiteral("；"), QStringLiteral("; ")));
}

// Without a stop the follow button goes too, which is how clearResponse() removes it. With one,
// the button is left for show() to decide.
void ResponsePanel::showRedirectNote()
{
    m_redirectNote->setVisible(m_redirectStop.has_value());
    wording::reword(m_redirectNote);
    if (!m_redirectStop)
        m_followRedirect->hide();
}

QString ResponsePanel::redirectNote() const
{
    return m_redirectStop ? words::redirectStopText(*m_redirectStop, true) : QString();
}

void ResponsePanel::showTypeNote()
{
    m_typeNote->setVisible(!m_saidType.isEmpty());
    wording::reword(m_typeNote);
}

QString ResponsePanel::typeNote() const
{
    return m_saidType.isEmpty()
               ? QString()
               : LanguageManager::instance()
                     .translate(QStringLiteral("内容类型是 %1，但响应体不是图片：按文本显示"))
                     .arg(m_saidType);
}

void ResponsePanel::save()
{
    m_saver->save();
}

void ResponsePanel::find()
{
    m_findBar->open(shownView(), shownViewIsTruncated());
}

void ResponsePanel::copyBody()
{
    // A text lands on the clipboard through textReady.
    m_bodyPage->copy();
}

// The indexes follow the order of buildPages(). Asking for tab 1 or 2 builds its page if need be;
// anything else, including -1 for no tab, gives the body's view.
ResponseTextEdit* ResponsePanel::shownView() const
{
    switch (m_tabs->currentIndex()) {
    case 1:
        return headersView();
    case 2:
        return exchangePage()->textView();
    default:
        return m_body;
    }
}

bool ResponsePanel::shownViewIsTruncated() const
{
    return m_tabs->currentIndex() == 0 && m_bodyView->isTruncated();
}

// Sends the view the Ctrl+Home or Ctrl+End key press it would get from the keyboard, so its own
// key handling does the moving. sendEvent() delivers before it returns and takes no ownership,
// which is why the event can live on the stack.
void ResponsePanel::goToEdge(bool end)
{
    QKeyEvent key(QEvent::KeyPress, end ? Qt::Key_End : Qt::Key_Home, Qt::ControlModifier);
    QCoreApplication::sendEvent(shownView(), &key);
}

} // namespace brontel
