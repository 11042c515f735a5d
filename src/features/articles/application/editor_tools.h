#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace pelm {

// The body field after a formatting tool: its text and what is selected.
struct ToolEdit {
    QString text;
    int selectionStart = 0;
    int selectionEnd = 0;

    bool operator==(const ToolEdit &) const = default;
};

// One formatting button of the article editor.
struct EditorTool {
    QString key;
    QString icon;
    QString tooltip;
    // Wrapping tools put `before` and `after` around the selection (or the
    // placeholder); line tools put `before` and the placeholder on a line of
    // their own.
    bool wraps = true;
    QString before;
    QString after;
    QString placeholder;
};

// The nine tools, in the order of the toolbar.
const QList<EditorTool> &editorTools();
std::optional<EditorTool> editorTool(const QString &key);

// What a tool does to `text` with the selection from `start` to `end` (in
// either order; a position outside the text counts as its end). A wrapping
// tool replaces the selection by before + (the selection, else the
// placeholder) + after and selects the inner text. A line tool inserts at
// the selection's start, on a new paragraph unless the caret opens a line,
// prefix + placeholder, and selects the placeholder; the selected text
// stays.
ToolEdit applyEditorTool(const EditorTool &tool, const QString &text, int start, int end);

// The counter under the body: how far from the 200-character minimum, or
// how long the text is.
QString bodyCounterText(const QString &body);

// The cover picture as it goes up: one larger than 2400 × 2400 pixels or not
// a JPEG is scaled to fit (keeping its proportions) and written as a JPEG of
// quality 88 into `folder`, and that file's path is returned. A JPEG that
// already fits, or a file that does not read as a picture (the service then
// says what is wrong with it), is returned as it is. Decoding is slow: call
// it off the UI thread.
QString fitCoverPicture(const QString &path, const QString &folder);

} // namespace pelm
