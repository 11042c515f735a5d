#pragma once

#include "core/models/json_utils.h"
#include "core/models/user.h"
#include "core/network/upload_file.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

namespace pelm {

// One person who has seen a story, as the viewers sheet of an own story
// lists them.
struct StoryViewer {
    Q_GADGET
    Q_PROPERTY(pelm::User user MEMBER user CONSTANT)
    Q_PROPERTY(bool hasViewedAt READ hasViewedAt CONSTANT)
    Q_PROPERTY(QDateTime viewedAt READ viewedAtOrNull CONSTANT)
public:
    // A viewer whose account the service no longer describes reads as id 0
    // and the name "?".
    User user = placeholderUser();
    std::optional<QDateTime> viewedAt;

    // Lenient: a "user" that is not an object gives the placeholder, a
    // "viewed_at" that is no readable time gives none. Only a user object
    // whose own strict keys are wrong fails (FormatError).
    static StoryViewer fromJson(const Json &json);
    static User placeholderUser();

    bool hasViewedAt() const { return viewedAt.has_value(); }
    QDateTime viewedAtOrNull() const { return viewedAt.value_or(QDateTime()); }

    bool operator==(const StoryViewer &) const = default;
};

// What the composer publishes: a text on a background, or a picture or a
// video with an optional caption. The files stay on disk until the request
// streams them.
struct StoryDraft {
    std::optional<UploadFile> image;
    std::optional<UploadFile> video;
    std::optional<QString> text;
    // A preset key of StoryBackground.
    std::optional<QString> background;

    bool operator==(const StoryDraft &) const = default;
};

} // namespace pelm

Q_DECLARE_METATYPE(pelm::StoryViewer)
