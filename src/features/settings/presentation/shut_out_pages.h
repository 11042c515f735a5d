#pragma once

#include "core/models/account.h"
#include "core/models/paged_list_model.h"
#include "core/presentation/screen_model.h"
#include "core/utils/job.h"
#include "posts/application/post_list_controller.h"
#include "features/friends/application/blocked_controller.h"
#include "features/settings/application/account_settings_controller.h"
#include "features/settings/presentation/settings_page.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <variant>

namespace pelm {

// The people the viewer has blocked, and unblocking them.
class BlockedPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int state READ state NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    // {id, name, avatarUrl, username, subtitle} per user, in the service's order.
    Q_PROPERTY(QVariantList users READ users NOTIFY changed)
public:
    explicit BlockedPage(QObject *parent = nullptr);

    PageState state() const;
    QString errorMessage() const;
    QVariantList users() const;

    Q_INVOKABLE void retry();
    Q_INVOKABLE void open(const QString &username);
    Q_INVOKABLE void unblock(qint64 id);

protected:
    void onStart() override;

private:
    Job<void> runUnblock(User user);

    Handle<BlockedController> m_blocked;
};

// Bringing every hidden post back, asked first; both hidden pages offer it.
class HiddenPostsActions : public pelm::ScreenModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(HiddenPostsActionsBase)
    QML_UNCREATABLE("A hidden-content page declares its own model.")
public:
    static inline const QString unhiddenAllText = QStringLiteral("Все записи снова в ленте");

    using ScreenModel::ScreenModel;

    Q_INVOKABLE void unhideAll();

protected:
    // Says how a return to the feed ended, while the page is there to say it.
    Job<void> announce(Job<void> work, QString done);

private:
    void runUnhideAll();
};

// The muted people and communities and the count of posts hidden one by
// one, and bringing them back into the feed.
class HiddenPage : public pelm::HiddenPostsActions {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int state READ state NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    // {id, name, avatarUrl, username, subtitle} per muted person.
    Q_PROPERTY(QVariantList users READ users NOTIFY changed)
    // {id, name, avatarUrl, slug, subtitle} per muted community.
    Q_PROPERTY(QVariantList communities READ communities NOTIFY changed)
    Q_PROPERTY(int hiddenPostsCount READ hiddenPostsCount NOTIFY changed)
    // Nothing muted and no post hidden.
    Q_PROPERTY(bool nothingHidden READ nothingHidden NOTIFY changed)
public:
    explicit HiddenPage(QObject *parent = nullptr);

    PageState state() const { return m_settings.state(); }
    QString errorMessage() const { return m_settings.errorMessage(); }
    QVariantList users() const;
    QVariantList communities() const;
    int hiddenPostsCount() const;
    bool nothingHidden() const;

    Q_INVOKABLE void retry() { m_settings.reload(); }
    Q_INVOKABLE void openUser(const QString &username);
    Q_INVOKABLE void openCommunity(qint64 id);
    Q_INVOKABLE void openHiddenPosts();
    Q_INVOKABLE void unmuteUser(const QString &username);
    Q_INVOKABLE void unmuteCommunity(qint64 id);

protected:
    void onStart() override;

private:
    Job<void> unmute(Job<void> request, QString name);

    FollowedController<AccountSettingsController> m_settings;
};

// The posts hidden one by one, as a post list; each can go back into the
// feed, or all at once.
class HiddenPostsPage : public pelm::HiddenPostsActions {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pelm::PagedListModel *list READ list NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    static inline const QString returnedText = QStringLiteral("Запись снова в ленте");

    explicit HiddenPostsPage(QObject *parent = nullptr);

    PagedListModel *list() const { return m_posts ? m_posts->model() : nullptr; }
    int count() const { return list() ? list()->count() : 0; }

    // Pull-to-refresh.
    Q_INVOKABLE void reload();
    // "Вернуть в ленту" on one post.
    Q_INVOKABLE void unhide(qint64 id);

signals:
    void countChanged();

protected:
    void onStart() override;

private:
    void runUnhide(qint64 id);

    Handle<PostListController> m_posts;
};

} // namespace pelm
