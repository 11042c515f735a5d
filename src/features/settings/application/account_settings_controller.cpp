#include "features/settings/application/account_settings_controller.h"

#include "features/settings/data/settings_repository.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace pelm {

QString AccountSettingsController::Item::key() const
{
    switch (kind) {
    case Kind::notification:
        return QStringLiteral("notifications.") + category;
    case Kind::digest:
        return QStringLiteral("digest_enabled");
    case Kind::privacy:
        break;
    }
    return QStringLiteral("privacy");
}

void AccountSettingsController::Item::applyTo(AccountSettings &settings) const
{
    switch (kind) {
    case Kind::notification:
        settings.notifications.insert(category, on);
        break;
    case Kind::digest:
        settings.digestEnabled = on;
        break;
    case Kind::privacy:
        settings.privacy = privacy;
        break;
    }
}

void AccountSettingsController::Item::copyFrom(const AccountSettings &answer, AccountSettings &settings) const
{
    switch (kind) {
    case Kind::notification:
        // A category the answer leaves out counts as on there, so it must not
        // keep an older "off" here.
        if (answer.notifications.contains(category))
            settings.notifications.insert(category, answer.notifications.value(category));
        else
            settings.notifications.remove(category);
        break;
    case Kind::digest:
        settings.digestEnabled = answer.digestEnabled;
        break;
    case Kind::privacy:
        settings.privacy = answer.privacy;
        break;
    }
}

AccountSettingsController::AccountSettingsController(SettingsRepository &repository, ShutOutChanges *shutOut,
                                                     QObject *parent)
    : QObject(parent), m_repository(repository)
{
    if (shutOut)
        connect(shutOut, &ShutOutChanges::changed, this, &AccountSettingsController::shutOutChanged);
}

// What the user shut out (or let back) was changed elsewhere: the muted
// people and communities and the hidden-post count held are read again. A
// load begun meanwhile (the settings page that made the change reads them
// itself) makes this one needless. Nobody asked for it, so it shows no
// skeleton, and its failure keeps what is shown.
void AccountSettingsController::shutOutChanged()
{
    const quint64 seen = m_latestLoad;
    QTimer::singleShot(0, this, [this, seen] {
        if (m_latestLoad == seen)
            load(Shown::kept);
    });
}

void AccountSettingsController::build()
{
    load();
}

Job<void> AccountSettingsController::reload()
{
    co_await load();
}

Job<void> AccountSettingsController::load(Shown shown)
{
    const quint64 sequence = ++m_sequence;
    m_latestLoad = sequence;
    const bool quiet = shown == Shown::kept && m_confirmed;
    if (!quiet)
        publish(AsyncStatus::loading);

    std::optional<AccountSettings> answer;
    std::exception_ptr failure;
    try {
        answer = co_await m_repository.fetchSettings();
    } catch (...) {
        failure = std::current_exception();
    }
    // A newer load owns the state now.
    if (sequence != m_latestLoad)
        co_return;
    if (failure) {
        if (!quiet)
            publish(AsyncStatus::error, failure);
        co_return;
    }
    if (!m_confirmed || sequence > m_confirmedBy) {
        m_confirmed = std::move(answer);
        m_confirmedBy = sequence;
    }
    publish(AsyncStatus::data);
}

Job<void> AccountSettingsController::setNotification(QString category, bool on)
{
    // Named first: GCC 12 mis-compiles braced temporaries inside co_await.
    Item item;
    item.kind = Item::Kind::notification;
    item.category = category;
    item.on = on;
    co_await change(item);
}

Job<void> AccountSettingsController::setDigest(bool on)
{
    Item item;
    item.kind = Item::Kind::digest;
    item.on = on;
    co_await change(item);
}

Job<void> AccountSettingsController::change(Item item)
{
    if (!m_state.value)
        co_return;
    const quint64 sequence = ++m_sequence;
    m_latest.insert(item.key(), sequence);
    m_pending.push_back(Pending{sequence, item});
    publish(AsyncStatus::data);

    std::optional<AccountSettings> answer;
    std::exception_ptr failure;
    try {
        answer = co_await send(item);
    } catch (...) {
        failure = std::current_exception();
    }
    std::erase_if(m_pending, [sequence](const Pending &p) { return p.sequence == sequence; });
    if (failure)
        publish(AsyncStatus::data); // only this change's overlay is gone
    else
        accept(sequence, item, *answer);
    if (failure)
        std::rethrow_exception(failure);
}

Job<void> AccountSettingsController::savePrivacy(PrivacySettings privacy)
{
    Item item;
    item.kind = Item::Kind::privacy;
    item.privacy = privacy;
    const quint64 sequence = ++m_sequence;
    m_latest.insert(item.key(), sequence);
    const AccountSettings answer = co_await send(item);
    accept(sequence, item, answer);
}

Job<AccountSettings> AccountSettingsController::send(Item item)
{
    SettingsUpdate update;
    switch (item.kind) {
    case Item::Kind::notification: {
        QMap<QString, bool> one;
        one.insert(item.category, item.on);
        update.notifications = one;
        break;
    }
    case Item::Kind::digest:
        update.digestEnabled = item.on;
        break;
    case Item::Kind::privacy:
        update.privacy = item.privacy;
        break;
    }
    co_return co_await m_repository.updateSettings(update);
}

void AccountSettingsController::accept(quint64 sequence, const Item &item, const AccountSettings &answer)
{
    if (!m_confirmed || sequence > m_confirmedBy) {
        m_confirmed = answer;
        m_confirmedBy = sequence;
    } else if (m_latest.value(item.key()) == sequence) {
        // A newer answer is held already; this one still tells the truth
        // about its own item, unless a later change of that item is under way.
        item.copyFrom(answer, *m_confirmed);
    }
    publish(AsyncStatus::data);
}

void AccountSettingsController::publish(AsyncStatus status, std::exception_ptr error)
{
    AsyncValue<AccountSettings> next;
    next.status = status;
    next.error = error;
    if (m_confirmed) {
        AccountSettings shown = *m_confirmed;
        for (const Pending &pending : m_pending)
            pending.item.applyTo(shown);
        next.value = std::move(shown);
    }
    m_state = std::move(next);
    emit stateChanged();
}

const Provider<AccountSettingsController> accountSettingsProvider{
    "accountSettings",
    [](ProviderContainer &c) {
        auto controller = std::make_unique<AccountSettingsController>(c.read(settingsRepositoryProvider),
                                                                      &c.read(shutOutChangesProvider));
        controller->build();
        return controller;
    },
    Lifetime::Account};

} // namespace pelm
