/*
 * Shows one finished exchange as text and as a timing chart, and copies it to the clipboard.
 * setExchange stores the record, starts the certificate checks and renders; when the checks end on
 * a worker, their result is posted back and the page renders again. Everything shown derives from
 * m_exchange and m_checks, so render can run at any time, a change of language included. At most
 * one check is current, and a new record or the destructor cancels it.
 */
#include "gui/response/ExchangePage.h"

#include "core/encoding/Encoding.h"
#include "core/i18n/LanguageManager.h"
#include "core/wire/WireHead.h"
#include "core/workers/Workers.h"
#include "gui/i18n/Wording.h"
#include "gui/response/ResponseTextEdit.h"
#include "gui/response/TimingChart.h"
#include "gui/widgets/WorkbenchStyles.h"
#include "gui/words/ExchangeText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace brontel {

// The buttons, chart and view must all exist before the first render, which writes to each of
// them; their pointers hold no value until they are made here.
ExchangePage::ExchangePage(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(buildButtons());
    m_chart = new TimingChart(this);
    m_chart->setObjectName(QStringLiteral("timingChart"));
    m_chart->hide();
    layout->addWidget(m_chart);
    m_view = new ResponseTextEdit(this);
    m_view->setObjectName(QStringLiteral("exchangeView"));
    m_view->setStyleSheet(styles::kResponseBody);
    layout->addWidget(m_view, 1);
    wording::setToolTip(m_copyPage, "复制本页的全部文字");
    wording::setToolTip(m_copyRaw, "复制发出的请求（原始 HTTP）");
    wording::setPlaceholder(m_view, "请求结束后，这里显示它在线路上的样子：发出的请求、重定向、时间和 TLS。");
    // The page's text is worded as a whole.
    wording::follow(this, "page", [this] { render(); });
    render();
}

ExchangePage::~ExchangePage()
{
    if (m_checking)
        m_checking->cancel();
}

QWidget* ExchangePage::buildButtons()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    m_copyPage = new QPushButton(QStringLiteral("复制本页"), row);
    m_copyPage->setObjectName(QStringLiteral("copyExchangeButton"));
    m_copyRaw = new QPushButton(QStringLiteral("复制原始请求"), row);
    m_copyRaw->setObjectName(QStringLiteral("copyRawRequestButton"));
    for (QPushButton* button : {m_copyPage, m_copyRaw}) {
        button->setStyleSheet(styles::kBodyModeButton);
        // render enables both buttons once there is a recorded exchange to copy.
        button->setEnabled(false);
        layout->addWidget(button);
    }
    connect(m_copyPage, &QPushButton::clicked, this, &ExchangePage::copyPage);
    connect(m_copyRaw, &QPushButton::clicked, this, &ExchangePage::copyRawRequest);
    return row;
}

void ExchangePage::setExchange(const exchange::Exchange& record)
{
    m_exchange = record;
    // Check results are keyed by hop index, so old ones would attach themselves to the new
    // record's hops. startChecks runs before render because it may mark the checks done at once,
    // and the first text should already say so.
    m_checks = exchange::Checks();
    startChecks();
    render();
}

void ExchangePage::clear()
{
    // An empty record takes the same path as a real one, which also cancels checks still running
    // for the old one.
    setExchange(exchange::Exchange());
}

void ExchangePage::startChecks()
{
    if (m_checking)
        m_checking->cancel();
    m_checking.reset();
    // Only what was not verified is checked: the list says what verifying
    // would have found, and the checking reads the system's authorities,
    // which takes a tenth of a second or more.
    QList<std::pair<int, std::pair<QList<QSslCertificate>, QString>>> jobs;
    if (m_exchange.recorded && !m_exchange.verifyPeer) {
        for (int i = 0; i < m_exchange.hops.size(); ++i) {
            const exchange::Hop& hop = m_exchange.hops.at(i);
            // The index is kept with each job because hops without TLS are skipped: if hops 0 and
            // 2 of three used TLS, the results must land under 0 and 2, not 0 and 1.
            if (hop.hasTls && !hop.tls.chain.isEmpty())
                jobs.append({i, {hop.tls.chain, hop.url.host()}});
        }
    }
    // With nothing to verify the checks count as done straight away, and no worker is started.
    if (jobs.isEmpty()) {
        m_checks.done = true;
        return;
    }
    m_checking = PostBack<ExchangePage>::create(this);
    // The worker has its own copy of the jobs and does not read the page's members, which a new
    // record may replace meanwhile.
    workers::start([post = m_checking, jobs] {
        exchange::Checks checks;
        checks.done = true;
        for (const auto& [index, job] : jobs) {
            // Cancelling is noticed between hops; a verification already begun runs to its end,
            // and its result is then dropped.
            if (post->cancelled())
                return;
            checks.errors.insert(index, exchange::verificationErrors(job.first, job.second));
        }
        // Widgets belong to the GUI thread, so the page is touched only inside the posted
        // function. The results replace m_checks whole, done flag included.
        post->post([checks](ExchangePage* page) {
            page->m_checks = checks;
            page->render();
        });
    });
}

// Rewrites text, chart and buttons together, so they cannot show different records. Without a
// recorded exchange the chart gets an empty timeline. The signal comes last, when the new text is
// already in place for its listeners.
void ExchangePage::render()
{
    const QList<words::Section> sections = words::pageSections(m_exchange, m_checks);
    m_chart->setTimeline(m_exchange.recorded ? exchange::timeline(m_exchange) : QList<QList<exchange::Phase>>());
    m_view->clearText();
    m_view->setPlainText(words::pageText(sections));
    m_copyPage->setEnabled(m_exchange.recorded);
    m_copyRaw->setEnabled(m_exchange.recorded);
    emit shown();
}

QString ExchangePage::text() const
{
    // Built anew from the record rather than read from the view, with the same calls as render.
    return words::pageText(words::pageSections(m_exchange, m_checks));
}

void ExchangePage::copyPage()
{
    // The method is public, so the disabled button alone does not keep an empty page off the
    // clipboard.
    if (m_exchange.recorded)
        QGuiApplication::clipboard()->setText(text(), QClipboard::Clipboard);
}

void ExchangePage::copyRawRequest()
{
    if (!m_exchange.recorded)
        return;
    const exchange::SentRequest sent = m_exchange.request();
    const QByteArray raw = wire::rawRequest(sent);
    // Text is UTF-8 without NUL.
    if (!raw.contains('\0') && encoding::isUtf8(raw)) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(raw), QClipboard::Clipboard);
        return;
    }
    // Bytes as they went, as data; as text, the head and what the body was.
    exchange::SentRequest head = sent;
    // The body is emptied in a copy because the note below still needs the size of the whole one
    // from `sent`.
    head.body.clear();
    auto* mime = new QMimeData;
    // Both forms go into one clipboard entry: a program that takes bytes gets the exact request,
    // and a text field gets the head followed by a note with the body's size.
    mime->setData(QStringLiteral("application/octet-stream"), raw);
    mime->setText(encoding::utf8OrLatin1(wire::rawRequest(head)) +
                  LanguageManager::instance().translate(QStringLiteral("[二进制请求体，%1 字节]")).arg(sent.wholeBodySize()));
    // The clipboard takes ownership of the mime object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
}

} // namespace brontel
