/*
 * Builds the photo, album, story and reel records from the service's JSON and makes their changed
 * copies. Each fromJson reads its keys through the `field` helpers and hands nested objects to the
 * fromJson of their own type, so a story group reads its stories, and each story its overlays and
 * poll. Most keys have a fallback or an optional field to land in, so a missing one leaves a
 * usable record. StoryBackground turns the background text of a story into colours and ends at a
 * preset when nothing else fits. Only story overlays are also written back as JSON.
 */
#include "core/models/media.h"

#include <QRegularExpression>

#include <cmath>

namespace pelm {

namespace {

// An overlay coordinate: a number, or a text that spells one. Anything else,
// and a value that is not finite (a text "NaN" or "Infinity"), counts as
// missing, so that an element is never placed at an undrawable position.
double overlayReal(const Json &object, std::string_view key, double fallback)
{
    const Json &value = field::at(object, key);
    double result = fallback;
    if (value.is_number()) {
        result = value.get<double>();
    } else if (value.is_string()) {
        bool ok = false;
        const double parsed = toQString(value).trimmed().toDouble(&ok);
        if (!ok)
            return fallback;
        result = parsed;
    }
    return std::isfinite(result) ? result : fallback;
}

QColor opaque(QRgb rgb)
{
    // A QRgb is 0xAARRGGBB, so a plain 0xFB923C has alpha 0 and fromRgba(), which keeps alpha,
    // would make it fully transparent. Setting the top byte gives 0xFFFB923C.
    return QColor::fromRgba(rgb | 0xFF000000u);
}

Json textList(const QStringList &texts)
{
    // Started as an array, because a default Json is null: an empty list is then written as [] and
    // not as null.
    Json out = Json::array();
    for (const QString &text : texts)
        out.push_back(text.toStdString());
    return out;
}

} // namespace

// Photos and albums ---------------------------------------------------------

Photo Photo::fromJson(const Json &json)
{
    using namespace field;
    Photo p;
    // Reads given a fallback fill plain fields; those without one fill optional fields, so that a
    // missing number stays apart from a real 0.
    p.id = lenientInt(json, "id", 0);
    p.url = media(json, "url");
    p.width = lenientInt(json, "width");
    p.height = lenientInt(json, "height");
    p.description = text(json, "description");
    p.userId = lenientInt(json, "user_id");
    p.communityId = lenientInt(json, "community_id");
    p.albumId = lenientInt(json, "album_id");
    p.user = nested(json, "user", &User::fromJson);
    p.owner = nested(json, "owner", &PostOwner::fromJson);
    // A non-object "album" reads as no album; its own keys are as strict as any text.
    const Json &album = at(json, "album");
    // The title and type come from the nested "album" object, the id from the flat "album_id" key:
    // a photo can have the id without the title.
    p.albumTitle = text(album, "title");
    p.albumType = text(album, "type");
    // Fills the part inherited from Engagement; Reel reads its own through the same call.
    engagement(json, p);
    p.isAvatar = flag(json, "is_avatar");
    p.prevId = lenientInt(json, "prev_id");
    p.nextId = lenientInt(json, "next_id");
    // Asked of the keys, not of the two ids just read: an id that is none can mean the end of the
    // album or an answer that says nothing of neighbours.
    p.hasNeighbourKeys = has(json, "prev_id") || has(json, "next_id");
    p.createdAt = date(json, "created_at");
    p.can = nestedOr(json, "can", &PhotoCan::fromJson);
    return p;
}

Photo Photo::copyWith(const Changes &changes) const
{
    Photo p = *this;
    // Clearing wins when a new description is given as well. With neither, the old text stays.
    if (changes.clearDescription)
        p.description.reset();
    else if (changes.description)
        p.description = changes.description;
    if (changes.isAvatar)
        p.isAvatar = *changes.isAvatar;
    return p;
}

AlbumCan AlbumCan::fromJson(const Json &json)
{
    // Each pair ties a key of the service to the member it sets; a new right needs its pair here
    // besides its member and property.
    return field::flags<AlbumCan>(
        json, {{"update", &AlbumCan::update}, {"rename", &AlbumCan::rename}, {"delete", &AlbumCan::delete_}});
}

Album Album::fromJson(const Json &json)
{
    using namespace field;
    Album a;
    a.id = lenientInt(json, "id", 0);
    a.title = text(json, "title", QString());
    a.type = text(json, "type");
    a.isSystem = flag(json, "is_system");
    a.position = lenientInt(json, "position", 0);
    a.photosCount = lenientInt(json, "photos_count", 0);
    a.coverPhotoId = lenientInt(json, "cover_photo_id");
    a.coverUrl = media(json, "cover_url");
    a.userId = lenientInt(json, "user_id");
    a.user = nested(json, "user", &User::fromJson);
    a.createdAt = date(json, "created_at");
    a.can = nestedOr(json, "can", &AlbumCan::fromJson);
    return a;
}

Album Album::copyWith(qint64 newPhotosCount, std::optional<QString> newCoverUrl) const
{
    Album a = *this;
    // The count is replaced on every call, so a caller that only changes the cover must pass the
    // present count again.
    a.photosCount = newPhotosCount;
    if (newCoverUrl)
        a.coverUrl = std::move(newCoverUrl);
    return a;
}

// Story backgrounds ---------------------------------------------------------

const QList<StoryBackground> &StoryBackground::presets()
{
    // Built once, on the first call, and shared by all later ones. The order matters: colorsOf()
    // falls back on the first entry, so moving "sunset" changes how unknown backgrounds look.
    static const QList<StoryBackground> list{
        {QStringLiteral("sunset"), QStringLiteral("Закат"), {opaque(0xFB923C), opaque(0xEC4899), opaque(0xF43F5E)}},
        {QStringLiteral("ocean"), QStringLiteral("Море"), {opaque(0x38BDF8), opaque(0x3B82F6), opaque(0x4F46E5)}},
        {QStringLiteral("forest"), QStringLiteral("Лес"), {opaque(0x34D399), opaque(0x14B8A6), opaque(0x0891B2)}},
        {QStringLiteral("night"), QStringLiteral("Ночь"), {opaque(0x334155), opaque(0x1F2937), opaque(0x000000)}},
        {QStringLiteral("berry"), QStringLiteral("Ягода"), {opaque(0xD946EF), opaque(0x9333EA), opaque(0x4F46E5)}},
    };
    return list;
}

std::optional<StoryBackground> StoryBackground::byKey(const std::optional<QString> &key)
{
    if (!key)
        return std::nullopt;
    // The comparison is exact: "Sunset" or " sunset" finds nothing.
    for (const StoryBackground &preset : presets()) {
        if (preset.key == *key)
            return preset;
    }
    return std::nullopt;
}

std::optional<QColor> StoryBackground::hex(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // Here "$" is enough, as trimmed() has already taken off a final newline.
    static const QRegularExpression pattern(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    const QString trimmed = text->trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return std::nullopt;
    // The pattern leaves six hexadecimal digits after "#", which fit a uint, so the conversion
    // needs no check: "#FB923C" gives 0x00FB923C, and opaque() adds the alpha.
    return opaque(QRgb(trimmed.mid(1).toUInt(nullptr, 16)));
}

QList<QColor> StoryBackground::colorsOf(const std::optional<QString> &background)
{
    // The forms are tried from a preset key over a plain colour to a gradient. Every way out gives
    // at least two stops (three for a preset), so callers can build a gradient without testing for
    // an empty list.
    if (auto preset = byKey(background))
        return preset->colors;
    // The same colour twice: a plain fill drawn by the same gradient code.
    if (auto colour = hex(background))
        return {*colour, *colour};
    if (background) {
        // Anchored at the very end: "$" alone would also match before a final newline.
        static const QRegularExpression gradient(
            QRegularExpression::anchoredPattern(QStringLiteral("grad:(#[0-9a-fA-F]{6}):(#[0-9a-fA-F]{6})")));
        // Matched on the text as it came: blanks around "grad:..." make it fall through to the
        // preset, while hex() trims them off a plain colour.
        const auto match = gradient.match(*background);
        // Both captures have the form hex() asks for, so both results hold a value.
        // "grad:#000000:#ffffff" gives black, then white; "grad:#000:#fff" does not match.
        if (match.hasMatch())
            return {*hex(match.captured(1)), *hex(match.captured(2))};
    }
    return presets().first().colors;
}

// Stories -------------------------------------------------------------------

StoryOverlay StoryOverlay::fromJson(const Json &json)
{
    using namespace field;
    StoryOverlay o;
    // Written as field::text because the member `text` hides the helper's name inside this struct,
    // even with the using directive; Story does the same. The fallbacks here repeat the member
    // initialisers in the header, so change both together.
    o.kind = field::text(json, "kind", QStringLiteral("text"));
    // 50 is the middle of the story, so an element without a usable position lands in the centre.
    o.x = overlayReal(json, "x", 50);
    o.y = overlayReal(json, "y", 50);
    o.rotate = lenientInt(json, "rotate", 0);
    o.text = field::text(json, "text", QString());
    o.color = field::text(json, "color", QStringLiteral("#ffffff"));
    o.size = lenientInt(json, "size", 28);
    o.font = field::text(json, "font", QStringLiteral("classic"));
    o.highlight = flag(json, "highlight");
    o.emoji = field::text(json, "emoji", QString());
    o.question = field::text(json, "question", QString());
    o.options = texts(json, "options");
    o.url = field::text(json, "url", QString());
    o.label = field::text(json, "label", QString());
    o.username = field::text(json, "username", QString());
    return o;
}

Json StoryOverlay::toJson() const
{
    Json json = Json::object();
    json["kind"] = kind.toStdString();
    json["x"] = x;
    json["y"] = y;
    json["rotate"] = rotate;
    // Only the keys of the overlay's own kind follow the four common ones. Fields filled for
    // another kind are left out, and an unknown kind sends just kind, x, y and rotate.
    if (kind == QLatin1String("text")) {
        json["text"] = text.toStdString();
        json["color"] = color.toStdString();
        json["size"] = size;
        json["font"] = font.toStdString();
        json["highlight"] = highlight;
    } else if (kind == QLatin1String("sticker")) {
        json["emoji"] = emoji.toStdString();
        json["size"] = size;
    } else if (kind == QLatin1String("poll")) {
        json["question"] = question.toStdString();
        json["options"] = textList(options);
    } else if (kind == QLatin1String("link")) {
        json["url"] = url.toStdString();
        json["label"] = label.toStdString();
    } else if (kind == QLatin1String("mention")) {
        json["username"] = username.toStdString();
    }
    return json;
}

QColor StoryOverlay::textColor() const
{
    // `color` stays the text it came as and is parsed on each call; a text that is not "#rrggbb"
    // draws white, like the default.
    return StoryBackground::hex(color).value_or(QColor(Qt::white));
}

StoryPoll StoryPoll::fromJson(const Json &json)
{
    StoryPoll p;
    p.question = field::text(json, "question", QString());
    p.options = field::texts(json, "options");
    p.total = field::lenientInt(json, "total", 0);
    p.counts = field::ints(json, "counts");
    // Read without a fallback: 0 is the index of the first option and would pass for a vote.
    p.myVote = field::lenientInt(json, "my_vote");
    return p;
}

StoryCan StoryCan::fromJson(const Json &json)
{
    return field::flags<StoryCan>(json, {{"delete", &StoryCan::delete_}, {"reply", &StoryCan::reply}});
}

Story Story::fromJson(const Json &json)
{
    using namespace field;
    Story s;
    s.id = lenientInt(json, "id", 0);
    s.type = field::text(json, "type", QStringLiteral("image"));
    s.url = media(json, "url");
    s.text = field::text(json, "text");
    s.background = field::text(json, "background");
    s.backgroundStyle = field::text(json, "background_style");
    s.overlays = list(json, "overlays", &StoryOverlay::fromJson);
    s.duration = lenientInt(json, "duration");
    s.user = nested(json, "user", &User::fromJson);
    s.isViewed = flag(json, "is_viewed");
    s.viewsCount = lenientInt(json, "views_count");
    // The poll with its counts and the user's vote. An overlay of kind "poll" is read apart from
    // it and holds only the question and options.
    s.poll = nested(json, "poll", &StoryPoll::fromJson);
    s.createdAt = date(json, "created_at");
    s.expiresAt = date(json, "expires_at");
    s.can = nestedOr(json, "can", &StoryCan::fromJson);
    return s;
}

Story Story::copyWith(bool newIsViewed) const
{
    Story s = *this;
    // Only this story's flag changes; the hasUnseen of its group is kept apart and goes through
    // StoryGroup::copyWith.
    s.isViewed = newIsViewed;
    return s;
}

// None, 0 and -5 all give 6; 1 and 15 stay as they are.
qint64 Story::displayDuration() const
{
    // A zero or negative duration would skip the story at once or stall the
    // viewer's timer: such a story shows for the usual time.
    if (!duration || *duration < 1)
        return 6;
    return *duration;
}

StoryGroup StoryGroup::fromJson(const Json &json)
{
    StoryGroup g;
    // A group always has a user to show: without one in the answer the deleted account stands in.
    g.user = field::nested(json, "user", &User::fromJson).value_or(User::deletedAccount());
    // Taken as the service gives it, not worked out from the stories below.
    g.hasUnseen = field::flag(json, "has_unseen");
    g.latestAt = field::date(json, "latest_at");
    g.stories = field::list(json, "stories", &Story::fromJson);
    return g;
}

StoryGroup StoryGroup::copyWith(const QList<Story> &newStories, std::optional<bool> newHasUnseen) const
{
    StoryGroup g = *this;
    g.stories = newStories;
    // latestAt and the user stay as they were, and so does hasUnseen when none is given.
    if (newHasUnseen)
        g.hasUnseen = *newHasUnseen;
    return g;
}

qint64 StoryGroup::firstUnseenIndex() const
{
    // Viewed flags of true, false, true give 1. An empty group gives 0 too, so check that there
    // are stories before using the index.
    for (qsizetype i = 0; i < stories.size(); ++i) {
        if (!stories[i].isViewed)
            return i;
    }
    return 0;
}

// Reels ---------------------------------------------------------------------

ReelCan ReelCan::fromJson(const Json &json)
{
    return field::flags<ReelCan>(json, {{"delete", &ReelCan::delete_}});
}

Reel Reel::fromJson(const Json &json)
{
    using namespace field;
    Reel r;
    r.id = lenientInt(json, "id", 0);
    r.videoUrl = media(json, "video_url");
    r.posterUrl = media(json, "poster_url");
    r.caption = text(json, "caption");
    r.duration = lenientInt(json, "duration");
    r.status = text(json, "status");
    r.user = nested(json, "user", &User::fromJson);
    engagement(json, r);
    // A missing count reads as 0 here, while Story keeps it as none.
    r.viewsCount = lenientInt(json, "views_count", 0);
    r.url = text(json, "url");
    r.createdAt = date(json, "created_at");
    r.can = nestedOr(json, "can", &ReelCan::fromJson);
    return r;
}

} // namespace pelm
