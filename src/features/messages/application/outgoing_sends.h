#pragma once

#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/messages/application/thread_controller.h"
#include "features/messages/data/outgoing_message.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>

namespace pelm {

class DraftStorage;

// The messages a composer sent, carried to their end even when the
// conversation is closed meanwhile: the conversation stays open until its
// send has ended, so a failure is still learnt. While the composer that sent
// it is there, the failure is that composer's to show; once it has gone, the
// text goes back into the conversation's draft and the failure is shown as
// a toast over whatever screen is up. A typed text is never lost to a send
// that failed out of sight.
class OutgoingSends : public QObject {
    Q_OBJECT
public:
    static inline const QString failedText =
        QStringLiteral("Сообщение не отправлено, текст сохранён в черновике.");
    // A message without text: only files, which stay where they were.
    static inline const QString notSentText = QStringLiteral("Сообщение не отправлено.");

    explicit OutgoingSends(DraftStorage &drafts, QObject *parent = nullptr);

    // Sends `message` through `thread`, keeping the thread open until the
    // send has ended. Awaiting it gives the failure while `composer` is
    // there; the draft of `draftKey` takes the text back otherwise. Not
    // called off with the job that asks for it.
    Job<void> send(Handle<ThreadController> thread, QString draftKey, OutgoingMessage message,
                   QPointer<QObject> composer);

    // A draft with `text` put back in front of what is stored already.
    static QString merged(const QString &text, const QString &stored);

signals:
    // A failed send's text came back to the draft of `draftKey`: a composer
    // of that draft that is open now takes it into its field.
    void returned(const QString &draftKey, const QString &text);

private:
    Job<void> run(Handle<ThreadController> thread, QString draftKey, OutgoingMessage message,
                  QPointer<QObject> composer);

    DraftStorage &m_drafts;
};

// Per account: sends of an ended session end with it.
extern const Provider<OutgoingSends> outgoingSendsProvider;

} // namespace pelm
