#pragma once

#include "core/models/media.h"
#include "core/models/user.h"
#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

class Session;
class StoriesController;

// One entry of the tray.
struct TrayRing {
    QString label;
    QString avatarUrl;
    // The avatar placeholder's seed.
    qint64 userId = 0;
    // "unseen", "seen", "mine" (the gradient band, as unseen) or "none" (no
    // band).
    QString style;
    // The plus badge that opens the composer.
    bool showAdd = false;
    // The group a tap opens in the viewer, by its place in the list as the
    // service gave it; -1 opens the composer instead.
    int groupIndex = -1;

    QVariantMap toVariant() const;
    bool operator==(const TrayRing &) const = default;
};

// The row of story rings at the top of the feed: the signed-in user's own
// entry first, then one ring per other author in the service's order. It
// follows the story groups and the signed-in user; it keeps nothing itself.
class StoryTrayModel : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // PageState: loading (the first load, placeholders), failed (an empty
    // row) or ready.
    Q_PROPERTY(int state READ state NOTIFY changed)
    // {key, label, avatarUrl, userId, style, showAdd, groupIndex} per entry.
    Q_PROPERTY(QVariantList rings READ ringList NOTIFY changed)
    // "Истории друзей появятся здесь" after the own entry: signed in and
    // nobody else has stories.
    Q_PROPERTY(bool showEmptyText READ showEmptyText NOTIFY changed)
    // The stops of the band around unseen and own stories, once around.
    Q_PROPERTY(QVariantList bandColors READ bandColors CONSTANT)

public:
    static inline const QString emptyText = QStringLiteral("Истории друзей появятся здесь");
    static inline const QString composerPath = QStringLiteral("/stories/new");

    explicit StoryTrayModel(QObject *parent = nullptr);
    ~StoryTrayModel() override;

    int state() const;
    QList<TrayRing> rings() const;
    QVariantList ringList() const;
    bool showEmptyText() const;
    static QVariantList bandColors();

    // The entries for these groups and this signed-in user (none: nobody).
    static QList<TrayRing> ringsFor(const QList<StoryGroup> &groups, const std::optional<User> &user);
    static bool emptyTextFor(const QList<StoryGroup> &groups, const std::optional<User> &user);

    // A tap on the entry at `index` of `rings`: the viewer on its group, or
    // the composer.
    Q_INVOKABLE void openRing(int index);
    // The plus badge.
    Q_INVOKABLE void compose();

signals:
    // The viewer was asked for on the group at `index` of `groups` (for
    // tests; the viewer opens by itself).
    void viewerOpened(int index);

protected:
    void onStart() override;

private:
    QList<StoryGroup> groups() const;

    Guarded<StoriesController> m_stories;
    Session &m_session;
};

} // namespace pelm
