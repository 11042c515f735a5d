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
    // body's heading lines; none for the text before the first heading.
    std::optional<int> headingIndex;

    bool operator==(const MarkdownSection &) const = default;
};

// Cuts a Markdown body, split at its line feeds, before every second- or
// third-level heading line: two or three "#" at the very start, white space
// and some text up to the line's end, the same lines the service's outline
// lists, so that outline entry i is heading i. A heading line inside a
// fenced code block takes its number but does not cut the block in two. An
// empty body gives one section of a single line feed.
QList<MarkdownSection> splitMarkdownSections(const QString &body);

// One piece of a section as the reader shows it: Markdown text; a picture
// that stands alone on its line, drawn by a picture view of its own; or a
// fenced code block or a quotation, drawn in a rounded box of their own
// (rich text has neither rounded fills nor a bar beside a block).
struct MarkdownPart {
    enum class Kind { text, picture, code, quote };

    Kind kind = Kind::text;
    QString markdown;
    // Set for a picture: its web address and its description.
    QString imageUrl;
    QString imageAlt;

    bool isImage() const { return kind == Kind::picture; }
    bool operator==(const MarkdownPart &) const = default;
};

// The link reference definitions of a body ("[label]: address" lines, also
// quoted ones, outside code), each followed by a line feed.
QString linkReferenceDefinitions(const QString &body);

// Cuts a section's Markdown around the lines that hold nothing but a
// picture with an http or https address (outside code), around fenced code
// blocks (fences included; an unclosed one runs to the end) and around
// quotations: runs of quoted lines ("> …", up to three spaces in) with the
// unmarked lines their paragraph continues ("lazy" lines); a blank line or
// one that opens a block of its own ends the run. Text parts of nothing but
// white space are dropped; a section with no part at all gives one text
// part. Each part is read as a document of its own, so the text and
// quotation parts that may use a reference carry `references` (the body's
// definitions) after a blank line.
QList<MarkdownPart> splitMarkdownParts(const QString &markdown, const QString &references = {});

} // namespace pelm
