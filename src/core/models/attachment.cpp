/*
 * Reads an attachment from the service's JSON and derives what is needed to show it: a bounded
 * aspect ratio, a portrait test and a size label in Russian units. The derived values are computed
 * at each call from the optional sizes, so unknown sizes need an answer of their own.
 */
#include "core/models/attachment.h"

#include <algorithm>
#include <cmath>

namespace pelm {

Attachment Attachment::fromJson(const Json &json)
{
    using namespace field;
    Attachment a;
    a.id = lenientInt(json, "id", 0);
    a.type = text(json, "type", QStringLiteral("file"));
    // A link points elsewhere on the web; everything else is a file of ours.
    a.url = a.isLink() ? text(json, "url") : media(json, "url");
    a.title = text(json, "title");
    a.name = text(json, "name");
    a.mime = text(json, "mime");
    // No default here: an unknown size stays none instead of 0, which sizeLabel would print as "0
    // Б".
    a.size = lenientInt(json, "size");
    a.width = lenientInt(json, "width");
    a.height = lenientInt(json, "height");
    a.duration = lenientInt(json, "duration");
    a.isVideo = flag(json, "is_video");
    a.isAudio = flag(json, "is_audio");
    a.photoId = lenientInt(json, "photo_id");
    a.description = text(json, "description");
    a.image = media(json, "image");
    a.host = text(json, "host");
    a.embedUrl = text(json, "embed_url");
    return a;
}

double Attachment::displayRatio() const
{
    // Unknown or non-positive sizes get 4:3, which also rules out a division by zero.
    if (!width || !height || *width <= 0 || *height <= 0)
        return 4.0 / 3.0;
    // 1600x900 keeps its 1.78, while 1000x3000 is raised from 0.33 to 0.75 and 4000x1000 lowered
    // from 4 to 1.9.
    return std::clamp(double(*width) / double(*height), 0.75, 1.9);
}

bool Attachment::isPortrait() const
{
    // Compares the real sizes, not the bounded ratio. A square is not portrait.
    return width && height && *width > 0 && *height > 0 && *width < *height;
}

std::optional<QString> Attachment::sizeLabel() const
{
    if (!size)
        return std::nullopt;
    const qint64 s = *size;
    if (s < 1024)
        return QString::number(s) + QStringLiteral(" Б");
    // Rounds to whole units, halves up: 1536 bytes show as "2 КБ".
    if (s < 1048576)
        return QString::number(std::llround(double(s) / 1024.0)) + QStringLiteral(" КБ");
    // Russian writes the decimal separator as a comma.
    QString megabytes = QString::number(double(s) / 1048576.0, 'f', 1);
    megabytes.replace(QLatin1Char('.'), QLatin1Char(','));
    return megabytes + QStringLiteral(" МБ");
}

} // namespace pelm
