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

    // The words for the figures of the last renewal, in the language shown:
    // until some of a body has moved, the seconds since the send.
    QString words() const;

signals:
    // The words were renewed.
    void changed();

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    net::TransferMeter m_up;
    net::TransferMeter m_down;
    // The figures the words are of.
    bool m_waiting = true;
    qint64 m_waitedMs = 0;
    bool m_uploading = false;
    qint64 m_done = 0;
    qint64 m_total = -1;
    double m_bytesPerSecond = 0;
    qint64 m_stalledMs = 0; // how long nothing has moved, once it has stalled
};

} // namespace brontel
