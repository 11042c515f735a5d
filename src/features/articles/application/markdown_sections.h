#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace pelm {

// A piece of an article's body that the reader shows on its own, so that
// the outline can scroll to it.
struct MarkdownSection {
    // Its lines, each followed by a line feed.
    QString markdown;
    // The number of the heading that opens it, counted from 0 over the
    // body's second- and third-level headings; none for the text before the
    // first heading.
    std::optional<int> headingIndex;

    bool operator==(const MarkdownSection &) const = default;
};

// Cuts a Markdown body before every second- or third-level heading, counting
// headings as the Markdown renderer sees them: a line of two or three "#"
// (after at most three spaces), white space and some text. A "#" line inside
// a fenced code block is code, not a heading, so a block is never cut in
// two; carriage-return line ends read like line feeds. An empty body gives
// one section of a single line feed.
QList<MarkdownSection> splitMarkdownSections(const QString &body);

// One piece of a section as the reader shows it: Markdown text, or a
// picture that stands alone on its line (outside code), drawn by a picture
// view of its own.
struct MarkdownPart {
    QString markdown;
    // Set for a picture: its web address and its description.
    QString imageUrl;
    QString imageAlt;

    bool isImage() const { return !imageUrl.isEmpty(); }
    bool operator==(const MarkdownPart &) const = default;
};

// Cuts a section's Markdown around the lines that hold nothing but a
// picture with an http or https address; every other line stays text.
QList<MarkdownPart> splitMarkdownPictures(const QString &markdown);

} // namespace pelm
