#include "features/feed/presentation/composer_page.h"

#include "core/providers/root_providers.h"
#include "core/utils/clock.h"
#include "core/utils/text_format.h"
#include "core/widgets/date_time_picker.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "core/providers/session.h"
#include "features/feed/application/feed_scope.h"
#include "shared/application/post_actions.h"
#include "shared/application/post_cache.h"
#include "shared/application/post_list_controller.h"
#include "shared/data/posts_repository.h"
#include "shared/presentation/widgets/poll_background.h"
#include "features/friends/application/friend_lists_controller.h"

#include <QFileInfo>
#include <QQuickItem>
#include <QVariantMap>

namespace pelm {

namespace {

const QString kEveryone = QStringLiteral("everyone");
const QString kFriends = QStringLiteral("friends");
const QString kOnlyMe = QStringLiteral("only_me");

// Where the service names the form's failures: the first of these shows in
// the banner, else the failure's own message.
const QStringList kBannerKeys{QStringLiteral("body"),         QStringLiteral("images"),
                              QStringLiteral("images.0"),     QStringLiteral("video"),
                              QStringLiteral("poll.options"), QStringLiteral("scheduled_at")};

struct Audience {
    QString value;
    QString label;
    QString icon;
};

const QList<Audience> &audiences()
{
    static const QList<Audience> all{{kEveryone, QStringLiteral("Все"), QStringLiteral("globe")},
                                     {kFriends, QStringLiteral("Только друзья"), QStringLiteral("friends")},
                                     {kOnlyMe, QStringLiteral("Только я"), QStringLiteral("lock")}};
    return all;
}

// An unknown value reads as the first, "everyone".
const Audience &audienceOf(const QString &value)
{
    for (const Audience &audience : audiences()) {
        if (audience.value == value)
            return audience;
    }
    return audiences().first();
}

std::optional<qint64> numberOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

QString isoUtc(const QDateTime &when)
{
    return when.toUTC().toString(Qt::ISODateWithMs);
}

// A check of ours that failed, shown like the service's word on `key`.
ApiException localFailure(const QString &key, const QString &text)
{
    return ApiException(text, std::nullopt, std::nullopt, std::nullopt, QMap<QString, QStringList>{{key, {text}}});
}

void prependIfOpen(ProviderContainer &container, const PostSource &source, const Post &post)
{
    if (container.exists(postListProvider, source))
        container.acquire(postListProvider, source)->prepend(post);
}

// These run for the account's post actions, not for the screen: what the
// service accepted reaches the drafts, the cache and the open lists even when
// the composer closed while the request ran.

Job<Post> publishNew(PostActions *actions, ProviderContainer *container, PostDraft draft,
                     std::optional<QString> draftKey)
{
    const std::optional<qint64> community = draft.communityId;
    const Post post = co_await container->read(postsRepositoryProvider).create(std::move(draft));
    if (draftKey)
        co_await container->read(draftStorageProvider).clear(*draftKey);
    actions->put(post);
    if (post.isScheduled) {
        prependIfOpen(*container, PostSource::scheduled(), post);
    } else if (!post.isSuggested) {
        prependIfOpen(*container, PostSource::feed(container->read(feedScopeProvider).scope()), post);
        const auto &user = container->read(sessionProvider).user();
        if (community && post.owner && post.owner->slug)
            prependIfOpen(*container, PostSource::community(*post.owner->slug), post);
        else if (user && user->username)
            prependIfOpen(*container, PostSource::user(*user->username), post);
    }
    co_return post;
}

Job<Post> saveEdit(PostActions *actions, PostsRepository *repository, qint64 id, QString body,
                   QList<UploadFile> images, QList<qint64> removed)
{
    const Post post = co_await repository->update(id, body, images, removed);
    actions->put(post);
    co_return post;
}

QString outcomeText(const Post &post)
{
    if (post.isScheduled)
        return QStringLiteral("Запись отложена");
    if (post.isSuggested)
        return QStringLiteral("Запись отправлена на рассмотрение в сообщество");
    return QStringLiteral("Запись опубликована");
}

} // namespace

ComposerPage::ComposerPage(QObject *parent) : FormModel(kBannerKeys, fallbackText, parent)
{
    m_draftTimer.setSingleShot(true);
    m_draftTimer.setInterval(draftDelay);
    connect(&m_draftTimer, &QTimer::timeout, this, &ComposerPage::saveDraft);
}

ComposerPage::~ComposerPage() = default;

QVariant ComposerPage::editIdValue() const
{
    return m_editId ? QVariant(*m_editId) : QVariant();
}

void ComposerPage::setEditId(const QVariant &id)
{
    m_editId = numberOf(id);
    emit changed();
}

QVariant ComposerPage::communityValue() const
{
    return m_community ? QVariant(*m_community) : QVariant();
}

void ComposerPage::setCommunity(const QVariant &id)
{
    m_community = numberOf(id);
    emit changed();
}

void ComposerPage::setCommunityName(const QString &name)
{
    setText(m_communityName, name);
}

void ComposerPage::onStart()
{
    if (m_editId) {
        loadForEditing(*m_editId);
        return;
    }
    if (!m_community) {
        m_friendLists = &container().read(friendListsProvider);
        connect(m_friendLists, &FriendListsController::changed, this, &ComposerPage::changed);
    }
    const auto &user = container().read(sessionProvider).user();
    if (!user)
        return;
    m_draftKey = DraftStorage::wallKey(m_community, user->id);
    m_followDrafts = true;
    restoreDraft(*m_draftKey);
}

// ---------------------------------------------------------------- drafts

Job<void> ComposerPage::restoreDraft(QString key)
{
    const std::optional<QString> draft = co_await container().read(draftStorageProvider).read(key);
    // Whatever the user typed meanwhile wins over the stored text.
    if (!draft || draft->isEmpty() || !m_body.isEmpty())
        co_return;
    m_body = draft->left(maxBodyLength());
    emit bodyChanged();
    emit changed();
}

void ComposerPage::saveDraft()
{
    if (m_draftKey && m_followDrafts)
        container().read(draftStorageProvider).write(*m_draftKey, m_body);
}

void ComposerPage::stopDrafts()
{
    m_followDrafts = false;
    m_draftTimer.stop();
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
        if (isCancellation(std::current_exception()))
            co_return;
        showError(this, std::current_exception());
        close();
    }
}

void ComposerPage::takeEdited(const Post &post)
{
    m_editedPost = post;
    m_body = post.bodyOrEmpty();
    emit bodyChanged();
    emit changed();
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
    return scheduled() ? QStringLiteral("Отложить") : QStringLiteral("Опубликовать");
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
    if (editing())
        return m_editedPost.has_value();
    if (!m_body.trimmed().isEmpty() || !m_images.isEmpty() || m_video)
        return true;
    return m_pollOpen && !m_question.trimmed().isEmpty() && filledOptions().size() >= minOptions;
}

QString ComposerPage::bannerText() const
{
    if (!m_error)
        return {};
    for (const QString &key : kBannerKeys) {
        if (const auto message = m_error->errorFor(key))
            return *message;
    }
    return errorText(m_error->message, fallbackText);
}

QString ComposerPage::questionError() const
{
    const QString question = fieldMessage(m_error, QStringLiteral("poll.question"));
    return question.isEmpty() ? fieldMessage(m_error, QStringLiteral("poll.options")) : question;
}

void ComposerPage::setBody(const QString &text)
{
    const QString capped = text.left(maxBodyLength());
    if (capped == m_body) {
        // The field may still hold the cut-off part: tell it the text again.
        if (capped.size() != text.size())
            emit bodyChanged();
        return;
    }
    m_body = capped;
    emit bodyChanged();
    emit changed();
    if (m_draftKey && m_followDrafts)
        m_draftTimer.start();
}

// ---------------------------------------------------------------- images and video

QVariantList ComposerPage::images() const
{
    QVariantList out;
    for (const UploadFile &image : m_images) {
        out.append(QVariantMap{{QStringLiteral("url"), QUrl::fromLocalFile(image.path).toString()},
                               {QStringLiteral("name"), image.filename}});
    }
    return out;
}

QVariantList ComposerPage::existingImages() const
{
    QVariantList out;
    if (!m_editedPost)
        return out;
    for (const Attachment &image : m_editedPost->images()) {
        out.append(QVariantMap{{QStringLiteral("id"), image.id},
                               {QStringLiteral("url"), image.urlOrEmpty()},
                               {QStringLiteral("removed"), m_removedIds.contains(image.id)}});
    }
    return out;
}

bool ComposerPage::beginPickImages()
{
    if (freeImageSlots() > 0)
        return true;
    notice(tooManyImagesText);
    return false;
}

void ComposerPage::addImages(const QList<QUrl> &files)
{
    if (files.isEmpty())
        return;
    if (freeImageSlots() <= 0) {
        notice(tooManyImagesText);
        return;
    }
    QList<UploadFile> picked;
    try {
        for (const QUrl &file : files.mid(0, freeImageSlots()))
            picked.append(UploadFile::fromPath(file.isLocalFile() ? file.toLocalFile() : QString()));
    } catch (...) {
        notice(imagePickFailedText);
        return;
    }
    m_images.append(picked);
    emit changed();
}

void ComposerPage::removeImage(int index)
{
    if (index < 0 || index >= m_images.size())
        return;
    m_images.removeAt(index);
    emit changed();
}

void ComposerPage::toggleExisting(qint64 id)
{
    if (!m_removedIds.removeOne(id))
        m_removedIds.append(id);
    emit changed();
}

void ComposerPage::setVideoFile(const QUrl &file)
{
    if (file.isEmpty())
        return;
    const QString path = file.isLocalFile() ? file.toLocalFile() : QString();
    // Only the size the file system reports: a file over the limit is never
    // opened.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        notice(videoPickFailedText);
        return;
    }
    if (info.size() > maxVideoBytes) {
        notice(videoTooLargeText);
        return;
    }
    try {
        m_video = UploadFile::fromPath(path);
    } catch (...) {
        notice(videoPickFailedText);
        return;
    }
    emit changed();
}

void ComposerPage::removeVideo()
{
    m_video.reset();
    emit changed();
}

// ---------------------------------------------------------------- poll

void ComposerPage::togglePoll()
{
    m_pollOpen = !m_pollOpen;
    emit changed();
}

void ComposerPage::setQuestion(const QString &text)
{
    setText(m_question, text.left(maxQuestionLength()));
}

void ComposerPage::setOption(int index, const QString &text)
{
    if (index < 0 || index >= m_options.size())
        return;
    setText(m_options[index], text.left(maxOptionLength()));
}

void ComposerPage::addOption()
{
    if (!canAddOption())
        return;
    m_options.append(QString());
    emit changed();
}

void ComposerPage::removeOption(int index)
{
    if (!canRemoveOption() || index < 0 || index >= m_options.size())
        return;
    m_options.removeAt(index);
    emit changed();
}

QStringList ComposerPage::filledOptions() const
{
    QStringList out;
    for (const QString &option : m_options) {
        if (!option.trimmed().isEmpty())
            out << option.trimmed();
    }
    return out;
}

void ComposerPage::setBackground(const QString &key)
{
    if (!key.isEmpty() && !PollBackground::byKey(key))
        return;
    setText(m_background, key);
}

QVariantList ComposerPage::backgrounds()
{
    return PollBackground::forViews();
}

QString ComposerPage::closesLabel() const
{
    return hasClosesAt() ? QStringLiteral("До ") + dayMonthTime(m_closesAt) : QStringLiteral("Дата закрытия");
}

QDateTime ComposerPage::closesOffer() const
{
    return hasClosesAt() ? m_closesAt : currentTime().toLocalTime().addSecs(24 * 60 * 60);
}

void ComposerPage::setClosesAt(const QDateTime &when)
{
    if (!when.isValid())
        return;
    m_closesAt = when;
    emit changed();
}

void ComposerPage::clearClosesAt()
{
    m_closesAt = QDateTime();
    emit changed();
}

// ---------------------------------------------------------------- audience and time

void ComposerPage::setVisibility(const QString &value)
{
    if (audienceOf(value).value != value)
        return;
    setText(m_visibility, value);
}

QString ComposerPage::visibilityLabel() const
{
    return audienceOf(m_visibility).label;
}

QString ComposerPage::visibilityIcon() const
{
    return audienceOf(m_visibility).icon;
}

QVariantList ComposerPage::visibilityEntries() const
{
    QVariantList entries;
    for (const Audience &audience : audiences()) {
        entries.append(QVariantMap{{QStringLiteral("label"), audience.label},
                                   {QStringLiteral("icon"), audience.icon},
                                   {QStringLiteral("key"), audience.value},
                                   {QStringLiteral("checked"), audience.value == m_visibility}});
    }
    return entries;
}

bool ComposerPage::showFriendListChip() const
{
    return !editing() && !m_community && m_visibility == kFriends && m_friendLists && m_friendLists->loaded()
           && !m_friendLists->lists().isEmpty();
}

std::optional<qint64> ComposerPage::audienceList() const
{
    if (m_visibility != kFriends || !m_friendListId || !m_friendLists || !m_friendLists->find(*m_friendListId))
        return std::nullopt;
    return m_friendListId;
}

QString ComposerPage::friendListLabel() const
{
    const auto id = audienceList();
    if (!id)
        return QStringLiteral("Все друзья");
    return QStringLiteral("Список: ") + m_friendLists->find(*id)->name;
}

QVariantList ComposerPage::friendListRows() const
{
    const auto chosen = audienceList();
    QVariantList rows{QVariantMap{{QStringLiteral("id"), qint64(-1)},
                                  {QStringLiteral("label"), QStringLiteral("Все друзья")},
                                  {QStringLiteral("detail"), QString()},
                                  {QStringLiteral("checked"), !chosen}}};
    if (!m_friendLists)
        return rows;
    for (const FriendList &list : m_friendLists->lists()) {
        rows.append(QVariantMap{{QStringLiteral("id"), list.id},
                                {QStringLiteral("label"), list.name},
                                {QStringLiteral("detail"), QString::number(list.membersCount) + QStringLiteral(" чел.")},
                                {QStringLiteral("checked"), chosen == list.id}});
    }
    return rows;
}

void ComposerPage::chooseFriendList(qint64 id)
{
    if (!showFriendListChip())
        return;
    m_friendListId = id < 0 ? std::nullopt : std::optional<qint64>(id);
    emit changed();
}

QString ComposerPage::scheduleLabel() const
{
    return scheduled() ? QStringLiteral("Выйдет ") + dayMonthTime(m_scheduledAt) : QString();
}

QDateTime ComposerPage::scheduleOffer() const
{
    if (scheduled())
        return m_scheduledAt;
    const QDateTime later = currentTime().toLocalTime().addSecs(60 * 60);
    return QDateTime(later.date(), QTime(later.time().hour(), 0));
}

bool ComposerPage::setSchedule(const QDateTime &when)
{
    if (!when.isValid())
        return false;
    if (when < currentTime()) {
        notice(pastScheduleText);
        return false;
    }
    m_scheduledAt = when;
    emit changed();
    return true;
}

void ComposerPage::clearSchedule()
{
    m_scheduledAt = QDateTime();
    emit changed();
}

// ---------------------------------------------------------------- sheets

namespace {

// The date and time sheet from today to a year on; `take` gets a picked
// time while the page is there.
void pickDateTime(ComposerPage *page, const QString &title, const QDateTime &offer,
                  std::function<void(ComposerPage *, const QDateTime &)> take)
{
    const QDate today = currentTime().toLocalTime().date();
    const QVariantMap options{{QStringLiteral("title"), title},
                              {QStringLiteral("initial"), offer},
                              {QStringLiteral("firstDay"), today.toString(Qt::ISODate)},
                              {QStringLiteral("lastDay"), today.addDays(ComposerPage::scheduleDays).toString(Qt::ISODate)}};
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
    pickDateTime(this, QStringLiteral("Отложить публикацию"), scheduleOffer(),
                 [](ComposerPage *page, const QDateTime &when) { page->setSchedule(when); });
}

void ComposerPage::pickClosesAt()
{
    pickDateTime(this, QStringLiteral("Дата закрытия"), closesOffer(),
                 [](ComposerPage *page, const QDateTime &when) { page->setClosesAt(when); });
}

void ComposerPage::openVisibilityMenu()
{
    Dialogs::showAppMenu(view(), visibilityEntries(), this, [this](const QVariant &key) {
        if (key.isValid())
            setVisibility(key.toString());
    });
}

void ComposerPage::openFriendLists()
{
    Dialogs::open(view(), QStringLiteral("FriendListSheet.qml"), {{QStringLiteral("rows"), friendListRows()}}, this,
                  [this](const QVariant &choice) {
                      if (choice.isValid() && !choice.isNull())
                          chooseFriendList(choice.toLongLong());
                  });
}

// ---------------------------------------------------------------- sending

std::optional<ApiException> ComposerPage::sendingCheck() const
{
    if (m_video && QFileInfo(m_video->path).size() > maxVideoBytes)
        return localFailure(QStringLiteral("video"), videoTooLargeText);
    if (scheduled() && m_scheduledAt < currentTime())
        return localFailure(QStringLiteral("scheduled_at"), pastScheduleText);
    return std::nullopt;
}

PostDraft ComposerPage::buildDraft() const
{
    PostDraft draft;
    draft.body = m_body.trimmed();
    draft.visibility = m_visibility;
    draft.images = m_images;
    draft.video = m_video;
    if (m_pollOpen) {
        PollDraft poll;
        poll.question = m_question.trimmed();
        poll.options = filledOptions();
        poll.multiple = m_multiple;
        poll.anonymous = m_anonymous;
        if (!m_background.isEmpty())
            poll.background = m_background;
        if (hasClosesAt())
            poll.closesAt = isoUtc(m_closesAt);
        draft.poll = poll;
    }
    if (scheduled())
        draft.scheduledAt = isoUtc(m_scheduledAt);
    draft.communityId = m_community;
    draft.friendListId = audienceList();
    return draft;
}

void ComposerPage::submit()
{
    if (!canSubmit())
        return;
    if (auto failure = sendingCheck()) {
        emit releaseFocus();
        m_error = *failure;
        emit changed();
        return;
    }
    begin();
    if (editing())
        runUpdate(*m_editId, m_body, m_images, m_removedIds);
    else
        runCreate(buildDraft());
}

Job<void> ComposerPage::runCreate(PostDraft draft)
{
    try {
        const Post post =
            co_await publishNew(&container().read(postActionsProvider), &container(), std::move(draft), m_draftKey);
        stopDrafts();
        finish();
        showSnack(this, outcomeText(post));
        close();
        co_return;
    } catch (...) {
        fail(std::current_exception());
    }
    finish();
}

Job<void> ComposerPage::runUpdate(qint64 id, QString body, QList<UploadFile> images, QList<qint64> removed)
{
    try {
        co_await saveEdit(&container().read(postActionsProvider), &container().read(postsRepositoryProvider), id, body,
                          images, removed);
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
