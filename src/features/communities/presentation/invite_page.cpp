/*
 * Backs the invitation screen: a debounced friend search, a selection that outlives the searches,
 * and the community's invite links for those who manage it. onStart() takes hold of the community
 * and both lists; after that, watchFriends() and watchLinks() run again whenever the query, the
 * community or an invalidated provider calls for it, and swap the held handle if it differs.
 * Sending, creating and revoking are coroutines that invalidate the providers on success, which
 * brings the lists back through those same watchers.
 */
#include "features/communities/presentation/invite_page.h"

#include "core/utils/clock.h"
#include "core/utils/text_format.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "features/communities/application/community_controller.h"
#include "features/communities/application/family_refresh.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>

namespace pelm {

InvitePage::InvitePage(QObject *parent) : ScreenModel(parent)
{
    m_searchTimer.setSingleShot(true);
    // Single-shot, so one pause in typing runs one search.
    m_searchTimer.setInterval(defaultDebounceMs);
    connect(&m_searchTimer, &QTimer::timeout, this, &InvitePage::applySearch);
}

InvitePage::~InvitePage() = default;

void InvitePage::onStart()
{
    // The watchers do nothing until this is set, so it has to come before the calls below.
    m_started = true;
    m_community = container().acquire(communityProvider, m_slug);
    connect(m_community.get(), &CommunityController::stateChanged, this, [this] {
        // The right to see links is known only once the community has loaded, and may change with
        // it, so it is checked on each change of state.
        watchLinks();
        emit changed();
    });
    // Whoever dropped these lists, the ones shown here come anew.
    onInvalidated(container(), invitableFriendsProvider, this, [this] { watchFriends(); });
    onInvalidated(container(), inviteLinksProvider, this, [this] { watchLinks(); });
    watchFriends();
    watchLinks();
}

void InvitePage::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
    // Starting a running timer begins its interval anew, so the search waits until typing has
    // paused for the full time.
    m_searchTimer.start();
}

void InvitePage::setDebounceMs(int ms)
{
    if (ms == m_searchTimer.interval())
        return;
    m_searchTimer.setInterval(ms);
    emit changed();
}

void InvitePage::applySearch()
{
    const QString query = m_searchText.trimmed();
    // The trimmed text is compared, so typing "ann " after "ann" does not ask for the list again.
    if (query == m_query)
        return;
    m_query = query;
    watchFriends();
    emit changed();
}

void InvitePage::watchFriends()
{
    if (!m_started)
        return;
    Handle<InvitableFriends> next = container().acquire(invitableFriendsProvider, InvitableKey{m_slug, m_query});
    // The same handle means the list on screen is still current, so the page is not told of a
    // change.
    if (next == m_friends)
        return;
    m_friends = std::move(next);
    emit changed();
}

// Only those who run the community may see its links: nobody else asks.
void InvitePage::watchLinks()
{
    if (!m_started)
        return;
    if (!showsLinks()) {
        // A viewer who no longer manages the community loses the links already held, not just the
        // card.
        if (m_links) {
            m_links.reset();
            emit changed();
        }
        return;
    }
    Handle<InviteLinks> next = container().acquire(inviteLinksProvider, m_slug);
    if (next == m_links)
        return;
    // Something else may still hold the old list; without this its changes would go on reaching
    // the page.
    if (m_links)
        disconnect(m_links.get(), nullptr, this, nullptr);
    m_links = std::move(next);
    connect(m_links.get(), &InviteLinks::changed, this, &ScreenModel::changed);
    emit changed();
}

std::optional<Community> InvitePage::community() const
{
    // None until the community is loaded, which leaves the subtitle empty and both the links card
    // and its note hidden.
    if (!m_community || !m_community->hasCommunity())
        return std::nullopt;
    return m_community->communityOrEmpty();
}

QString InvitePage::friendsSubtitleFor(const Community &community)
{
    if (community.isPrivate())
        return QStringLiteral("В частное сообщество приглашение — единственный вход");
    if (community.isClosed())
        return QStringLiteral("Приглашённый входит без заявки");
    return QStringLiteral("Друзьям придёт уведомление");
}

QString InvitePage::friendsSubtitle() const
{
    const auto c = community();
    return c ? friendsSubtitleFor(*c) : QString();
}

PagedListModel *InvitePage::friends() const
{
    return m_friends ? m_friends->model() : nullptr;
}

QString InvitePage::emptyTitle() const
{
    return m_query.isEmpty() ? QStringLiteral("Звать некого") : QStringLiteral("Никого не нашли");
}

QString InvitePage::emptySubtitle() const
{
    return m_query.isEmpty() ? QStringLiteral("Все ваши друзья уже здесь — или друзей пока нет.") : QString();
}

QVariantList InvitePage::selection() const
{
    QVariantList ids;
    // QML numbers are doubles, so ids cross over as such and toggle() turns them back; whole
    // numbers up to 2^53 survive this exactly.
    for (const qint64 id : m_selected)
        ids << double(id);
    return ids;
}

QString InvitePage::sendLabel() const
{
    if (m_selected.isEmpty())
        return QStringLiteral("Выберите друзей");
    return QStringLiteral("Пригласить (") + QString::number(m_selected.size()) + QLatin1Char(')');
}

bool InvitePage::showsLinks() const
{
    const auto c = community();
    return c && c->can.manage;
}

bool InvitePage::showsLinksNote() const
{
    const auto c = community();
    return c && !c->can.manage;
}

int InvitePage::linksState() const
{
    // Links not yet asked for read as loading too. The other two states therefore imply a held
    // handle, which linksError() and links() rely on when they use it unchecked.
    if (!m_links || m_links->state().isLoading())
        return PageState::loading;
    return m_links->state().hasError() ? PageState::failed : PageState::ready;
}

QString InvitePage::linksError() const
{
    return linksState() == PageState::failed ? m_links->errorMessage() : QString();
}

QString InvitePage::linkTitle(const QString &token)
{
    return QStringLiteral("…/join/") + token.left(8) + QStringLiteral("…");
}

QString InvitePage::describeLink(const InviteLink &link, const QDateTime &now)
{
    // A link used 3 times out of 10, without an expiry date and not usable, reads "входов: 3 из 10
    // · бессрочная · не действует".
    QString uses = QStringLiteral("входов: ") + QString::number(link.uses);
    if (link.maxUses)
        uses += QStringLiteral(" из ") + QString::number(*link.maxUses);
    QStringList parts{uses};
    if (!link.expiresAt || !link.expiresAt->isValid())
        parts << QStringLiteral("бессрочная");
    else if (*link.expiresAt < now)
        parts << QStringLiteral("истекла");
    else
        parts << QStringLiteral("до ") + fullDateTime(*link.expiresAt);
    // Usability is the link's own flag and separate from the date, so an expired link can carry
    // both remarks.
    if (!link.isUsable)
        parts << QStringLiteral("не действует");
    return parts.join(QStringLiteral(" · "));
}

QVariantList InvitePage::links() const
{
    if (linksState() != PageState::ready || !m_links->state().value)
        return {};
    // Read once, so all rows are judged against the same moment.
    const QDateTime now = currentTime();
    QVariantList rows;
    for (const InviteLink &link : *m_links->state().value) {
        rows << QVariantMap{{QStringLiteral("id"), double(link.id)},
                            {QStringLiteral("title"), linkTitle(link.token)},
                            {QStringLiteral("subtitle"), describeLink(link, now)},
                            {QStringLiteral("usable"), link.isUsable}};
    }
    return rows;
}

std::optional<InviteLink> InvitePage::linkOf(qint64 id) const
{
    if (!m_links || !m_links->state().value)
        return std::nullopt;
    for (const InviteLink &link : *m_links->state().value) {
        if (link.id == id)
            return link;
    }
    return std::nullopt;
}

QString InvitePage::inviteResultText(const InviteResult &result)
{
    // The service's own message wins over the count; a blank one is passed over.
    if (result.message && !result.message->trimmed().isEmpty())
        return *result.message;
    if (!result.invitedIds.isEmpty())
        return QStringLiteral("Приглашено: ") + QString::number(result.invitedIds.size());
    return QStringLiteral("Никого не пригласили");
}

void InvitePage::toggle(double id)
{
    const auto friendId = qint64(id);
    // Dropping a pick comes first and needs no row, so a friend picked in an earlier search can be
    // dropped even when the current list lacks them. It also keeps an id from being added twice.
    if (m_selected.removeOne(friendId)) {
        emit changed();
        return;
    }
    // A new pick has to be in the list of the search in effect and not invited yet.
    const std::optional<InvitableUser> row = m_friends ? m_friends->find(friendId) : std::nullopt;
    if (!row || row->invited)
        return;
    m_selected.append(friendId);
    emit changed();
}

void InvitePage::invite(QQuickItem *control)
{
    // While one invitation is on its way another press does nothing, so the same friends are not
    // sent twice.
    if (m_selected.isEmpty() || m_sending)
        return;
    // The control may be destroyed before the answer comes. The QPointer then turns null, and the
    // error is shown through the page instead.
    runInvite(QPointer<QObject>(control ? static_cast<QObject *>(control) : view()));
}

Job<void> InvitePage::runInvite(QPointer<QObject> control)
{
    m_sending = true;
    emit changed();
    // A copy, because toggle() can change the selection during the wait.
    const QList<qint64> ids = m_selected;
    try {
        const InviteResult result = co_await container().read(communitiesRepositoryProvider).invite(m_slug, ids);
        // The tone is neutral only when nobody was invited and the service gave no message.
        showSnack(this, inviteResultText(result),
                  result.invitedIds.isEmpty() && !result.message ? ToastTone::info : ToastTone::success);
        // Friends picked while the invitation was on its way were not in
        // it: they stay picked.
        for (const qint64 id : ids)
            m_selected.removeOne(id);
        // Those just invited now read "уже приглашён".
        invalidateEvery(container(), invitableFriendsProvider);
    } catch (...) {
        showError(control ? control.data() : this, std::current_exception());
    }
    m_sending = false;
    emit changed();
}

void InvitePage::retryFriends()
{
    // Lists of all searches are dropped, not just the one shown, so an earlier query does not
    // bring back an old list.
    invalidateEvery(container(), invitableFriendsProvider);
}

void InvitePage::createLink()
{
    if (m_creating || !showsLinks())
        return;
    Dialogs::open(view(), QStringLiteral("InviteNewLinkSheet.qml"), {}, this, [this](const QVariant &result) {
        // No value means the sheet gave no answer, and no link is made.
        if (!result.isValid() || result.isNull())
            return;
        const QVariantMap pair = result.toMap();
        // A key absent from the answer falls back to 7 days or 10 uses.
        linkAsked(pair.value(QStringLiteral("days"), 7).toInt(), pair.value(QStringLiteral("uses"), 10).toInt());
    });
}

void InvitePage::linkAsked(int days, int uses)
{
    // Checked again here because m_creating is set only once the request starts, so it may have
    // changed while the sheet was open.
    if (!m_creating)
        runCreate(days, uses);
}

Job<void> InvitePage::runCreate(int days, int uses)
{
    m_creating = true;
    emit changed();
    try {
        const InviteLink link = co_await container().read(communitiesRepositoryProvider).createInviteLink(m_slug, days, uses);
        // Dropped only after the service has made the link; onStart()'s subscription then takes
        // hold of a new list, which includes it.
        container().invalidate(inviteLinksProvider, m_slug);
        // Made to be sent: offered at once.
        share(link);
    } catch (...) {
        showError(this, std::current_exception());
    }
    m_creating = false;
    emit changed();
}

void InvitePage::openLinkMenu(double id, QQuickItem *anchor)
{
    const std::optional<InviteLink> link = linkOf(qint64(id));
    if (!link)
        return;
    const QVariantList entries{menuEntry(QStringLiteral("Скопировать"), "copy", "copy"),
                               menuEntry(QStringLiteral("Поделиться"), "share", "share"),
                               menuEntry(QStringLiteral("Отозвать"), "link-off", "revoke", MenuTone::danger)};
    // The menu keeps its own copy of the link, since the list may be reloaded while the menu is
    // open.
    Dialogs::showAppMenu(anchor ? anchor : view(), entries, this, [this, link = *link](const QVariant &key) {
        if (key.isValid())
            linkChosen(key.toString(), link);
    });
}

void InvitePage::linkChosen(const QString &key, const InviteLink &link)
{
    if (key == QLatin1String("copy")) {
        copy(link);
    } else if (key == QLatin1String("share")) {
        share(link);
    } else if (key == QLatin1String("revoke")) {
        const QVariantMap options{
            {QStringLiteral("message"), QStringLiteral("Те, кто по ней ещё не вошёл, увидят «ссылка не найдена».")},
            {QStringLiteral("action"), QStringLiteral("Отозвать")}};
        // Revoking waits for a yes, and any other answer leaves the link as it is. The link is
        // captured by value because the reference passed in may be gone by then.
        Dialogs::confirm(view(), QStringLiteral("Отозвать ссылку?"), options, this, [this, link](const QVariant &yes) {
            if (yes.toBool())
                runRevoke(link);
        });
    }
}

void InvitePage::copy(const InviteLink &link)
{
    QGuiApplication::clipboard()->setText(link.url);
    showSnack(this, copiedText);
}

// This platform has no share sheet; what sharing falls back to everywhere
// is the clipboard.
void InvitePage::share(const InviteLink &link)
{
    copy(link);
}

// `link` is taken by value so that it lives in the coroutine's frame; a reference could dangle
// once the caller's callback has ended. A failure skips the invalidation and leaves the list as
// shown.
Job<void> InvitePage::runRevoke(InviteLink link)
{
    try {
        co_await container().read(communitiesRepositoryProvider).revokeInviteLink(m_slug, link.id);
        container().invalidate(inviteLinksProvider, m_slug);
        showSnack(this, revokedText);
    } catch (...) {
        showError(this, std::current_exception());
    }
}

} // namespace pelm
