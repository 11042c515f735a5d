#pragma once

#include <QMetaObject>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <coroutine>
#include <memory>
#include <utility>

namespace pelm {

// Ends a reply nobody waits for any more. A reply that has failed already
// (a refused connection) is on its way to its end by itself: aborting it
// then would report a second error, which Qt refuses.
inline void abandonReply(QNetworkReply *reply)
{
    if (reply && !reply->isFinished() && reply->error() == QNetworkReply::NoError)
        reply->abort();
}

// Waits until the reply has finished or is gone. The waiting side resumes
// from the event loop, never from inside the reply's own signal or destructor
// (waiting on the finished signal alone would never end for a reply destroyed
// with its manager); a reply aborted because nobody wants its answer any more
// (`abandoned` set) resumes it at once, so that the frames waiting on it end
// with their owner.
class ReplyDone {
public:
    ReplyDone(QNetworkReply *reply, std::shared_ptr<bool> abandoned) : m_reply(reply), m_abandoned(std::move(abandoned)) {}

    bool await_ready() const noexcept { return !m_reply || m_reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        auto woken = std::make_shared<bool>(false);
        auto wake = [waiting, woken, abandoned = m_abandoned] {
            if (std::exchange(*woken, true))
                return;
            if (*abandoned)
                waiting.resume();
            else
                QTimer::singleShot(0, [waiting] { waiting.resume(); });
        };
        m_finished = QObject::connect(m_reply, &QNetworkReply::finished, wake);
        m_destroyed = QObject::connect(m_reply, &QObject::destroyed, wake);
    }
    void await_resume() noexcept
    {
        QObject::disconnect(m_finished);
        QObject::disconnect(m_destroyed);
    }

private:
    QPointer<QNetworkReply> m_reply;
    std::shared_ptr<bool> m_abandoned;
    QMetaObject::Connection m_finished;
    QMetaObject::Connection m_destroyed;
};

} // namespace pelm
