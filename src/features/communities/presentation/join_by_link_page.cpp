/*
 * Turns an invite token into the state of a join screen and carries out the join. Starting the
 * screen acquires the preview for the token, and the getters work out their texts and flags from
 * that preview whenever they are read. join() hands a copy of the preview to runJoin(), which
 * keeps the busy flag and the last failure that canJoin() and warning() read. The changed signal
 * tells the view to read again. After a successful join the community's page takes the screen's
 * place, provided the user is still at the same location.
 */
#include "features/communities/presentation/join_by_link_page.h"

#include "core/navigation/app_routes.h"
#include "core/utils/text_format.h"
#include "core/widgets/feedback.h"
#include "features/communities/data/communities_repository.h"
#include "features/communities/presentation/community_texts.h"

namespace pelm {

JoinByLinkPage::JoinByLinkPage(QObject *parent) : ScreenModel(parent) {}

JoinByLinkPage::~JoinByLinkPage() = default;

void JoinByLinkPage::onStart()
{
    // The token has to be set by now: watch() uses it as the provider's key.
    watch();
}

void JoinByLinkPage::watch()
{
    // The old preview is disconnected before its handle is replaced. If acquire() returned the
    // same object again, a connection left in place would make one change arrive twice.
    if (m_preview)
        disconnect(m_preview.get(), nullptr, this, nullptr);
    m_preview = container().acquire(inviteTokenPreviewProvider, m_token);
    connect(m_preview.get(), &InviteTokenPreview::changed, this, &ScreenModel::changed);
    emit changed();
}

// Gives null while loading, after a failure and when no value came, so getters test this rather
// than state(). The pointer reaches into the preview's own state: use it at once, and copy what
// must outlive a co_await, as runJoin() does.
const JoinPreview *JoinByLinkPage::preview() const
{
    if (!m_preview || m_preview->state().isLoading() || m_preview->state().hasError() || !m_preview->state().value)
        return nullptr;
    return &*m_preview->state().value;
}

int JoinByLinkPage::state() const
{
    // No preview yet counts as loading, so a failed state implies that m_preview is set;
    // notFound() and errorText() rely on this when they dereference it.
    if (!m_preview || m_preview->state().isLoading())
        return PageState::loading;
    return m_preview->state().hasError() ? PageState::failed : PageState::ready;
}

bool JoinByLinkPage::notFound() const
{
    return state() == PageState::failed && m_preview->errorStatus() == 404;
}

QString JoinByLinkPage::errorText() const
{
    return state() == PageState::failed ? m_preview->errorMessage() : QString();
}

QVariant JoinByLinkPage::community() const
{
    const JoinPreview *p = preview();
    return p ? QVariant::fromValue(p->community) : QVariant();
}

QString JoinByLinkPage::handleLine() const
{
    const JoinPreview *p = preview();
    if (!p)
        return {};
    // A slug "chess" with the meta text "12 участников" gives "@chess · 12 участников"; with empty
    // meta the line is just "@chess".
    QString line = QStringLiteral("@") + p->community.slug;
    const QString meta = communityMeta(p->community);
    if (!meta.isEmpty())
        line += QStringLiteral(" · ") + meta;
    return line;
}

QString JoinByLinkPage::description() const
{
    const JoinPreview *p = preview();
    return p ? p->community.descriptionOrEmpty().trimmed() : QString();
}

QString JoinByLinkPage::noteFor(const std::optional<QDateTime> &expiresAt)
{
    const QString lead = QStringLiteral("Вас приглашают в это сообщество. ");
    if (!expiresAt || !expiresAt->isValid())
        return lead + QStringLiteral("Ссылка бессрочная.");
    return lead + QStringLiteral("Ссылка действует до ") + fullDateTime(*expiresAt) + QLatin1Char('.');
}

QString JoinByLinkPage::note() const
{
    const JoinPreview *p = preview();
    return p ? noteFor(p->expiresAt) : QString();
}

QString JoinByLinkPage::warning() const
{
    const JoinPreview *p = preview();
    if (!p)
        return {};
    // A failed attempt outranks the general notice about an unusable link.
    if (m_joinError)
        return pelm::errorText(m_joinError->message, joinFailedText);
    return p->usable ? QString() : unusableText;
}

bool JoinByLinkPage::isMember() const
{
    const JoinPreview *p = preview();
    return p && p->community.membership.isMember();
}

// A link past its term or a ban will not let the viewer in however often
// they press; any other refusal may pass on another try.
bool JoinByLinkPage::canJoin() const
{
    const JoinPreview *p = preview();
    if (!p || !p->usable || m_joining)
        return false;
    return !(m_joinError && (m_joinError->isInviteLinkExpired() || m_joinError->isCommunityBanned()));
}

bool JoinByLinkPage::canLookFirst() const
{
    const JoinPreview *p = preview();
    return p && !p->community.isPrivate() && !p->community.slug.isEmpty();
}

void JoinByLinkPage::join()
{
    const JoinPreview *p = preview();
    if (!p || !canJoin())
        return;
    // Started here, outside any job of the screen: the join is the
    // account's, and its follow-up runs also once the screen is closed.
    runJoin(*p, joinByInviteLink(&container().read(communitiesRepositoryProvider), &container(), m_token,
                                 p->community.slug));
}

Job<void> JoinByLinkPage::runJoin(JoinPreview preview, Job<JoinResult> joining)
{
    // Set before the co_await, so canJoin() refuses a second press while the request runs.
    m_joining = true;
    m_joinError.reset();
    emit changed();
    // This screen's place, to tell it from a page opened over it meanwhile.
    const QString here = navigator().location();
    try {
        const JoinResult result = co_await joining;
        showSnack(this, result.result == QLatin1String("already")
                            ? QStringLiteral("Вы уже участник")
                            : QStringLiteral("Вы вступили в «") + preview.community.name + QStringLiteral("»"));
        m_joining = false;
        emit changed();
        // The community's page takes this screen's place only while it is
        // the one on top: a page the user opened over it meanwhile ("Сначала
        // посмотреть") is theirs, and already shows the joined community.
        if (navigator().location() == here)
            replaceWith(result.community.slug.isEmpty() ? preview.community.slug : result.community.slug);
        co_return;
    } catch (const ApiException &failure) {
        m_joinError = failure;
    } catch (const JobCancelled &) {
        // Cancellation has its own handler so that the catch-all below doesn't record it as a
        // failed join.
        throw;
    } catch (...) {
        m_joinError = ApiException(joinFailedText);
    }
    m_joining = false;
    emit changed();
}

void JoinByLinkPage::replaceWith(const QString &slug)
{
    if (slug.isEmpty())
        return;
    const QString path = AppRoutes::communityPath(slug);
    Navigator &moves = navigator();
    // With a screen beneath, this one is popped before the page is pushed, so going back skips the
    // invite; with nothing to pop, go() is used instead.
    if (moves.pop())
        moves.push(path);
    else
        moves.go(path);
}

void JoinByLinkPage::openCommunity()
{
    const JoinPreview *p = preview();
    if (p)
        replaceWith(p->community.slug);
}

void JoinByLinkPage::lookFirst()
{
    if (canLookFirst())
        navigator().push(AppRoutes::communityPath(preview()->community.slug));
}

void JoinByLinkPage::retry()
{
    // The token's entry is invalidated before watch() acquires it, so that the failed result is
    // not simply picked up again.
    container().invalidate(inviteTokenPreviewProvider, m_token);
    watch();
}

} // namespace pelm
