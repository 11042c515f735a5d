#pragma once

#include "core/models/post.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

class PostActions;
class PostCache;

// A post shared into a conversation, as every card of its id sees it: taken
// from the post cache when it is there, else fetched once. The cache is
// read once: a later change of the cached post reaches the cards only when
// this is made again.
class SharedPost : public QObject {
    Q_OBJECT
public:
    enum class State {
        loading,
        // Any failure but the two below; not retried while this lives.
        failed,
        // Deleted, or hidden from the user (404, 403).
        gone,
        ready,
    };

    SharedPost(PostCache &cache, PostActions &actions, qint64 id, QObject *parent = nullptr);

    qint64 id() const { return m_id; }
    State state() const { return m_state; }
    // Set once ready.
    const std::optional<Post> &post() const { return m_post; }

signals:
    void changed();

private:
    Job<void> load(PostActions &actions);

    qint64 m_id;
    State m_state = State::loading;
    std::optional<Post> m_post;
};

// One member per post id while a card shows it.
extern const Family<SharedPost, qint64> sharedPostProvider;

// The card of a shared post inside a message bubble: the post's author and
// the start of its text or its first picture, or a one-line note while it
// loads, when it failed or when it is gone. A tap anywhere opens the post's
// page, whatever the card shows.
class SharedPostCardModel : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double postId READ postId WRITE setPostId NOTIFY postIdChanged)
    // With a post: its author row and body, image or note below.
    Q_PROPERTY(bool hasPost READ hasPost NOTIFY changed)
    // The one-line note: the state without a post ("Запись…", "Запись",
    // "Запись недоступна"), or with one that has neither text nor picture
    // ("Опрос", "Запись"); empty otherwise.
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(double authorId READ authorId NOTIFY changed)
    Q_PROPERTY(QString authorAvatar READ authorAvatar NOTIFY changed)
    // The community's name for a post on a community's wall.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString body READ body NOTIFY changed)
    Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY changed)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)

public:
    static inline const QString loadingText = QStringLiteral("Запись…");
    static inline const QString failedText = QStringLiteral("Запись");
    static inline const QString goneText = QStringLiteral("Запись недоступна");
    static inline const QString pollText = QStringLiteral("Опрос");
    static inline const QString postText = QStringLiteral("Запись");

    explicit SharedPostCardModel(QObject *parent = nullptr);
    ~SharedPostCardModel() override;

    double postId() const { return double(m_postId); }
    void setPostId(double id);

    bool hasPost() const;
    QString note() const;
    double authorId() const;
    QString authorAvatar() const;
    QString title() const;
    QString body() const;
    QString imageUrl() const;
    QString accessibleName() const;

    // The post's page.
    Q_INVOKABLE void open() const;

signals:
    void postIdChanged();
    void changed();

protected:
    void onStart() override;

private:
    void follow();
    const Post *post() const;

    qint64 m_postId = 0;
    bool m_started = false;
    Handle<SharedPost> m_shared;
};

} // namespace pelm
