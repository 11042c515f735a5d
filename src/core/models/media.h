/*
 * Holds the photos, albums, stories and reels of the service as plain values that C++ code copies
 * and compares and QML reads through gadget properties. What an answer may leave out is a
 * std::optional; as QML cannot read one, the properties go through getters that give an empty
 * text, 0 or an empty record, with a `has...` property where the difference matters. The
 * properties are CONSTANT: a change makes a new record through copyWith or withReactions, and the
 * holder puts it in the place of the old one. Lists of records reach QML as QVariantList, which is
 * why the types are declared as metatypes at the end.
 */
#pragma once

#include "core/models/json_utils.h"
#include "core/models/post.h"
#include "core/models/reaction.h"
#include "core/models/record_fields.h"
#include "core/models/user.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace pelm {

using PhotoCan = EditDeleteCan;

// One photo with its place in an album and, from Engagement, its reactions and counts. The ids of
// user, community and album are read apart from the nested records, so an id can be there while
// its record is not.
struct Photo : Engagement {
    // Q_GADGET leaves the access private, even in a struct, so `public:` must follow the
    // properties before the fields.
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString url READ urlOrEmpty CONSTANT)
    Q_PROPERTY(qint64 width READ widthOrZero CONSTANT)
    Q_PROPERTY(qint64 height READ heightOrZero CONSTANT)
    Q_PROPERTY(QString description READ descriptionOrEmpty CONSTANT)
    Q_PROPERTY(bool hasDescription READ hasDescription CONSTANT)
    Q_PROPERTY(qint64 userId READ userIdOrZero CONSTANT)
    Q_PROPERTY(qint64 albumId READ albumIdOrZero CONSTANT)
    Q_PROPERTY(bool hasUser READ hasUser CONSTANT)
    Q_PROPERTY(pelm::User user READ userOrEmpty CONSTANT)
    Q_PROPERTY(bool hasOwner READ hasOwner CONSTANT)
    Q_PROPERTY(pelm::PostOwner owner READ ownerOrEmpty CONSTANT)
    Q_PROPERTY(QString albumTitle READ albumTitleOrEmpty CONSTANT)
    Q_PROPERTY(bool isAvatar MEMBER isAvatar CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAtOrNull CONSTANT)
    Q_PROPERTY(pelm::EditDeleteCan can MEMBER can CONSTANT)
public:
    // 0 when the answer gave none.
    qint64 id = 0;
    std::optional<QString> url;
    // None while the size is unknown. QML then reads 0, so test both sides before dividing for an
    // aspect ratio.
    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<QString> description;
    std::optional<qint64> userId;
    // No property: only C++ reads it, as with albumType and the neighbour fields below.
    std::optional<qint64> communityId;
    std::optional<qint64> albumId;
    std::optional<User> user;
    // The user or community on whose page the photo lies.
    std::optional<PostOwner> owner;
    std::optional<QString> albumTitle;
    std::optional<QString> albumType;
    bool isAvatar = false;
    // The neighbours in the album, for stepping in the viewer.
    std::optional<qint64> prevId;
    // None means the end of the album only where hasNeighbourKeys is set.
    std::optional<qint64> nextId;
    // The answer carried "prev_id" or "next_id" at all: only such answers
    // know the neighbours, so only then may the viewer offer paging.
    bool hasNeighbourKeys = false;
    std::optional<QDateTime> createdAt;
    PhotoCan can;

    static Photo fromJson(const Json &json);

    // The photo's own fields; its engagement changes through withEngagement.
    struct Changes {
        // A flag of its own, because a `description` of none already means "leave it as it is".
        bool clearDescription = false;
        std::optional<QString> description;
        // None leaves the flag; false takes it away.
        std::optional<bool> isAvatar;
    };
    Photo copyWith(const Changes &changes) const;

    // A description of blanks alone counts as none here, though descriptionOrEmpty() still gives
    // the blanks.
    bool hasDescription() const { return description && !description->trimmed().isEmpty(); }
    // The photo as the snapshot predicts it: reaction, counts, summary, total.
    Photo withReactions(const ReactionSnapshot &snapshot) const { return reactedAs(*this, snapshot); }

    // These getters serve the properties. They hide whether a value was missing, so C++ code that
    // must know reads the field itself.
    QString urlOrEmpty() const { return url.value_or(QString()); }
    qint64 widthOrZero() const { return width.value_or(0); }
    qint64 heightOrZero() const { return height.value_or(0); }
    QString descriptionOrEmpty() const { return description.value_or(QString()); }
    qint64 userIdOrZero() const { return userId.value_or(0); }
    qint64 albumIdOrZero() const { return albumId.value_or(0); }
    bool hasUser() const { return user.has_value(); }
    // Gives a default User when there is none, which looks like any other record: ask hasUser
    // first. The owner works the same way.
    User userOrEmpty() const { return user.value_or(User()); }
    bool hasOwner() const { return owner.has_value(); }
    PostOwner ownerOrEmpty() const { return owner.value_or(PostOwner()); }
    QString albumTitleOrEmpty() const { return albumTitle.value_or(QString()); }
    QDateTime createdAtOrNull() const { return createdAt.value_or(QDateTime()); }

    // Compares every field and the Engagement base, also what QML cannot see: two photos that
    // differ only in nextId are unequal. None and an empty text differ too, although the getters
    // show them alike. A new member must itself be comparable, or this operator is deleted.
    bool operator==(const Photo &) const = default;
};

// What the user may do with an album. Each right starts as refused, so one the service does not
// name is not offered.
struct AlbumCan {
    Q_GADGET
    Q_PROPERTY(bool update MEMBER update CONSTANT)
    Q_PROPERTY(bool rename MEMBER rename CONSTANT)
    Q_PROPERTY(bool delete MEMBER delete_ CONSTANT)
public:
    bool update = false;
    bool rename = false;
    // QML reads it as `can.delete`: the property drops the underscore.
    bool delete_ = false; // "delete" is a keyword

    static AlbumCan fromJson(const Json &json);

    bool operator==(const AlbumCan &) const = default;
};

// An album as a list shows it: title, count and cover, without the photos themselves.
struct Album {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString type READ typeOrEmpty CONSTANT)
    Q_PROPERTY(bool isSystem MEMBER isSystem CONSTANT)
    Q_PROPERTY(qint64 position MEMBER position CONSTANT)
    Q_PROPERTY(qint64 photosCount MEMBER photosCount CONSTANT)
    Q_PROPERTY(QString coverUrl READ coverUrlOrEmpty CONSTANT)
    Q_PROPERTY(qint64 userId READ userIdOrZero CONSTANT)
    Q_PROPERTY(pelm::AlbumCan can MEMBER can CONSTANT)
public:
    qint64 id = 0;
    QString title;
    std::optional<QString> type;
    // A system album of the service.
    bool isSystem = false;
    qint64 position = 0;
    // A stored number, not the length of a list: whoever adds or removes a photo works out the new
    // count and passes it to copyWith.
    qint64 photosCount = 0;
    // Not a property, like the user and createdAt below: QML gets the cover by coverUrl alone.
    std::optional<qint64> coverPhotoId;
    std::optional<QString> coverUrl;
    std::optional<qint64> userId;
    std::optional<User> user;
    std::optional<QDateTime> createdAt;
    AlbumCan can;

    static Album fromJson(const Json &json);

    // The cover changes only when one is given.
    Album copyWith(qint64 newPhotosCount, std::optional<QString> newCoverUrl = std::nullopt) const;

    QString typeOrEmpty() const { return type.value_or(QString()); }
    QString coverUrlOrEmpty() const { return coverUrl.value_or(QString()); }
    qint64 userIdOrZero() const { return userId.value_or(0); }

    bool operator==(const Album &) const = default;
};

// A preset background of a text story.
struct StoryBackground {
    // The text a story's `background` holds to name this preset; byKey() compares it exactly.
    QString key;
    // Russian name.
    QString label;
    // Gradient stops from first to last.
    QList<QColor> colors;

    // The first entry is also what colorsOf() falls back on.
    static const QList<StoryBackground> &presets();
    // None both for no key and for a key no preset has.
    static std::optional<StoryBackground> byKey(const std::optional<QString> &key);
    // A preset key, "#rrggbb" (as a plain fill of two stops) or
    // "grad:#rrggbb:#rrggbb"; anything else gives the sunset preset.
    static QList<QColor> colorsOf(const std::optional<QString> &background);
    // An opaque colour from "#" and six hexadecimal digits, blanks around allowed.
    static std::optional<QColor> hex(const std::optional<QString> &text);

    bool operator==(const StoryBackground &) const = default;
};

// One element drawn over a story.
struct StoryOverlay {
    Q_GADGET
    Q_PROPERTY(QString kind MEMBER kind CONSTANT)
    Q_PROPERTY(double x MEMBER x CONSTANT)
    Q_PROPERTY(double y MEMBER y CONSTANT)
    Q_PROPERTY(qint64 rotate MEMBER rotate CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(QString color MEMBER color CONSTANT)
    Q_PROPERTY(qint64 size MEMBER size CONSTANT)
    Q_PROPERTY(QString font MEMBER font CONSTANT)
    Q_PROPERTY(bool highlight MEMBER highlight CONSTANT)
    Q_PROPERTY(QString emoji MEMBER emoji CONSTANT)
    Q_PROPERTY(QString question MEMBER question CONSTANT)
    Q_PROPERTY(QStringList options MEMBER options CONSTANT)
    Q_PROPERTY(QString url MEMBER url CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString username MEMBER username CONSTANT)
    Q_PROPERTY(QColor textColor READ textColor CONSTANT)
    Q_PROPERTY(bool isMention READ isMention CONSTANT)
    Q_PROPERTY(bool isLink READ isLink CONSTANT)
    Q_PROPERTY(bool isSticker READ isSticker CONSTANT)
public:
    // "text", "sticker", "poll", "link" or "mention".
    QString kind = QStringLiteral("text");
    // The centre, in percent of the story's width and height.
    double x = 50;
    double y = 50;
    // Clockwise, in degrees.
    qint64 rotate = 0;
    // One flat record serves every kind, and the fields a kind does not use keep their defaults.
    // The text, colour, font and highlight belong to "text".
    QString text;
    // Kept as text, so that toJson() sends it back unchanged; textColor() is the parsed form for
    // drawing.
    QString color = QStringLiteral("#ffffff");
    // Font size of a text, size of a sticker.
    qint64 size = 28;
    QString font = QStringLiteral("classic");
    // Drawn on a dark rounded plate.
    bool highlight = false;
    // For "sticker", together with `size`.
    QString emoji;
    // The question and options are for "poll"; the votes are in StoryPoll, not here.
    QString question;
    QStringList options;
    // The address and its label are for "link".
    QString url;
    QString label;
    // For "mention".
    QString username;

    static StoryOverlay fromJson(const Json &json);
    // The keys the story composer sends for this kind.
    Json toJson() const;

    QColor textColor() const;
    // The tests compare the whole kind, so an unknown kind answers false to all three, as "text"
    // and "poll" do.
    bool isMention() const { return kind == QLatin1String("mention"); }
    bool isLink() const { return kind == QLatin1String("link"); }
    bool isSticker() const { return kind == QLatin1String("sticker"); }

    bool operator==(const StoryOverlay &) const = default;
};

// The standing of a story's poll: what was asked, how the votes fell and which one is the user's.
struct StoryPoll {
    Q_GADGET
    Q_PROPERTY(QString question MEMBER question CONSTANT)
    Q_PROPERTY(QStringList options MEMBER options CONSTANT)
    Q_PROPERTY(qint64 total MEMBER total CONSTANT)
    Q_PROPERTY(QList<qint64> counts MEMBER counts CONSTANT)
    Q_PROPERTY(qint64 myVote READ myVoteOrMinusOne CONSTANT)
public:
    QString question;
    QStringList options;
    // The service's own number, not summed from `counts`; a local vote has to move both.
    qint64 total = 0;
    // One per option, in the order of `options`.
    QList<qint64> counts;
    // The index of the chosen option; none before voting.
    std::optional<qint64> myVote;

    static StoryPoll fromJson(const Json &json);

    // QML gets -1 before voting, as 0 is already the first option; a vote for the second option
    // gives 1.
    qint64 myVoteOrMinusOne() const { return myVote.value_or(-1); }

    bool operator==(const StoryPoll &) const = default;
};

// What the user may do with a story; both rights start as refused.
struct StoryCan {
    Q_GADGET
    Q_PROPERTY(bool delete MEMBER delete_ CONSTANT)
    Q_PROPERTY(bool reply MEMBER reply CONSTANT)
public:
    bool delete_ = false; // "delete" is a keyword
    bool reply = false;

    static StoryCan fromJson(const Json &json);

    bool operator==(const StoryCan &) const = default;
};

// One story: a picture, a video or a text on a coloured background, with overlays on top. It holds
// values as the service gave them; displayDuration() and backgroundColors() work out what the
// viewer uses.
struct Story {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString type MEMBER type CONSTANT)
    Q_PROPERTY(QString url READ urlOrEmpty CONSTANT)
    Q_PROPERTY(QString text READ textOrEmpty CONSTANT)
    Q_PROPERTY(QString background READ backgroundOrEmpty CONSTANT)
    Q_PROPERTY(QVariantList overlays READ overlayList CONSTANT)
    Q_PROPERTY(bool hasUser READ hasUser CONSTANT)
    Q_PROPERTY(pelm::User user READ userOrEmpty CONSTANT)
    Q_PROPERTY(bool isViewed MEMBER isViewed CONSTANT)
    Q_PROPERTY(qint64 viewsCount READ viewsCountOrZero CONSTANT)
    Q_PROPERTY(bool hasPoll READ hasPoll CONSTANT)
    Q_PROPERTY(pelm::StoryPoll poll READ pollOrEmpty CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAtOrNull CONSTANT)
    Q_PROPERTY(pelm::StoryCan can MEMBER can CONSTANT)
    Q_PROPERTY(bool isVideo READ isVideo CONSTANT)
    Q_PROPERTY(qint64 displayDuration READ displayDuration CONSTANT)
    Q_PROPERTY(QVariantList backgroundColors READ backgroundColorList CONSTANT)
public:
    qint64 id = 0;
    // "image" or "video".
    QString type = QStringLiteral("image");
    // The picture or video; none for a text story.
    std::optional<QString> url;
    std::optional<QString> text;
    // A preset key, "#rrggbb" or "grad:#rrggbb:#rrggbb".
    std::optional<QString> background;
    // Not a property, like `duration` and `expiresAt`: QML gets the time to show from
    // displayDuration instead.
    std::optional<QString> backgroundStyle;
    QList<StoryOverlay> overlays;
    // Seconds.
    std::optional<qint64> duration;
    std::optional<User> user;
    // StoryGroup::firstUnseenIndex() goes by this flag, so a viewed story must be put back into
    // its group's list to count.
    bool isViewed = false;
    // None when the answer carries no count; the property shows 0 for that as well as for a story
    // nobody viewed.
    std::optional<qint64> viewsCount;
    std::optional<StoryPoll> poll;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> expiresAt;
    StoryCan can;

    static Story fromJson(const Json &json);

    // Called without an argument it gives the story as viewed.
    Story copyWith(bool newIsViewed = true) const;

    bool isVideo() const { return type == QLatin1String("video"); }
    // Seconds the viewer shows the story.
    qint64 displayDuration() const;
    // Never empty: a story without a background gets the sunset preset, so this does not tell
    // whether one was set.
    QList<QColor> backgroundColors() const { return StoryBackground::colorsOf(background); }

    QString urlOrEmpty() const { return url.value_or(QString()); }
    QString textOrEmpty() const { return text.value_or(QString()); }
    QString backgroundOrEmpty() const { return background.value_or(QString()); }
    // Builds a new list on each read, so a binding that needs it often should hold the result.
    QVariantList overlayList() const { return toVariantList(overlays); }
    bool hasUser() const { return user.has_value(); }
    User userOrEmpty() const { return user.value_or(User()); }
    qint64 viewsCountOrZero() const { return viewsCount.value_or(0); }
    bool hasPoll() const { return poll.has_value(); }
    StoryPoll pollOrEmpty() const { return poll.value_or(StoryPoll()); }
    QDateTime createdAtOrNull() const { return createdAt.value_or(QDateTime()); }
    QVariantList backgroundColorList() const { return toVariantList(backgroundColors()); }

    bool operator==(const Story &) const = default;
};

// The stories of one user, as the story tray shows them.
struct StoryGroup {
    Q_GADGET
    Q_PROPERTY(pelm::User user MEMBER user CONSTANT)
    Q_PROPERTY(bool hasUnseen MEMBER hasUnseen CONSTANT)
    Q_PROPERTY(QVariantList stories READ storyList CONSTANT)
    Q_PROPERTY(qint64 firstUnseenIndex READ firstUnseenIndex CONSTANT)
public:
    User user = User::deletedAccount();
    // Held beside the stories and not derived from them: when the last unseen story is viewed, the
    // caller has to pass false to copyWith.
    bool hasUnseen = false;
    std::optional<QDateTime> latestAt;
    QList<Story> stories;

    static StoryGroup fromJson(const Json &json);

    // Without the second argument hasUnseen stays as it was, even if all the new stories are
    // viewed.
    StoryGroup copyWith(const QList<Story> &newStories, std::optional<bool> newHasUnseen = std::nullopt) const;
    // Where the viewer starts: the first story not viewed, else 0.
    qint64 firstUnseenIndex() const;

    QVariantList storyList() const { return toVariantList(stories); }

    bool operator==(const StoryGroup &) const = default;
};

// What the user may do with a reel; deleting starts as refused.
struct ReelCan {
    Q_GADGET
    Q_PROPERTY(bool delete MEMBER delete_ CONSTANT)
public:
    bool delete_ = false; // "delete" is a keyword

    static ReelCan fromJson(const Json &json);

    bool operator==(const ReelCan &) const = default;
};

// A short video.
struct Reel : Engagement {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString videoUrl READ videoUrlOrEmpty CONSTANT)
    Q_PROPERTY(QString posterUrl READ posterUrlOrEmpty CONSTANT)
    Q_PROPERTY(QString caption READ captionOrEmpty CONSTANT)
    Q_PROPERTY(qint64 duration READ durationOrZero CONSTANT)
    Q_PROPERTY(bool isProcessing READ isProcessing CONSTANT)
    Q_PROPERTY(bool hasUser READ hasUser CONSTANT)
    Q_PROPERTY(pelm::User user READ userOrEmpty CONSTANT)
    Q_PROPERTY(qint64 viewsCount MEMBER viewsCount CONSTANT)
    Q_PROPERTY(QString url READ urlOrEmpty CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAtOrNull CONSTANT)
    Q_PROPERTY(pelm::ReelCan can MEMBER can CONSTANT)
public:
    qint64 id = 0;
    // The video and the poster are read apart, so either can be missing without the other.
    std::optional<QString> videoUrl;
    std::optional<QString> posterUrl;
    std::optional<QString> caption;
    // Seconds.
    std::optional<qint64> duration;
    // "processing" while the service prepares the video.
    std::optional<QString> status;
    std::optional<User> user;
    // Plain, unlike a story's: a count the answer lacks is 0 from the start.
    qint64 viewsCount = 0;
    // The public address, kept as the service sent it.
    std::optional<QString> url;
    std::optional<QDateTime> createdAt;
    ReelCan can;

    static Reel fromJson(const Json &json);


    // A reel without a status compares unequal and so counts as ready.
    bool isProcessing() const { return status == QStringLiteral("processing"); }
    // Works like Photo::withReactions: this reel stays as it is and the copy carries the
    // snapshot's reactions.
    Reel withReactions(const ReactionSnapshot &snapshot) const { return reactedAs(*this, snapshot); }

    QString videoUrlOrEmpty() const { return videoUrl.value_or(QString()); }
    QString posterUrlOrEmpty() const { return posterUrl.value_or(QString()); }
    QString captionOrEmpty() const { return caption.value_or(QString()); }
    // An unknown duration gives 0; nothing stands in for it as displayDuration() does for a story.
    qint64 durationOrZero() const { return duration.value_or(0); }
    bool hasUser() const { return user.has_value(); }
    User userOrEmpty() const { return user.value_or(User()); }
    QString urlOrEmpty() const { return url.value_or(QString()); }
    QDateTime createdAtOrNull() const { return createdAt.value_or(QDateTime()); }

    bool operator==(const Reel &) const = default;
};

} // namespace pelm

// Lets QVariant carry these types. The macro needs the complete type and must stand outside the
// namespace, hence the full names here at the end. A new gadget that goes into a QVariantList
// belongs here too; StoryBackground does not, as QML gets only its colours.
Q_DECLARE_METATYPE(pelm::Photo)
Q_DECLARE_METATYPE(pelm::AlbumCan)
Q_DECLARE_METATYPE(pelm::Album)
Q_DECLARE_METATYPE(pelm::StoryOverlay)
Q_DECLARE_METATYPE(pelm::StoryPoll)
Q_DECLARE_METATYPE(pelm::StoryCan)
Q_DECLARE_METATYPE(pelm::Story)
Q_DECLARE_METATYPE(pelm::StoryGroup)
Q_DECLARE_METATYPE(pelm::ReelCan)
Q_DECLARE_METATYPE(pelm::Reel)
