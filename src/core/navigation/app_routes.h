#pragma once

#include <QString>

#include <optional>

namespace pelm {

// The people segments of a user's page, by the key their paths use.
enum class PeopleTab { friends, subscribers, subscriptions };

QString peopleTabKey(PeopleTab tab);
std::optional<PeopleTab> peopleTabByKey(const QString &key);

// Builders of in-app locations. Every text argument (a name, a slug, a
// token) is escaped into one segment here: callers pass raw values, and the
// router gives them back as they were.
struct AppRoutes {
    static QString userPath(const QString &username);
    static QString userPeoplePath(const QString &username, PeopleTab tab);
    static QString userArticlesPath(const QString &username);
    static QString userReelsPath(const QString &username);
    static QString userPhotosPath(const QString &username);
    static QString userAlbumsPath(const QString &username);
    static QString postPath(qint64 id);
    static QString editPath(qint64 id);
    static QString tagPath(const QString &name);
    static QString articlePath(const QString &slug);
    static QString articleEditPath(const QString &slug);
    static QString reelPath(qint64 id);
    static QString albumPath(qint64 id);
    static QString photoPath(qint64 id);
    static QString friendListMembersPath(qint64 id);
    static QString messagesWith(const QString &username);
    static QString conversationPath(qint64 id);
    static QString communityPath(const QString &slug);
    static QString communityTabPath(const QString &slug, int tab);
    static QString communityEditPath(const QString &slug);
    static QString communityInvitePath(const QString &slug);
    static QString communitySuggestedPath(const QString &slug);
    static QString eventNewPath(const QString &slug);
    static QString eventPath(const QString &slug, qint64 id);
    static QString eventEditPath(const QString &slug, qint64 id);
    static QString discussionNewPath(const QString &slug);
    static QString discussionPath(const QString &slug, qint64 id);
    static QString discussionEditPath(const QString &slug, qint64 id);
    static QString joinPath(const QString &token);
    static QString resetPasswordPath(const QString &token, const std::optional<QString> &email = std::nullopt);

    static bool isResetPassword(const QString &location);
};

} // namespace pelm
