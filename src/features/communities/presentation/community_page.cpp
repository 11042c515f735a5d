/*
 * Drives a community's page by reading what it shows from one controller, acquired by slug when
 * the page starts. state() reduces the controller to loading, failed or ready; shown() and
 * failure() build on that, and the getters for texts and the floating action read those instead of
 * keeping copies. Each state change of the controller is passed on as the page's own changed
 * signal, so that bound properties are read again. Actions go back to the controller or on to the
 * navigator, with join and leave sharing the busy flag through membershipRun().
 */
#include "features/communities/presentation/community_page.h"

#include "core/navigation/app_routes.h"
#include "core/network/api_exception.h"
#include "core/utils/open_external.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "features/communities/application/community_controller.h"
#include "posts/application/post_list_controller.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>

namespace pelm {

namespace {

// These strings reach the screen through failureKind, so they must stay in step with what it
// compares. The switch has no default, which lets a compiler warn when a new kind is added without
// a name.
QString failureKindName(CommunityFailureView::Kind kind)
{
    switch (kind) {
    case CommunityFailureView::Kind::privateCard:
        return QStringLiteral("private");
    case CommunityFailureView::Kind::banned:
        return QStringLiteral("banned");
    case CommunityFailureView::Kind::missing:
        return QStringLiteral("missing");
    case CommunityFailureView::Kind::failed:
        break;
    }
    return QStringLiteral("failed");
}

} // namespace

CommunityPage::CommunityPage(QObject *parent) : ScreenModel(parent) {}

CommunityPage::~CommunityPage() = default;

void CommunityPage::onStart()
{
    // The asked-for tab is clamped once, here: 9 becomes 5 and -1 becomes 0. Later moves go
    // through selectTab() and leave m_tab alone.
    m_currentTab = clampCommunityTab(m_tab);
    // The slug must be set before the page starts, since the controller is looked up by it only
    // here.
    m_controller = container().acquire(communityProvider, m_slug);
    connect(m_controller.get(), &CommunityController::stateChanged, this, &CommunityPage::changed);
    // The current tab and the controller were both just set, and neither assignment notifies by
    // itself.
    emit changed();
}

int CommunityPage::state() const
{
    // Loading is tested first, so a reload shows as loading whatever the controller still holds
    // from before.
    if (!m_controller || m_controller->loading())
        return PageState::loading;
    if (m_controller->hasError())
        return PageState::failed;
    // With no error and no community yet the page still counts as loading. Ready therefore implies
    // that a community is there, which shown() relies on.
    return m_controller->hasCommunity() ? PageState::ready : PageState::loading;
}

std::optional<Community> CommunityPage::shown() const
{
    if (state() != PageState::ready)
        return std::nullopt;
    return m_controller->communityOrEmpty();
}

CommunityFailureView CommunityPage::failure() const
{
    // Without a controller or an error the fallback text stands in, so this yields a failure view
    // even when nothing failed. Callers check state() first.
    const std::optional<ApiException> error = m_controller ? m_controller->error() : std::nullopt;
    return communityFailureViewFor(error.value_or(ApiException(CommunityController::loadFailedText)));
}

QString CommunityPage::title() const
{
    if (const auto community = shown())
        return community->name;
    // A failure has a title of its own, which for a private community is that community's name.
    // The generic word is left for loading.
    if (state() == PageState::failed)
        return failure().title;
    return QStringLiteral("Сообщество");
}

QVariant CommunityPage::community() const
{
    if (const auto community = shown())
        return QVariant::fromValue(*community);
    // A failed page can still have a community to show, the private card. In the other cases the
    // invalid QVariant reads as undefined in QML.
    if (state() == PageState::failed) {
        const CommunityFailureView failed = failure();
        if (failed.community)
            return QVariant::fromValue(*failed.community);
    }
    return {};
}

void CommunityPage::selectTab(int tab)
{
    // Compared after clamping, so asking for tab 9 while on tab 5 changes nothing and sends no
    // signal.
    const int clamped = clampCommunityTab(tab);
    if (clamped == m_currentTab)
        return;
    m_currentTab = clamped;
    emit changed();
}

QStringList CommunityPage::tabLabels() const
{
    return communityTabLabels();
}

QString CommunityPage::handleLine() const
{
    const auto community = shown();
    if (!community)
        return {};
    const QString meta = communityMeta(*community);
    const QString handle = QStringLiteral("@") + community->slug;
    // For the slug "chess" this is "@chess" alone when the meta line is empty, with no separator
    // left hanging.
    return meta.isEmpty() ? handle : handle + QStringLiteral(" · ") + meta;
}

QString CommunityPage::description() const
{
    const auto community = shown();
    // Trimming makes a description of nothing but spaces come out empty.
    return community ? community->descriptionOrEmpty().trimmed() : QString();
}

QString CommunityPage::wallEmptySubtitle() const
{
    const auto community = shown();
    // The qualifier is needed: inside the class the plain name finds this method, which hides the
    // free function.
    return community ? pelm::wallEmptySubtitle(*community) : QString();
}

bool CommunityPage::hasFab() const
{
    const auto community = shown();
    // The action depends on the tab as well as on the viewer's rights, which is why selectTab()
    // also has to emit changed.
    return community && communityFabFor(*community, m_currentTab).has_value();
}

QString CommunityPage::fabIcon() const
{
    const auto community = shown();
    const auto fab = community ? communityFabFor(*community, m_currentTab) : std::nullopt;
    return fab ? fab->icon : QString();
}

QString CommunityPage::fabTooltip() const
{
    const auto community = shown();
    const auto fab = community ? communityFabFor(*community, m_currentTab) : std::nullopt;
    return fab ? fab->tooltip : QString();
}

QString CommunityPage::failureKind() const
{
    if (state() != PageState::failed)
        return {};
    return failureKindName(failure().kind);
}

QString CommunityPage::failureMessage() const
{
    if (state() != PageState::failed)
        return {};
    return failure().message;
}

void CommunityPage::reload()
{
    if (m_controller)
        m_controller->reload();
}

void CommunityPage::setBusy(bool busy)
{
    // Signals only on a real change, so repeated calls with the same value do not make the screen
    // read everything again.
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit changed();
}

MembershipRun CommunityPage::membershipRun()
{
    // The view is held by a QPointer, which turns null when the view is destroyed. The callback
    // holds the page by a plain pointer, so it may run only while the page exists.
    return {m_controller, [this](bool busy) { setBusy(busy); }, QPointer<QObject>(view())};
}

void CommunityPage::join()
{
    // Asks for a controller but not for a loaded community, unlike leave(): a private community is
    // joined from the failed page, where shown() is empty.
    if (!m_controller || m_busy)
        return;
    // Started here, outside any job of the page: the join is the
    // account's, and the lists it loads again still do once the page is
    // closed.
    runJoin(m_controller->join());
}

Job<void> CommunityPage::runJoin(Job<JoinResult> joining)
{
    const std::optional<JoinResult> result =
        co_await pelm::runJoin(this, std::move(joining), membershipRun(), QStringLiteral("Вы вступили"));
    // No result, or one that did not make the viewer a member, leaves the wall as it is.
    if (result && result->joined())
        reloadWall();
}

// The wall shows posts by what the viewer may see: once in, it starts again
// from its first page. A wall nobody has opened loads afresh anyway.
void CommunityPage::reloadWall()
{
    const PostSource wall = PostSource::community(m_slug);
    if (container().exists(postListProvider, wall))
        container().acquire(postListProvider, wall)->load();
}

void CommunityPage::leave()
{
    const auto community = shown();
    if (!community || m_busy)
        return;
    askToLeave(view(), *community, this, [this](bool wasMember) {
        // Checked again because time passes while the question is open, and another action may
        // have made the page busy since.
        if (m_busy || !m_controller)
            return;
        pelm::runLeave(this, m_controller->leave(), membershipRun(),
                       wasMember ? QStringLiteral("Вы вышли из сообщества") : QStringLiteral("Заявка отозвана"));
    });
}

void CommunityPage::openMenu(QQuickItem *anchor)
{
    const auto community = shown();
    if (!community)
        return;
    // An invalid key means that nothing was chosen.
    Dialogs::showAppMenu(anchor, communityMenuEntries(*community), this, [this](const QVariant &key) {
        if (key.isValid())
            menuChosen(key.toString());
    });
}

void CommunityPage::menuChosen(const QString &key)
{
    // Looked up afresh, not captured when the menu opened: the community may have started loading
    // again meanwhile, and then the choice is dropped.
    const auto shownNow = shown();
    if (!shownNow || !m_controller)
        return;
    const Community community = *shownNow;
    // The view may be destroyed before an action finishes; the pointer is then null instead of
    // dangling.
    QPointer<QObject> context(view());
    // The keys are those communityMenuEntries() puts into its entries; a key without a branch here
    // does nothing. A new entry needs both.
    if (key == QLatin1String("mute")) {
        runUserAction(this, m_controller->setMuted(true), context,
                      QStringLiteral("Записи сообщества больше не показываем в ленте"));
    } else if (key == QLatin1String("unmute")) {
        runUserAction(this, m_controller->setMuted(false), context, QStringLiteral("Записи сообщества снова в ленте"));
    } else if (key == QLatin1String("link")) {
        // Without a web address the clipboard keeps its contents and no message claims a copy.
        if (community.webUrlOrEmpty().isEmpty())
            return;
        QGuiApplication::clipboard()->setText(community.webUrlOrEmpty());
        showSnack(context.data(), QStringLiteral("Ссылка скопирована"));
    } else if (key == QLatin1String("web")) {
        if (!community.webUrlOrEmpty().isEmpty())
            openExternal(this, community.webUrlOrEmpty());
    } else if (key == QLatin1String("edit")) {
        navigator().push(AppRoutes::communityEditPath(m_slug));
    } else if (key == QLatin1String("invite")) {
        navigator().push(AppRoutes::communityInvitePath(m_slug));
    } else if (key == QLatin1String("suggested")) {
        navigator().push(AppRoutes::communitySuggestedPath(m_slug));
    } else if (key == QLatin1String("delete")) {
        Dialogs::confirm(view(), QStringLiteral("Распустить «") + community.name + QStringLiteral("»?"),
                         {{QStringLiteral("message"),
                           QStringLiteral("Удалятся записи на стене, галерея и само сообщество. Отменить нельзя.")},
                          {QStringLiteral("action"), QStringLiteral("Распустить")}},
                         this, [this, context](const QVariant &confirmed) {
                             // Deletion starts only on a true answer; an invalid one converts to
                             // false.
                             if (confirmed.toBool())
                                 runDelete(context);
                         });
    }
}

Job<void> CommunityPage::runDelete(QPointer<QObject> context)
{
    // The coroutine keeps its own handle, so the call does not lean on the member while it is
    // suspended.
    const Handle<CommunityController> controller = m_controller;
    try {
        // A failure throws out of the wait, skipping both the success message and the navigation,
        // so the user stays on the page and sees the error.
        co_await controller->deleteCommunity();
        showSnack(context.data(), QStringLiteral("Сообщество распущено"));
        navigator().back(QStringLiteral("/communities"));
    } catch (...) {
        showError(context.data(), std::current_exception());
    }
}

void CommunityPage::pressFab()
{
    const auto community = shown();
    // Worked out again at the press, so a community that is reloading or a right that is gone
    // makes the press do nothing.
    if (const auto fab = community ? communityFabFor(*community, m_currentTab) : std::nullopt)
        navigator().push(fab->path);
}

} // namespace pelm
