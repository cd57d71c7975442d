#include "core/net/RequestRunner.h"

#include "core/dispatch/RequestRules.h"
#include "core/net/ExchangeRecorder.h"
#include "core/net/NetworkRequest.h"
#include "core/net/Outgoing.h"
#include "core/response/ResponseFormat.h"
#include "core/wire/WireHead.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace brontel::net {

namespace {

// Data comes from the network thread in pieces no larger than this, and the
// network thread waits while this much is unread: without a bound a fast
// server hands over tens of megabytes at once.
constexpr qint64 kReadBufferBytes = 1024 * 1024;

// With a status of 400 or above the network layer reports an error of its
// own for the status (a content, protocol, proxy or server error): that
// error is the server's answer itself. An error of the connection (refused,
// closed mid-body, timed out, cancelled) is not, whatever the status.
bool isStatusError(QNetworkReply::NetworkError error, int status)
{
    return status >= 400 && error >= QNetworkReply::ProxyConnectionRefusedError;
}

// A redirect's own body is read and dropped; past this much the hop is
// stopped and the next one goes on (a connection is not worth more).
constexpr qint64 kMostSkippedBytes = 1024 * 1024;

} // namespace

RequestRunner::RequestRunner(QObject* parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)), m_recorder(new ExchangeRecorder(this)),
      m_connectTimer(new QTimer(this)), m_totalTimer(new QTimer(this))
{
    connect(m_network, &QNetworkAccessManager::finished, this, &RequestRunner::finish);
    m_connectTimer->setSingleShot(true);
    m_totalTimer->setSingleShot(true);
    // A limit ends the exchange at its time, not up to 5 % before it (a
    // coarse timer's leeway): the time beside it is never shorter.
    m_connectTimer->setTimerType(Qt::PreciseTimer);
    m_totalTimer->setTimerType(Qt::PreciseTimer);
    connect(m_connectTimer, &QTimer::timeout, this, [this] { timeOut(true); });
    connect(m_totalTimer, &QTimer::timeout, this, [this] { timeOut(false); });
}

RequestRunner::~RequestRunner()
{
    // A reply still in flight dies with the manager; it must not report to
    // an object half torn down.
    m_network->disconnect(this);
}

bool RequestRunner::start(const Request& request)
{
    if (m_reply)
        return false;
    m_held.reset();
    m_heldExchange = exchange::Exchange();
    m_resuming = false;
    m_typed = outgoing(request);
    m_current = m_typed;
    m_followed = 0;
    m_timedOut = TimedOut::No;
    clearBody();
    if (request.options.totalTimeoutMs > 0)
        m_totalTimer->start(std::chrono::milliseconds(request.options.totalTimeoutMs));
    QNetworkReply* reply = send(m_typed);
    m_recorder->begin(reply, handedOf(reply->request(), m_typed), !request.insecure);
    watch(reply);
    return true;
}

bool RequestRunner::followHeld()
{
    if (m_reply || !m_held)
        return false;
    const redirect::Step step = std::move(*m_held);
    m_held.reset();
    m_resuming = true;
    ++m_followed;
    m_current = step.next;
    m_timedOut = TimedOut::No;
    clearBody();
    if (m_current.options.totalTimeoutMs > 0)
        m_totalTimer->start(std::chrono::milliseconds(m_current.options.totalTimeoutMs));
    QNetworkReply* reply = send(m_current);
    m_recorder->resume(std::move(m_heldExchange), reply, handedOf(reply->request(), m_current), step.heldBack,
                       step.bodyLines);
    m_heldExchange = exchange::Exchange();
    watch(reply);
    return true;
}

void RequestRunner::clearBody()
{
    m_body.clear();
    m_received = 0;
    m_overLimit = false;
}

QNetworkReply* RequestRunner::send(const Request& request)
{
    const QNetworkRequest out = networkRequest(request);
    useRoute(request);
    std::unique_ptr<QIODevice> device = dispatch::hasNoBody(request.method) ? nullptr : bodyDevice(request);
    if (device) {
        // A file or a form goes out as it is read, never whole in memory.
        device->open(QIODevice::ReadOnly); // one that cannot be read sends nothing (the caller checks first)
        QIODevice* body = device.get();
        QNetworkReply* reply = request.method == QLatin1String("POST") ? m_network->post(out, body)
                               : request.method == QLatin1String("PUT")
                                   ? m_network->put(out, body)
                                   : m_network->sendCustomRequest(out, request.method.toUtf8(), body);
        device.release()->setParent(reply);
        return reply;
    }
    if (request.method == QLatin1String("GET"))
        return m_network->get(out);
    if (request.method == QLatin1String("POST"))
        return m_network->post(out, request.body);
    if (request.method == QLatin1String("PUT"))
        return m_network->put(out, request.body);
    if (request.method == QLatin1String("DELETE"))
        return m_network->deleteResource(out);
    if (request.method == QLatin1String("HEAD"))
        return m_network->head(out);
    // OPTIONS sends no body, nor a "Content-Length: 0" for it.
    if (dispatch::hasNoBody(request.method))
        return m_network->sendCustomRequest(out, request.method.toUtf8());
    return m_network->sendCustomRequest(out, request.method.toUtf8(), request.body);
}

void RequestRunner::watch(QNetworkReply* reply)
{
    m_reply = reply;
    m_step = redirect::Step();
    m_skipping = false;
    m_skipped = 0;
    m_stoppedToFollow = false;
    reply->setReadBufferSize(kReadBufferBytes);
    // The connect limit runs until the connection shows it is up: the TLS
    // handshake done, the request or a part of its body gone, an answer.
    if (m_current.options.connectTimeoutMs > 0) {
        m_connectTimer->start(std::chrono::milliseconds(m_current.options.connectTimeoutMs));
        for (const auto signal :
             {&QNetworkReply::encrypted, &QNetworkReply::requestSent, &QNetworkReply::metaDataChanged})
            connect(reply, signal, m_connectTimer, &QTimer::stop);
        connect(reply, &QNetworkReply::uploadProgress, m_connectTimer, [this](qint64 sent) {
            if (sent > 0)
                m_connectTimer->stop();
        });
    }
    connect(reply, &QNetworkReply::metaDataChanged, this, &RequestRunner::onHead);
    connect(reply, &QNetworkReply::readyRead, this, &RequestRunner::take);
    connect(reply, &QNetworkReply::uploadProgress, this, [this, reply](qint64 sent, qint64 total) {
        if (reply == m_reply)
            emit uploadProgress(sent, total);
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        if (reply == m_reply && !m_skipping)
            emit downloadProgress(received, total);
    });
}

void RequestRunner::onHead()
{
    QNetworkReply* reply = m_reply;
    if (!reply || sender() != reply)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A head over the network layer's bounds arrives with its status and no
    // line at all, and what follows is read to the connection's close: no
    // answer of the server's. Ended here, and named.
    const bool http2 = reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
    if (status > 0 && !http2 && reply->rawHeaderPairs().isEmpty()) {
        m_headTooLarge = true;
        m_step = redirect::Step();
        stopLater(reply);
        return;
    }
    const RequestOptions& options = m_typed.options;
    m_step = redirect::next(m_typed, m_current, status, reply->rawHeader("Location"), m_followed,
                            {options.maxRedirects, options.httpsToHttp, options.followRedirects});
    m_skipping = m_step.stop == redirect::Stop::None;
    take();
}

void RequestRunner::take()
{
    QNetworkReply* reply = m_reply;
    if (!reply || sender() != reply || m_overLimit || m_stoppedToFollow || m_headTooLarge)
        return;
    if (m_skipping) {
        m_skipped += reply->skip(reply->bytesAvailable());
        if (m_skipped > kMostSkippedBytes) {
            m_stoppedToFollow = true;
            stopLater(reply);
        }
        return;
    }
    // The announced length is only a claim: it is never used to allocate,
    // only to stop at once a body that would be over the limit anyway.
    // A reply that carries no body by its nature (HEAD, 204, 304, 1xx)
    // announces the length of what a GET would get: not judged by it.
    const qint64 limit = response::maxBodyBytes();
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool head = reply->operation() == QNetworkAccessManager::HeadOperation;
    bool overLimit =
        response::mayCarryBody(head, status) && announced.isValid() && announced.toLongLong() > limit;
    if (!overLimit && reply->bytesAvailable() > 0) {
        QByteArray piece = reply->readAll();
        if (m_received + piece.size() > limit) {
            piece.truncate(limit - m_received);
            overLimit = true;
        }
        m_received += piece.size();
        emit received(piece, reply->rawHeader("Content-Type"));
        m_body.append(std::move(piece));
    }
    if (overLimit) {
        m_overLimit = true;
        stopLater(reply);
    }
}

// Stopped once the reply's own signal has returned: aborting inside it
// leaves the network layer to report a second error for the reply.
// finish() runs during the abort.
void RequestRunner::stopLater(QNetworkReply* reply)
{
    QMetaObject::invokeMethod(
        this,
        [this, reply = QPointer<QNetworkReply>(reply)] {
            if (reply && reply == m_reply)
                reply->abort();
        },
        Qt::QueuedConnection);
}

void RequestRunner::timeOut(bool connect)
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    m_timedOut = connect ? TimedOut::Connect : TimedOut::Total;
    m_step = redirect::Step();
    reply->abort(); // finish() reports it during this call
}

void RequestRunner::useRoute(const Request& request)
{
    const RequestOptions& o = request.options;
    const QStringList route{
        QString::number(int(o.proxy)),  o.proxyUrl, o.proxyUser, o.caFile, o.certFile, o.keyFile,
        QString::number(int(o.version))};
    if (route != m_route && !m_route.isEmpty())
        m_network->clearConnectionCache();
    m_route = route;
    m_network->setProxy(proxyOf(o));
}

void RequestRunner::cancel()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    // Whatever its answer asked, the chain ends here.
    m_step = redirect::Step();
    reply->abort(); // finishes the reply, and finish() reports it, during this call
    m_reply = nullptr;
}

// The hop's answer asked to go on and it does: the next request goes out
// as a reply of its own.
void RequestRunner::followOn(QNetworkReply* reply)
{
    reply->disconnect(this);
    ++m_followed;
    m_current = m_step.next;
    const redirect::Step step = std::move(m_step);
    QNetworkReply* next = send(m_current);
    m_recorder->follow(next, handedOf(next->request(), m_current), step.heldBack, step.bodyLines);
    watch(next);
}

void RequestRunner::finish(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != m_reply)
        return;
    m_connectTimer->stop();
    const bool followed = m_step.stop == redirect::Stop::None &&
                          (reply->error() == QNetworkReply::NoError || m_stoppedToFollow);
    if (followed) {
        followOn(reply);
        return;
    }
    m_totalTimer->stop();
    Response response;
    response.resumed = m_resuming;
    // The abort of a cancel, or of a time limit that ran out.
    const bool aborted =
        reply->error() == QNetworkReply::OperationCanceledError && !m_overLimit && !m_headTooLarge;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.head = reply->operation() == QNetworkAccessManager::HeadOperation;
    // What arrived is kept, whatever ended the exchange.
    response.body = std::move(m_body);
    if (!m_overLimit && !m_headTooLarge && reply->isOpen()) {
        const QByteArray rest = reply->readAll();
        if (!rest.isEmpty())
            emit received(rest, reply->rawHeader("Content-Type"));
        response.body.append(rest);
    }
    response.body.removeIf([](const QByteArray& piece) { return piece.isEmpty(); });
    for (const QByteArray& piece : std::as_const(response.body))
        response.size += piece.size();
    // A body shorter than its announced length is not a whole answer,
    // whether the network layer noticed (a closed connection) or not. A
    // coded body's length counts the coded bytes, which are not kept.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray coding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    const bool incomplete = !m_overLimit && !aborted && announced.isValid() &&
                            (coding.isEmpty() || coding == "identity") &&
                            response::mayCarryBody(response.head, status) && status != 0 &&
                            response.size < announced.toLongLong();
    response.exchange = m_recorder->end(reply);
    response.exchange.bodyBytes = response.size;
    response.exchange.options = m_typed.options;
    response.exchange.maxHops = m_typed.options.maxRedirects;
    response.exchange.networkError = int(reply->error());
    exchange::Outcome& outcome = response.exchange.outcome;
    if (m_timedOut != TimedOut::No) {
        outcome = exchange::Outcome::TimedOut;
        response.exchange.connectLimit = m_timedOut == TimedOut::Connect;
        response.exchange.timeLimitMs = response.exchange.connectLimit ? m_current.options.connectTimeoutMs
                                                                       : m_current.options.totalTimeoutMs;
        m_timedOut = TimedOut::No;
    } else if (m_headTooLarge) {
        outcome = exchange::Outcome::HeadTooLarge;
    } else if (m_overLimit) {
        outcome = exchange::Outcome::Stopped;
    } else if (aborted) {
        outcome = exchange::Outcome::Cancelled;
    } else if (incomplete) {
        outcome = exchange::Outcome::Incomplete;
        response.exchange.announcedBytes = announced.toLongLong();
    } else if (reply->error() != QNetworkReply::NoError) {
        // The server's own error status, or a failure of the connection.
        outcome =
            isStatusError(reply->error(), status) ? exchange::Outcome::HttpError : exchange::Outcome::Failed;
    }
    if (reply->error() != QNetworkReply::NoError || !response.exchange.answered())
        response.exchange.error = reply->errorString();
    if (response.exchange.answered()) {
        response.exchange.redirectStop = redirect::recorded(m_step.stop);
        if (response.exchange.redirectStop != exchange::RedirectStop::None)
            response.exchange.unfollowed = reply->rawHeader("Location");
    }
    if (m_step.stop == redirect::Stop::HttpsToHttp && response.exchange.answered()) {
        m_held = m_step;
        m_heldExchange = response.exchange;
    }
    m_body = QList<QByteArray>();
    m_overLimit = false;
    m_headTooLarge = false;
    m_step = redirect::Step();
    m_resuming = false;
    m_reply = nullptr;
    emit finished(response);
}

} // namespace brontel::net
