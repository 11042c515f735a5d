#include "features/messages/application/outgoing_sends.h"

#include "core/network/error_text.h"
#include "core/providers/root_providers.h"
#include "core/storage/draft_storage.h"
#include "core/widgets/feedback.h"

namespace pelm {

OutgoingSends::OutgoingSends(DraftStorage &drafts, QObject *parent) : QObject(parent), m_drafts(drafts) {}

Job<void> OutgoingSends::send(Handle<ThreadController> thread, QString draftKey, OutgoingMessage message,
                              QPointer<QObject> composer)
{
    // The composer's job goes with the composer; this one must not.
    return startOnItsOwn([&] { return run(std::move(thread), std::move(draftKey), std::move(message), composer); });
}

Job<void> OutgoingSends::run(Handle<ThreadController> thread, QString draftKey, OutgoingMessage message,
                             QPointer<QObject> composer)
{
    std::exception_ptr failure;
    try {
        co_await thread->send(message);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // Only the session's end drops a thread held here: nobody is left to
    // tell, and whether the message went is unknown.
    if (composer || isCancellation(failure))
        std::rethrow_exception(failure);
    const QString text = message.body.trimmed();
    const bool kept = !draftKey.isEmpty() && !text.isEmpty();
    showToast((kept ? failedText : notSentText) + QLatin1Char(' ') + errorText(failure), ToastTone::error);
    if (!kept)
        co_return;
    const std::optional<QString> stored = co_await m_drafts.read(draftKey);
    co_await m_drafts.write(draftKey, merged(text, stored.value_or(QString())));
    emit returned(draftKey, text);
}

QString OutgoingSends::merged(const QString &text, const QString &stored)
{
    if (stored.trimmed().isEmpty())
        return text;
    // The same text already there is not put in twice; a draft that merely
    // holds it among other words is another text.
    if (text.trimmed().isEmpty() || stored.trimmed() == text.trimmed())
        return stored;
    return text + QLatin1Char('\n') + stored;
}

const Provider<OutgoingSends> outgoingSendsProvider{
    "outgoingSends", [](ProviderContainer &c) { return std::make_unique<OutgoingSends>(c.read(draftStorageProvider)); },
    Lifetime::Account};

} // namespace pelm
