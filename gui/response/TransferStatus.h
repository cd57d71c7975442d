#pragma once

#include "core/net/TransferMeter.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace brontel {

// The status row's words while a request runs: how much of the request's
// body has gone out (while it goes) or of the response's body has come in,
// of how much when the length is known, and how fast. Worded a few times a
// second from the latest figures, however often the network layer reports.
class TransferStatus : public QObject
{
    Q_OBJECT

public:
    // How often the words are renewed.
    static constexpr int kIntervalMs = 250;

    explicit TransferStatus(QObject* parent = nullptr);

    void begin();
    void end();
    void uploaded(qint64 sent, qint64 total);
    void downloaded(qint64 received, qint64 total);

signals:
    // Until some of a body has moved, the seconds since the send.
    void wordsChanged(const QString& words);

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    net::TransferMeter m_up;
    net::TransferMeter m_down;
};

} // namespace brontel
