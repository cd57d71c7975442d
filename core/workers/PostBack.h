#pragma once

#include <QMetaObject>

#include <atomic>
#include <memory>
#include <mutex>

namespace brontel {

// The way back from a worker thread to an object of the GUI thread that may
// have moved on, or be gone, by the time the worker has something to say.
// The worker posts calls; the owner cancels when it no longer wants them
// (and at the latest when it is destroyed). A call posted before the cancel
// but not yet run is dropped too, so nothing reaches an object that moved
// on or no longer exists, and the worker is never waited for.
//
// Held by a shared_ptr on both sides: the worker keeps it alive as long as
// it runs.
template <typename Receiver> class PostBack : public std::enable_shared_from_this<PostBack<Receiver>>
{
public:
    static std::shared_ptr<PostBack> create(Receiver* receiver)
    {
        return std::shared_ptr<PostBack>(new PostBack(receiver));
    }

    // Owner's thread: nothing posted reaches the receiver from now on.
    void cancel()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_receiver = nullptr;
        m_cancelled = true;
    }

    // Any thread.
    bool cancelled() const { return m_cancelled; }

    // Any thread: runs `call(receiver)` on the receiver's thread, unless the
    // owner cancels first. False once cancelled.
    template <typename Call> bool post(Call call)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_receiver)
            return false;
        QMetaObject::invokeMethod(
            m_receiver,
            [self = this->shared_from_this(), call = std::move(call)]() mutable {
                // The receiver's thread, where m_receiver is written.
                if (self->m_receiver)
                    call(self->m_receiver);
            },
            Qt::QueuedConnection);
        return true;
    }

private:
    explicit PostBack(Receiver* receiver) : m_receiver(receiver) {}

    std::mutex m_mutex;
    Receiver* m_receiver;
    std::atomic<bool> m_cancelled{false};
};

} // namespace brontel
