#pragma once

#include "core/models/post.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace pelm {

class PostActions;
class PostEntry;

// Where post cards stand: a list, a post screen. A card's action that takes
// its post out of the place ends here, also when the card itself went while
// the service answered (a list lets the cards of rows scrolled far away go,
// a post screen makes its card anew for another width): the place drops the
// post, and the outcome's toast shows while the place is there.
class PostPlace : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;

signals:
    // The post of `postId` left the place (published, deleted, hidden, its
    // source muted): the post the action started for, which a recycled card
    // may no longer show.
    void removed(double postId);
    // A delete of `postId` asked for on one of the place's cards is under
    // way, or failed. The post leaves the cache before the outcome is shown:
    // a place that shows only this post keeps its card until then.
    void deleting(double postId, bool underway);
};

// What one post card shows and does, over the cached post of its id. The
// card follows only its own post: a change of another post never reaches
// it. A card handed another id (a recycled list row) lets go of the old
// post and follows the new one.
//
// Actions go through PostActions, which keeps the cache (and so every card
// of the post) in step. Their outcomes belong to the card's place when it
// has one, and show while that is there; a card standing nowhere shows them
// while it is still on screen.
class PostCardModel : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double postId READ postId WRITE setPostId NOTIFY postIdChanged)
    // The card stands in the news feed: the menu offers hiding and muting.
    Q_PROPERTY(bool inFeed MEMBER m_inFeed NOTIFY changed)
    // Where the card stands; none for a card on its own.
    Q_PROPERTY(pelm::PostPlace *place READ place WRITE setPlace NOTIFY changed)

    // False while the cache holds no post of the id: the card draws nothing.
    Q_PROPERTY(bool present READ present NOTIFY changed)
    // A pelm::Post.
    Q_PROPERTY(QVariant post READ postValue NOTIFY changed)
    // {icon, text} of each label above the header, in order.
    Q_PROPERTY(QVariantList labels READ labels NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY changed)
    Q_PROPERTY(double avatarSeed READ avatarSeed NOTIFY changed)
    Q_PROPERTY(QString timeLine READ timeLine NOTIFY changed)
    // A tap on the picture or the name leads somewhere.
    Q_PROPERTY(bool ownerLinked READ ownerLinked NOTIFY changed)
    // The attachments the grid draws (all but links).
    Q_PROPERTY(QVariantList media READ media NOTIFY changed)
    // The top reactions drawn instead of the heart; empty draws the heart.
    Q_PROPERTY(QString likeEmojis READ likeEmojis NOTIFY changed)
    Q_PROPERTY(bool hasRepost READ hasRepost NOTIFY changed)
    // The reposted post, an invalid variant once it was deleted.
    Q_PROPERTY(QVariant original READ original NOTIFY changed)
    Q_PROPERTY(QVariantList originalMedia READ originalMedia NOTIFY changed)
    Q_PROPERTY(QString originalTime READ originalTime NOTIFY changed)

public:
    static inline const QString publishedText = QStringLiteral("Запись опубликована");
    static inline const QString deletedText = QStringLiteral("Запись удалена");
    static inline const QString hiddenText = QStringLiteral("Запись скрыта. Вернуть — в настройках, «Скрытые»");
    static inline const QString reportedText = QStringLiteral("Жалоба отправлена");
    static inline const QString copiedText = QStringLiteral("Ссылка скопирована");
    static inline const QString repostedText = QStringLiteral("Поделились на вашей странице");
    static inline const QString deleteQuestion = QStringLiteral("Удалить запись?");

    explicit PostCardModel(QObject *parent = nullptr);
    ~PostCardModel() override;

    double postId() const { return double(m_postId); }
    void setPostId(double id);
    PostPlace *place() const { return m_place; }
    void setPlace(PostPlace *place);

    bool present() const;
    Post post() const;
    QVariant postValue() const { return QVariant::fromValue(post()); }
    QVariantList labels() const;
    QString title() const;
    QString avatarUrl() const;
    double avatarSeed() const;
    QString timeLine() const;
    bool ownerLinked() const;
    QVariantList media() const;
    QString likeEmojis() const;
    bool hasRepost() const;
    QVariant original() const;
    QVariantList originalMedia() const;
    QString originalTime() const;

    // The menu's entries, as showAppMenu takes them, for the viewer of this
    // id (none when nobody is signed in).
    static QVariantList menuEntries(const Post &post, std::optional<qint64> viewerId, bool inFeed);
    // What a label row of the post reads: {icon, text} per label.
    static QVariantList labelsOf(const Post &post);
    // The name the menu's mute entries and toasts give the post's source.
    static QString sourceName(const Post &post);

    Q_INVOKABLE void openOwner();
    Q_INVOKABLE void openPost();
    Q_INVOKABLE void openOriginal();
    // The action row; `tile` is the control that asked.
    Q_INVOKABLE void toggleLike(QQuickItem *tile);
    Q_INVOKABLE void pickReaction(QQuickItem *tile);
    Q_INVOKABLE void openReactors(QQuickItem *tile);
    Q_INVOKABLE void share(QQuickItem *tile);
    Q_INVOKABLE void toggleBookmark(QQuickItem *tile);
    Q_INVOKABLE void openMenu(QQuickItem *tile);
    // Carries out one entry of the menu (its key).
    void menuChosen(const QString &key, QPointer<QObject> tile);

signals:
    void postIdChanged();
    // As the place's removed(), for a card that stands nowhere.
    void removed(double postId);

protected:
    void onStart() override;

private:
    void follow();
    std::optional<qint64> viewerId() const;
    // What an action that takes the post of `postId` out does once it went
    // through.
    std::function<void()> removes(qint64 postId);
    // Runs what the user asked of `control` for the card's place (or the
    // card), which the outcome belongs to.
    void run(Job<void> action, QPointer<QObject> control, QString doneText = {}, std::function<void()> then = {});
    // Who an action's outcome belongs to: the place, else the card.
    const QObject *owner() const { return m_place ? static_cast<const QObject *>(m_place.data()) : this; }

    qint64 m_postId = 0;
    bool m_inFeed = false;
    bool m_started = false;
    QPointer<PostPlace> m_place;
    Guarded<PostActions> m_actions;
    Handle<PostEntry> m_entry;
};

} // namespace pelm
