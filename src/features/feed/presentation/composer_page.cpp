/*
 * Runs the composer screen for a new post or an edit: it gathers the text, media, poll and
 * audience from its parts, sends them and closes. onStart picks the path from the edit id: an edit
 * loads its post and keeps no draft, while a new post restores and autosaves one for its wall.
 * submit asks canSubmit, then checks what may have changed since it was picked, and only then
 * starts runCreate or runUpdate. The requests themselves run in free coroutines that hold no
 * pointer to the page.
 */
#include "features/feed/presentation/composer_page.h"

#include "core/models/change_clock.h"
#include "core/providers/root_providers.h"
#include "core/utils/clock.h"
#include "core/utils/text_format.h"
#include "core/widgets/date_time_picker.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "core/providers/session.h"
#include "posts/application/post_actions.h"
#include "posts/application/post_cache.h"
#include "posts/application/post_list_controller.h"
#include "posts/data/posts_repository.h"
#include "posts/presentation/widgets/poll_background.h"
#include "features/friends/application/friend_lists_controller.h"
#include "core/widgets/text_limit.h"

#include <QFileInfo>
#include <QQmlEngine>
#include <QQuickItem>
#include <QVariantMap>

namespace pelm {

namespace {

// Where the service names the form's failures: the first of these shows in
// the banner, else the failure's own message.
const QStringList kBannerKeys{QStringLiteral("body"),         QStringLiteral("images"),
                              QStringLiteral("images.0"),     QStringLiteral("video"),
                              QStringLiteral("poll.options"), QStringLiteral("scheduled_at")};

// A missing, null or non-numeric value gives none; the text "12" gives 12.
std::optional<qint64> numberOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// A check of ours that failed, shown like the service's word on `key`.
ApiException localFailure(const QString &key, const QString &text)
{
    return ApiException(text, std::nullopt, std::nullopt, std::nullopt, QMap<QString, QStringList>{{key, {text}}});
}

// These run for the account's post actions, not for the screen: what the
// service accepted reaches the drafts, the cache and the open lists even when
// the composer closed while the request ran.

Job<Post> publishNew(PostActions *actions, ProviderContainer *container, PostDraft draft,
                     std::optional<QString> draftKey)
{
    // The stored draft is cleared only after the service took the post, so a failed request leaves
    // it to be restored. The post is put in before the lists are told, as they hold ids and read
    // their rows from the cache. The draft and its key come by value, because the coroutine's
    // frame then keeps its own copies when the caller is gone.
    const Post post = co_await container->read(postsRepositoryProvider).create(std::move(draft));
    if (draftKey)
        co_await container->read(draftStorageProvider).clear(*draftKey);
    actions->put(post);
    showNewPost(*container, post);
    co_return post;
}

Job<Post> saveEdit(PostActions *actions, PostCache *cache, PostsRepository *repository, qint64 id, QString body,
                   QList<UploadFile> images, QList<qint64> removed)
{
    // Read before the request leaves and handed to put with the answer, so the answer is dated by
    // when it was asked for and not by when it arrived. The ask below stays alive in the
    // coroutine's frame until the answer has been put.
    const quint64 asked = ChangeClock::now();
    // A like or a vote made on the post while the edit is out outlives its
    // answer.
    const PostCache::Ask ask = cache->ask(asked);
    const Post post = co_await repository->update(id, body, images, removed);
    actions->put(post, asked);
    co_return post;
}

QString outcomeText(const Post &post)
{
    // A post that is both scheduled and suggested reads as scheduled, since that flag is tested
    // first.
    if (post.isScheduled)
        return QStringLiteral("Запись отложена");
    if (post.isSuggested)
        return QStringLiteral("Запись отправлена на рассмотрение в сообщество");
    return QStringLiteral("Запись опубликована");
}

} // namespace

ComposerPage::ComposerPage(QObject *parent) : FormModel(kBannerKeys, fallbackText, parent)
{
    // The parts are members and die with the page; without this mark the QML engine could take a
    // parentless object for its own and delete it.
    for (QObject *part : std::initializer_list<QObject *>{&m_media, &m_poll, &m_audience})
        QQmlEngine::setObjectOwnership(part, QQmlEngine::CppOwnership);
    connect(&m_media, &ComposerMedia::notice, this, &ComposerPage::notice);
    connect(&m_audience, &ComposerAudience::notice, this, &ComposerPage::notice);
    // What may be sent follows every part of the post.
    connect(this, &ComposerPage::bodyChanged, this, &ComposerPage::canSubmitChanged);
    connect(this, &ComposerPage::readyChanged, this, &ComposerPage::canSubmitChanged);
    // Busy or not, with the form's other state.
    connect(this, &FormModel::changed, this, &ComposerPage::canSubmitChanged);
    connect(&m_media, &ComposerMedia::imagesChanged, this, &ComposerPage::canSubmitChanged);
    connect(&m_media, &ComposerMedia::videoChanged, this, &ComposerPage::canSubmitChanged);
    // The kind of vote, the background and the closing time are left out, as isComplete does not
    // read them.
    for (auto signal : {&PollDraftModel::openChanged, &PollDraftModel::questionChanged, &PollDraftModel::optionsChanged})
        connect(&m_poll, signal, this, &ComposerPage::canSubmitChanged);
    connect(&m_audience, &ComposerAudience::scheduleChanged, this, &ComposerPage::actionLabelChanged);
}

ComposerPage::~ComposerPage() = default;

QVariant ComposerPage::editIdValue() const
{
    return m_editId ? QVariant(*m_editId) : QVariant();
}

void ComposerPage::setEditId(const QVariant &id)
{
    m_editId = numberOf(id);
    emit routeChanged();
    emit readyChanged();
    emit actionLabelChanged();
}

QVariant ComposerPage::communityValue() const
{
    return m_community ? QVariant(*m_community) : QVariant();
}

void ComposerPage::setCommunity(const QVariant &id)
{
    m_community = numberOf(id);
    emit routeChanged();
}

void ComposerPage::setCommunityName(const QString &name)
{
    if (name == m_communityName)
        return;
    m_communityName = name;
    emit routeChanged();
}

void ComposerPage::onStart()
{
    // The edit id and the community are read here once, so they must be set before. Setting them
    // later changes the labels but neither loads a post nor moves the draft to another wall.
    if (m_editId) {
        loadForEditing(*m_editId);
        return;
    }
    // Friend lists go with a post on the user's own wall.
    if (!m_community)
        m_audience.offerFriendLists(&container().read(friendListsProvider));
    // Without a user there is no wall key, so nothing is restored or saved, and publishNew later
    // gets no key to clear.
    const auto &user = container().read(sessionProvider).user();
    if (!user)
        return;
    m_draft.follow(container().read(draftStorageProvider), DraftStorage::wallKey(m_community, user->id),
                   [this](const QString &draft) {
                       // Whatever the user typed meanwhile wins over the stored text.
                       if (!m_body.isEmpty())
                           return;
                       // Set directly and not through setBody, so that a restored text does not
                       // start the timer that would write it back.
                       m_body = draft.left(maxBodyLength());
                       emit bodyChanged();
                   });
}

// ---------------------------------------------------------------- editing

Job<void> ComposerPage::loadForEditing(qint64 id)
{
    if (auto cached = container().read(postCacheProvider).get(id)) {
        takeEdited(*cached);
        co_return;
    }
    try {
        takeEdited(co_await container().read(postActionsProvider).reload(id));
    } catch (...) {
        // A cancelled load ends quietly. Any other failure closes the page, because without the
        // post there is nothing to edit and canSubmit would stay false.
        if (isCancellation(std::current_exception()))
            co_return;
        showError(this, std::current_exception());
        close();
    }
}

void ComposerPage::takeEdited(const Post &post)
{
    // The post is stored before the signals go out, as canSubmit reads it when their listeners
    // ask.
    m_editedPost = post;
    m_media.setEdited(post);
    m_body = post.bodyOrEmpty();
    emit bodyChanged();
    emit readyChanged();
}

// ---------------------------------------------------------------- what the screen shows

QString ComposerPage::title() const
{
    if (editing())
        return QStringLiteral("Изменить запись");
    if (!m_communityName.isEmpty())
        return QStringLiteral("В сообщество");
    return QStringLiteral("Новая запись");
}

QString ComposerPage::actionLabel() const
{
    if (editing())
        return QStringLiteral("Сохранить");
    return m_audience.scheduled() ? QStringLiteral("Отложить") : QStringLiteral("Опубликовать");
}

QString ComposerPage::wallNote() const
{
    if (editing() || !m_community || m_communityName.isEmpty())
        return {};
    return QStringLiteral("Запись появится на стене «") + m_communityName + QStringLiteral("»");
}

bool ComposerPage::canSubmit() const
{
    if (busy())
        return false;
    // An edit needs only its post loaded, so one without changes can be sent too. A new post needs
    // text, media or a complete poll: a body of spaces with a poll of one answer gives false.
    if (editing())
        return m_editedPost.has_value();
    return !m_body.trimmed().isEmpty() || !m_media.isEmpty() || m_poll.isComplete();
}

QString ComposerPage::bannerText() const
{
    if (!m_error)
        return {};
    // The keys stand in order of precedence: a failure that names both "video" and "scheduled_at"
    // shows the video's message.
    for (const QString &key : kBannerKeys) {
        if (const auto message = m_error->errorFor(key))
            return *message;
    }
    return errorText(m_error->message, fallbackText);
}

QString ComposerPage::questionError() const
{
    // The question's own message wins; the one about the answers shows only when the question has
    // none.
    const QString question = fieldMessage(m_error, QStringLiteral("poll.question"));
    return question.isEmpty() ? fieldMessage(m_error, QStringLiteral("poll.options")) : question;
}

void ComposerPage::setBody(const QString &text)
{
    const QString capped = TextLimit::fitted(m_body, text, maxBodyLength());
    if (capped == m_body) {
        // The field may still hold the refused part: tell it the text again.
        if (capped != text)
            emit bodyChanged();
        return;
    }
    m_body = capped;
    emit bodyChanged();
    // The draft gets the fitted text. During an edit no key was set, so this only remembers the
    // text and starts no timer.
    m_draft.textChanged(m_body);
}

// ---------------------------------------------------------------- sheets

namespace {

// The date and time sheet from today to a year on; `take` gets a picked
// time while the page is there.
void pickDateTime(ComposerPage *page, const QString &title, const QDateTime &offer,
                  std::function<void(ComposerPage *, const QDateTime &)> take)
{
    // The limits are whole local days, so an hour already past today can still be picked; for a
    // publishing time setSchedule refuses it.
    const QDate today = currentTime().toLocalTime().date();
    const QVariantMap options{{QStringLiteral("title"), title},
                              {QStringLiteral("initial"), offer},
                              {QStringLiteral("firstDay"), today.toString(Qt::ISODate)},
                              {QStringLiteral("lastDay"), today.addDays(ComposerAudience::scheduleDays).toString(Qt::ISODate)}};
    Dialogs::open(page->view(), QStringLiteral("DateTimeSheet.qml"), options, page,
                  [page, take = std::move(take)](const QVariant &result) {
                      const QDateTime when = DateTimePicker::parseResult(result.toString());
                      if (when.isValid())
                          take(page, when);
                  });
}

} // namespace

void ComposerPage::pickSchedule()
{
    pickDateTime(this, QStringLiteral("Отложить публикацию"), m_audience.scheduleOffer(),
                 [](ComposerPage *page, const QDateTime &when) { page->audience()->setSchedule(when); });
}

void ComposerPage::pickClosesAt()
{
    pickDateTime(this, QStringLiteral("Дата закрытия"), m_poll.closesOffer(),
                 [](ComposerPage *page, const QDateTime &when) { page->poll()->setClosesAt(when); });
}

void ComposerPage::openVisibilityMenu()
{
    Dialogs::showAppMenu(view(), m_audience.visibilityEntries(), this, [this](const QVariant &key) {
        if (key.isValid())
            m_audience.setVisibility(key.toString());
    });
}

void ComposerPage::openFriendLists()
{
    Dialogs::open(view(), QStringLiteral("FriendListSheet.qml"), {{QStringLiteral("rows"), m_audience.friendListRows()}},
                  this, [this](const QVariant &choice) {
                      // A null answer would convert to 0, which chooseFriendList takes for a
                      // list's id, since only negative ids mean all friends.
                      if (choice.isValid() && !choice.isNull())
                          m_audience.chooseFriendList(choice.toLongLong());
                  });
}

// ---------------------------------------------------------------- sending

std::optional<ApiException> ComposerPage::sendingCheck() const
{
    // Both were checked when picked, but the file can grow and the time can pass while the user
    // writes. The keys used here are among kBannerKeys, so bannerText finds these messages.
    if (m_media.videoTooLarge())
        return localFailure(QStringLiteral("video"), ComposerMedia::videoTooLargeText);
    if (m_audience.schedulePassed())
        return localFailure(QStringLiteral("scheduled_at"), ComposerAudience::pastScheduleText);
    return std::nullopt;
}

PostDraft ComposerPage::buildDraft() const
{
    PostDraft draft;
    draft.body = m_body.trimmed();
    draft.visibility = m_audience.visibility();
    draft.images = m_media.imageFiles();
    draft.video = m_media.video();
    draft.poll = m_poll.draft();
    if (m_audience.scheduled())
        draft.scheduledAt = m_audience.scheduledAt().toUTC().toString(Qt::ISODateWithMs);
    draft.communityId = m_community;
    // Not the remembered id itself: audienceList gives none unless the visibility is "friends" and
    // the list is still there.
    draft.friendListId = m_audience.audienceList();
    return draft;
}

void ComposerPage::submit()
{
    // canSubmit is false while the form is busy, so a second press during a send does nothing.
    if (!canSubmit())
        return;
    if (auto failure = sendingCheck()) {
        emit releaseFocus();
        m_error = *failure;
        emit changed();
        return;
    }
    begin();
    // An edit sends the text, the added pictures and the ids marked for removal; the video, poll,
    // audience and time do not go with it. editing() must mean that m_editId is set, as it is read
    // here without a check.
    if (editing())
        runUpdate(*m_editId, m_body, m_media.imageFiles(), m_media.removedIds());
    else
        runCreate(buildDraft());
}

Job<void> ComposerPage::runCreate(PostDraft draft)
{
    try {
        const Post post =
            co_await publishNew(&container().read(postActionsProvider), &container(), std::move(draft), m_draft.key());
        // Reached only on success: autosave ends, so a timer still running cannot write the sent
        // text back as a draft. After a failure it goes on, and the text stays kept.
        m_draft.stop();
        finish();
        showSnack(this, outcomeText(post));
        close();
        co_return;
    } catch (...) {
        fail(std::current_exception());
    }
    // Reached only after a failure; the path of success has already finished and returned.
    finish();
}

Job<void> ComposerPage::runUpdate(qint64 id, QString body, QList<UploadFile> images, QList<qint64> removed)
{
    try {
        co_await saveEdit(&container().read(postActionsProvider), &container().read(postCacheProvider),
                          &container().read(postsRepositoryProvider), id, body, images, removed);
        finish();
        showSnack(this, QStringLiteral("Запись обновлена"));
        close();
        co_return;
    } catch (...) {
        fail(std::current_exception());
    }
    finish();
}

void ComposerPage::notice(const QString &text)
{
    showSnack(this, text, ToastTone::info);
}

void ComposerPage::close()
{
    navigator().back(QStringLiteral("/feed"));
}

} // namespace pelm
