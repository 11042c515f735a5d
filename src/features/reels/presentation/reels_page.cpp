/*
 * Drives a full-screen pager over one shared list of reels. onStart() acquires the list, and from
 * then on its model's changes are turned into playback entries, while the playback reports back
 * which page is current and when a view is due. The view calls the actions with a reel's id; they
 * look the reel up afresh, do nothing if the list no longer holds it, and pass the work to the
 * list controller, a repository or a sheet. What is shown instead of the pager, and its texts, is
 * derived on demand from the list model's load state.
 */
#include "features/reels/presentation/reels_page.h"

#include "core/config/env.h"
#include "core/navigation/app_routes.h"
#include "core/providers/session.h"
#include "core/utils/clock.h"
#include "core/utils/open_external.h"
#include "core/utils/text_format.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "posts/data/comments_source.h"
#include "posts/data/engagement_repository.h"
#include "posts/presentation/widgets/feed_sheets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>

#include <algorithm>

namespace pelm {

namespace {

// The last return serves "delete", the one remaining value that reelMenuItems() produces.
const char *menuIcon(const QString &value)
{
    if (value == QLatin1String("link"))
        return "copy";
    if (value == QLatin1String("web"))
        return "globe";
    if (value == QLatin1String("report"))
        return "flag";
    return "trash";
}

std::optional<qint64> authorId(const Reel &reel)
{
    return reel.user ? std::optional<qint64>(reel.user->id) : std::nullopt;
}

} // namespace

// The report entry rests on comparing two optionals: author 7 and viewer 7 are equal, and so are
// two empty ones, so neither case offers it. Author 7 against an empty viewer differs and does.
QList<ReelMenuItem> reelMenuItems(const Reel &reel, std::optional<qint64> viewerId)
{
    QList<ReelMenuItem> items{{QStringLiteral("link"), QStringLiteral("Скопировать ссылку")},
                              {QStringLiteral("web"), QStringLiteral("Открыть на сайте")}};
    // Nobody reports their own reel; an author or a viewer that is not
    // known counts as nobody.
    if (authorId(reel) != viewerId)
        items.append({QStringLiteral("report"), QStringLiteral("Пожаловаться")});
    // Deleting follows the reel's own permission flag, not the viewer's id, so a reel of someone
    // else can offer both report and delete. The two trues are danger and divider.
    if (reel.can.delete_)
        items.append({QStringLiteral("delete"), QStringLiteral("Удалить"), true, true});
    return items;
}

QString reelLink(const Reel &reel)
{
    // An empty address counts as a missing one. Reel 42 then gets the base address followed by
    // "/reels/42".
    if (reel.url && !reel.url->isEmpty())
        return *reel.url;
    return Env::apiBaseUrl() + QStringLiteral("/reels/") + QString::number(reel.id);
}

QString reelAuthorMeta(const Reel &reel, const QDateTime &now)
{
    QStringList parts;
    // Without a valid date the views stand alone, and join() adds no separator.
    if (reel.createdAt && reel.createdAt->isValid())
        parts << humanTime(*reel.createdAt, now);
    parts << viewsText(reel.viewsCount);
    return parts.join(QStringLiteral(" · "));
}

ReelsPage::ReelsPage(QObject *parent) : ScreenModel(parent)
{
    // canRefresh depends on the current index, so a page change has to notify the properties bound
    // to `changed`.
    connect(&m_playback, &ReelPlayback::currentChanged, this, &ScreenModel::changed);
    connect(&m_playback, &ReelPlayback::viewDue, this, &ReelsPage::countView);
}

ReelsPage::~ReelsPage() = default;

// Source and start index are read once, here, so they must be set before the screen starts; a
// later write to them does not switch the list.
void ReelsPage::onStart()
{
    m_playback.setInitialIndex(m_initialIndex);
    m_list = container().acquire(reelListProvider, source());
    PagedListModel *model = m_list->model();
    connect(m_list.get(), &ReelListController::stateChanged, this, &ScreenModel::changed);
    connect(model, &QAbstractItemModel::rowsInserted, this, &ReelsPage::updateEntries);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ReelsPage::updateEntries);
    connect(model, &QAbstractItemModel::rowsMoved, this, &ReelsPage::updateEntries);
    connect(model, &QAbstractItemModel::modelReset, this, &ReelsPage::updateEntries);
    // Needed besides the row signals: a reel that finishes processing changes in place, and its
    // entry must then become playable.
    connect(model, &QAbstractItemModel::dataChanged, this, &ReelsPage::updateEntries);
    // Whose reel it is follows the signed-in user.
    connect(&container().read(sessionProvider), &Session::changed, this, &ScreenModel::changed);
    // Covers reels the list already held before the signals above were connected.
    updateEntries();
    // `list` and `pages` notify through listChanged, the other properties through changed, so both
    // are emitted.
    emit listChanged();
    emit changed();
}

void ReelsPage::updateEntries()
{
    QList<ReelPlayback::Entry> entries;
    if (m_list) {
        // The first flag says the video can be played, the second that it is still being
        // processed. A finished reel without a video address gets false for both.
        for (const Reel &reel : m_list->reels())
            entries.append({reel.id, !reel.videoUrlOrEmpty().isEmpty() && !reel.isProcessing(), reel.isProcessing()});
    }
    m_playback.setEntries(entries);
}

void ReelsPage::setShown(bool shown)
{
    if (shown == m_playback.shown())
        return;
    m_playback.setShown(shown);
    emit changed();
}

std::optional<Reel> ReelsPage::reel(qint64 id) const
{
    // The result is a copy, so a caller may go on using it while the list changes. A value also
    // proves that m_list is set, which is why callers use m_list without checking it again.
    return m_list ? m_list->find(id) : std::nullopt;
}

// Once the list has loaded, its failures no longer replace the reels.
ReelsPage::Body ReelsPage::body() const
{
    const PagedListModel *model = pages();
    // Before the first load succeeds, an error counts only while nothing is loading, so a retry
    // shows Loading again. No list yet, or an idle model without an error, is Loading too.
    if (!model || !model->loaded())
        return model && !model->loading() && model->error() ? Failed : Loading;
    return model->count() == 0 ? Empty : Pager;
}

bool ReelsPage::refreshing() const
{
    return pages() && pages()->refreshing();
}

QString ReelsPage::noticeIcon() const
{
    if (body() == Empty)
        return QStringLiteral("film");
    const int status = pages() ? pages()->errorStatus() : 0;
    if (status == 403)
        return QStringLiteral("lock");
    if (status == 404)
        return QStringLiteral("film");
    return QStringLiteral("cloud-off");
}

QString ReelsPage::noticeTitle() const
{
    const Body shown = body();
    if (shown == Empty)
        return QStringLiteral("Клипов пока нет");
    if (shown != Failed)
        return {};
    // pages() needs no null check here: body() returns Failed only when there is a model.
    // noticeText() and canRetry() rely on the same.
    const int status = pages()->errorStatus();
    if (status == 403)
        return QStringLiteral("Профиль закрыт");
    if (status == 404)
        return QStringLiteral("Клипа больше нет");
    return QStringLiteral("Не удалось загрузить");
}

QString ReelsPage::noticeText() const
{
    const Body shown = body();
    // The hint names the upload button, so it appears only for the feed, where uploading is
    // offered.
    if (shown == Empty)
        return canUpload() ? QStringLiteral("Загрузите первый — кнопка в шапке.") : QString();
    if (shown != Failed)
        return {};
    const int status = pages()->errorStatus();
    if (status == 403)
        return QStringLiteral("Клипы видят только друзья.");
    if (status == 404)
        return QStringLiteral("Его удалили.");
    return pages()->errorText();
}

bool ReelsPage::canRetry() const
{
    if (body() != Failed)
        return false;
    // A closed profile or a deleted reel would answer the same again; other failures, including
    // those with another status, may pass.
    const int status = pages()->errorStatus();
    return status != 403 && status != 404;
}

void ReelsPage::settle(int index)
{
    m_playback.settle(index);
    // With 10 reels, settling on index 8 or 9 asks for more; with one or two reels, any page does.
    if (m_list && index >= m_list->model()->count() - 2)
        m_list->loadMore();
}

void ReelsPage::retry()
{
    if (m_list)
        m_list->load();
}

void ReelsPage::refresh()
{
    // canRefresh() is tested here as well, so a call from a later page leaves the list alone.
    if (m_list && canRefresh())
        m_list->refresh();
}

void ReelsPage::close()
{
    if (m_overlaid)
        emit dismissRequested();
    else
        navigator().back(QStringLiteral("/feed"));
}

void ReelsPage::leaveFor(const QString &location)
{
    // The layer lies over the whole application, so without this signal the pushed screen would
    // open underneath it.
    if (m_overlaid)
        emit dismissRequested();
    navigator().push(location);
}

void ReelsPage::upload()
{
    if (canUpload())
        leaveFor(QStringLiteral("/reels/new"));
}

QString ReelsPage::authorMeta(const Reel &reel)
{
    return reelAuthorMeta(reel, currentTime());
}

bool ReelsPage::hasCaption(const Reel &reel)
{
    return !reel.captionOrEmpty().trimmed().isEmpty();
}

bool ReelsPage::authorOpens(const Reel &reel)
{
    return reel.user && reel.user->hasUsername();
}

QString ReelsPage::bookmarkLabel(const Reel &reel)
{
    return reel.isBookmarked ? QStringLiteral("Есть") : QStringLiteral("Сохранить");
}

void ReelsPage::openAuthor(double reelId)
{
    // Ids arrive from QML as doubles, which hold whole numbers exactly up to 2^53, and are cast
    // back for the lookup.
    const auto shown = reel(qint64(reelId));
    if (shown && authorOpens(*shown))
        leaveFor(AppRoutes::userPath(shown->user->usernameOrEmpty()));
}

void ReelsPage::openInBrowser(double reelId)
{
    const auto shown = reel(qint64(reelId));
    // The same condition that makes an entry playable in updateEntries().
    if (shown && !shown->isProcessing() && !shown->videoUrlOrEmpty().isEmpty())
        openExternal(this, shown->videoUrlOrEmpty());
}

void ReelsPage::react(double reelId, const QString &emoji, QQuickItem *control)
{
    const auto shown = reel(qint64(reelId));
    if (!shown)
        return;
    // An empty string becomes "no emoji", so the controller can tell the plain tap from a chosen
    // reaction.
    const std::optional<QString> chosen = emoji.isEmpty() ? std::nullopt : std::optional<QString>(emoji);
    runUserAction(this, m_list->react(*shown, chosen), control);
}

void ReelsPage::openReactors(double reelId, QQuickItem *control)
{
    const auto shown = reel(qint64(reelId));
    if (!shown || shown->likesCount <= 0)
        return;
    EngagementRepository *engagement = &container().read(engagementRepositoryProvider);
    // The callback captures the repository and the id rather than the page or the reel, so loading
    // further pages of people does not touch this screen.
    showReactorsSheet(control, [engagement, id = shown->id](int page) {
        return engagement->reactors(EngagementTarget::reel(id), page);
    });
}

void ReelsPage::openComments(double reelId, QQuickItem *control)
{
    if (const auto shown = reel(qint64(reelId)))
        showCommentsSheet(control, CommentsSource::reel(shown->id), this);
}

void ReelsPage::toggleBookmark(double reelId, QQuickItem *control)
{
    if (const auto shown = reel(qint64(reelId)))
        runUserAction(this, m_list->toggleBookmark(*shown), control);
}

void ReelsPage::share(double reelId)
{
    if (const auto shown = reel(qint64(reelId)))
        copyLink(*shown);
}

void ReelsPage::copyLink(const Reel &reel)
{
    QGuiApplication::clipboard()->setText(reelLink(reel));
    showSnack(this, QStringLiteral("Ссылка скопирована"));
}

QList<ReelMenuItem> ReelsPage::menu(const Reel &reel) const
{
    // The viewer is read on each call, so the menu follows a change of the signed-in user.
    return reelMenuItems(reel, container().read(sessionProvider).viewerId());
}

QVariantList ReelsPage::menuItems(double reelId) const
{
    QVariantList out;
    const auto shown = reel(qint64(reelId));
    if (!shown)
        return out;
    for (const ReelMenuItem &item : menu(*shown))
        out << QVariantMap{{QStringLiteral("value"), item.value},
                           {QStringLiteral("text"), item.text},
                           {QStringLiteral("danger"), item.danger},
                           {QStringLiteral("divider"), item.divider}};
    return out;
}

void ReelsPage::openMenu(double reelId, QQuickItem *anchor)
{
    const auto shown = reel(qint64(reelId));
    if (!shown)
        return;
    QVariantList entries;
    for (const ReelMenuItem &item : menu(*shown)) {
        // Here the divider is an entry of its own, put before its item, whereas menuItems()
        // reports it as a flag. A menu of four items with delete last becomes five entries.
        if (item.divider)
            entries << QVariantMap{{QStringLiteral("divider"), true}};
        entries << menuEntry(item.text, menuIcon(item.value), qPrintable(item.value),
                             item.danger ? MenuTone::danger : MenuTone::normal);
    }
    // Only the id is kept while the menu is open; choose() looks the reel up again and ignores the
    // choice if it has gone.
    Dialogs::showAppMenu(anchor, entries, this, [this, id = shown->id](const QVariant &value) {
        if (value.isValid())
            choose(double(id), value.toString());
    });
}

void ReelsPage::choose(double reelId, const QString &value)
{
    const auto shown = reel(qint64(reelId));
    if (!shown)
        return;
    // Only what the menu offers for this reel runs.
    const QList<ReelMenuItem> offered = menu(*shown);
    if (std::none_of(offered.cbegin(), offered.cend(), [&value](const ReelMenuItem &item) { return item.value == value; }))
        return;
    if (value == QLatin1String("link"))
        copyLink(*shown);
    else if (value == QLatin1String("web"))
        openExternal(this, reelLink(*shown));
    else if (value == QLatin1String("report"))
        report(*shown);
    else if (value == QLatin1String("delete"))
        confirmDelete(*shown);
}

// The player stands still while the sheet is up and plays on once it
// closes, whatever the user chose, unless they had paused it.
void ReelsPage::report(const Reel &reel)
{
    m_playback.setHeld(true);
    const QObject *sheet =
        showReportSheet(view(), QStringLiteral("клип"), this, [this, id = reel.id](const QVariant &reason) {
            // Released before the answer is examined, so that closing the sheet without a reason
            // also lets the player go on.
            m_playback.setHeld(false);
            if (!reason.isValid())
                return;
            auto &engagement = container().read(engagementRepositoryProvider);
            runUserAction(this, engagement.report(id, reason.toString(), kReelType), QPointer<QObject>(this),
                          QStringLiteral("Жалоба отправлена"));
        });
    // If no sheet came up, there is no answer to wait for, and the hold has to be lifted here.
    if (!sheet)
        m_playback.setHeld(false);
}

void ReelsPage::confirmDelete(const Reel &reel)
{
    m_playback.setHeld(true);
    const QObject *dialog =
        Dialogs::confirm(view(), QStringLiteral("Удалить клип?"), {}, this, [this, reel](const QVariant &yes) {
            m_playback.setHeld(false);
            // An invalid answer converts to false, so dismissing the dialog counts as "no".
            if (!yes.toBool() || !m_list)
                return;
            runUserAction(this, m_list->deleteReel(reel), QPointer<QObject>(this), QStringLiteral("Клип удалён"));
        });
    if (!dialog)
        m_playback.setHeld(false);
}

void ReelsPage::countView(qint64 id)
{
    // The playback reports only an id; if that reel has left the list by then, no view is sent.
    if (const auto shown = reel(id))
        m_list->view(*shown);
}

} // namespace pelm
