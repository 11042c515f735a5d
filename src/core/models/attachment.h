/*
 * Holds one attachment as a plain value that fromJson builds and that meta-object readers such as
 * QML see through constant properties. Parts that may be missing are optionals, and each has a
 * getter that flattens it to an empty string or 0 for its property. Flattening loses the
 * difference between missing and zero, so code that cares must look at the optional itself or, for
 * durations, at hasDuration. The kind tests combine type with the two media flags.
 */
#pragma once

#include "core/models/json_utils.h"

#include <QObject>
#include <QString>
#include <optional>

namespace pelm {

// One image, video, audio file, document or link preview of a post or a
// message. Videos and audio are files marked by their flags.
struct Attachment {
    // A gadget has properties but no change signals here, so an update reaches a reader only as a
    // new value. The macro leaves the access level private, hence the public label after the
    // properties.
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString type MEMBER type CONSTANT)
    Q_PROPERTY(QString url READ urlOrEmpty CONSTANT)
    Q_PROPERTY(QString title READ titleOrEmpty CONSTANT)
    Q_PROPERTY(QString name READ nameOrEmpty CONSTANT)
    Q_PROPERTY(QString mime READ mimeOrEmpty CONSTANT)
    Q_PROPERTY(qint64 size READ sizeOrZero CONSTANT)
    Q_PROPERTY(qint64 width READ widthOrZero CONSTANT)
    Q_PROPERTY(qint64 height READ heightOrZero CONSTANT)
    Q_PROPERTY(qint64 duration READ durationOrZero CONSTANT)
    // A duration of 0 is one too ("0:00"); none is no duration.
    Q_PROPERTY(bool hasDuration READ hasDuration CONSTANT)
    Q_PROPERTY(bool isVideo MEMBER isVideo CONSTANT)
    Q_PROPERTY(bool isAudio MEMBER isAudio CONSTANT)
    Q_PROPERTY(qint64 photoId READ photoIdOrZero CONSTANT)
    Q_PROPERTY(QString description READ descriptionOrEmpty CONSTANT)
    Q_PROPERTY(QString image READ imageOrEmpty CONSTANT)
    Q_PROPERTY(QString host READ hostOrEmpty CONSTANT)
    Q_PROPERTY(QString embedUrl READ embedUrlOrEmpty CONSTANT)
    Q_PROPERTY(bool isImage READ isImage CONSTANT)
    Q_PROPERTY(bool isLink READ isLink CONSTANT)
    Q_PROPERTY(bool isDocument READ isDocument CONSTANT)
    Q_PROPERTY(double displayRatio READ displayRatio CONSTANT)
    Q_PROPERTY(bool isPortrait READ isPortrait CONSTANT)
    Q_PROPERTY(QString sizeLabel READ sizeLabelOrEmpty CONSTANT)
public:
    qint64 id = 0;
    // With both media flags false, a default-built attachment counts as a document.
    QString type = QStringLiteral("file");
    std::optional<QString> url;
    std::optional<QString> title;
    std::optional<QString> name;
    std::optional<QString> mime;
    std::optional<qint64> size;
    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<qint64> duration;
    bool isVideo = false;
    bool isAudio = false;
    std::optional<qint64> photoId;
    std::optional<QString> description;
    std::optional<QString> image;
    std::optional<QString> host;
    std::optional<QString> embedUrl;

    static Attachment fromJson(const Json &json);

    bool isImage() const { return type == QLatin1String("image"); }
    bool isLink() const { return type == QLatin1String("link"); }
    // The flags decide within "file": a "file" with isVideo set gives false here, and an "image"
    // gives false whatever its flags are.
    bool isDocument() const { return type == QLatin1String("file") && !isVideo && !isAudio; }
    // Width over height kept within 0.75 … 1.9 so that a panorama or a tall
    // strip still gets a sensible frame; 4/3 when a size is unknown.
    double displayRatio() const;
    bool isPortrait() const;
    // "512 Б", "2 КБ", "1,5 МБ"; none without a size.
    std::optional<QString> sizeLabel() const;

    QString urlOrEmpty() const { return url.value_or(QString()); }
    QString titleOrEmpty() const { return title.value_or(QString()); }
    QString nameOrEmpty() const { return name.value_or(QString()); }
    QString mimeOrEmpty() const { return mime.value_or(QString()); }
    qint64 sizeOrZero() const { return size.value_or(0); }
    qint64 widthOrZero() const { return width.value_or(0); }
    qint64 heightOrZero() const { return height.value_or(0); }
    qint64 durationOrZero() const { return duration.value_or(0); }
    bool hasDuration() const { return duration.has_value(); }
    qint64 photoIdOrZero() const { return photoId.value_or(0); }
    QString descriptionOrEmpty() const { return description.value_or(QString()); }
    QString imageOrEmpty() const { return image.value_or(QString()); }
    QString hostOrEmpty() const { return host.value_or(QString()); }
    QString embedUrlOrEmpty() const { return embedUrl.value_or(QString()); }
    QString sizeLabelOrEmpty() const { return sizeLabel().value_or(QString()); }

    // Compares the optionals, not the flattened getters: a missing duration and a duration of 0
    // differ, although durationOrZero returns 0 for both.
    bool operator==(const Attachment &) const = default;
};

} // namespace pelm

// Has to stand outside the namespace and use the qualified name.
Q_DECLARE_METATYPE(pelm::Attachment)
