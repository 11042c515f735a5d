#pragma once

#include <QString>

#include <optional>

namespace pelm {

// The in-app location for an address of the service's web site, or none when
// the application has no page for it. The scheme, host, port and fragment
// are not looked at: an address is mapped by its path and query alone.
std::optional<QString> appPathForUrl(const QString &url);

// The in-app location for a path of the web site (optionally with a query).
// Every name, slug, id or token taken from the path stays one segment of the
// result: it is percent-encoded, and one that would climb or split the path
// ("..", "/", "?", "#") makes the whole link unmapped.
std::optional<QString> appPathForWebPath(const QString &path);

// A name, slug or token from outside, as it is, when it is fit to stand as
// one segment of an in-app path (the path builders escape it); none when it
// is empty or reads as path syntax ("..", "/", "?", "#", "\\").
std::optional<QString> safePathSegment(const QString &segment);

// A whole number taken from a path segment or query value, as the route
// table reads ids; none when the text is not one.
std::optional<qint64> numberSegment(const QString &segment);


// Decodes a query value the way forms write it ("+" is a blank).
QString formDecoded(QString value);
// Encodes a text as a form query value (the at sign as %40, a blank as "+").
QString formEncoded(const QString &value);

} // namespace pelm
