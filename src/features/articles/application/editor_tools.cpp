/*
 * Turns a toolbar button into an edit of the body text, words the length counter and prepares a
 * cover picture. One fixed table describes the tools; a key finds its row there, and
 * applyEditorTool() computes the new text and selection from its arguments alone, so the caller
 * decides whether to keep the edit. The cover code stands apart: it reads and writes files, and
 * whenever a step fails it falls back on the path it was given.
 */
#include "features/articles/application/editor_tools.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryFile>

namespace pelm {

namespace {

// The braces fill EditorTool by position, here and in lineTool(), so their order must follow the
// struct's fields.
EditorTool wrapTool(const char *key, const char *icon, const QString &tooltip, const QString &before,
                    const QString &after, const QString &placeholder = QStringLiteral("текст"))
{
    return {QLatin1String(key), QLatin1String(icon), tooltip, true, before, after, placeholder};
}

EditorTool lineTool(const char *key, const char *icon, const QString &tooltip, const QString &prefix,
                    const QString &placeholder)
{
    return {QLatin1String(key), QLatin1String(icon), tooltip, false, prefix, QString(), placeholder};
}

// The editor page's note spells out the same 200, so the two change together.
constexpr int kMinimumLength = 200;
constexpr int kCoverSide = 2400;
constexpr int kCoverQuality = 88;

} // namespace

const QList<EditorTool> &editorTools()
{
    // Built on the first call and kept for the life of the program, which keeps the returned
    // reference valid.
    static const QList<EditorTool> tools{
        wrapTool("bold", "bold", QStringLiteral("Жирный"), QStringLiteral("**"), QStringLiteral("**")),
        wrapTool("italic", "italic", QStringLiteral("Курсив"), QStringLiteral("*"), QStringLiteral("*")),
        lineTool("heading", "title", QStringLiteral("Подзаголовок"), QStringLiteral("## "), QStringLiteral("Подзаголовок")),
        lineTool("subheading", "text-fields", QStringLiteral("Подраздел"), QStringLiteral("### "),
                 QStringLiteral("Подраздел")),
        lineTool("list", "list-bulleted", QStringLiteral("Список"), QStringLiteral("- "), QStringLiteral("пункт")),
        lineTool("numbered", "list-numbered", QStringLiteral("Нумерованный"), QStringLiteral("1. "),
                 QStringLiteral("пункт")),
        lineTool("quote", "quote", QStringLiteral("Цитата"), QStringLiteral("> "), QStringLiteral("цитата")),
        wrapTool("link", "link", QStringLiteral("Ссылка"), QStringLiteral("["), QStringLiteral("](https://)"),
                 QStringLiteral("текст ссылки")),
        wrapTool("code", "code", QStringLiteral("Код"), QStringLiteral("`"), QStringLiteral("`"), QStringLiteral("код")),
    };
    return tools;
}

std::optional<EditorTool> editorTool(const QString &key)
{
    for (const EditorTool &tool : editorTools()) {
        if (tool.key == key)
            return tool;
    }
    return std::nullopt;
}

ToolEdit applyEditorTool(const EditorTool &tool, const QString &text, int start, int end)
{
    const int length = int(text.size());
    // Positions are mended before they are ordered: with five characters, -1 and 2 become 5 and 2,
    // then 2 and 5.
    if (start < 0 || start > length)
        start = length;
    if (end < 0 || end > length)
        end = length;
    if (start > end)
        std::swap(start, end);

    if (tool.wraps) {
        const QString inner = start < end ? text.mid(start, end - start) : tool.placeholder;
        const QString edited = text.left(start) + tool.before + inner + tool.after + text.mid(end);
        // Bold on the "b" of "abc" (1 to 2) gives "a**b**c": the inner text starts at 1 + 2 = 3
        // and ends at 4.
        const int innerStart = start + int(tool.before.size());
        return {edited, innerStart, innerStart + int(inner.size())};
    }

    // The selection is counted back from the insertion's end, so it is right with or without the
    // blank line. At the end of "ab" the list tool inserts 2 + 2 + 5 = 9 characters: the end is 11
    // and the placeholder starts at 6.
    QString insertion = tool.before + tool.placeholder;
    if (start > 0 && text.at(start - 1) != QLatin1Char('\n'))
        insertion.prepend(QStringLiteral("\n\n"));
    const QString edited = text.left(start) + insertion + text.mid(start);
    const int placeholderEnd = start + int(insertion.size());
    return {edited, placeholderEnd - int(tool.placeholder.size()), placeholderEnd};
}

QString bodyCounterText(const QString &body)
{
    // UTF-16 units, like the field's maximum length, so that the counter
    // stops where the input does.
    const int n = int(body.size());
    // 150 units leave 50 to go; exactly 200 already meets the minimum.
    if (n < kMinimumLength)
        return QStringLiteral("Ещё %1 знаков до минимума").arg(kMinimumLength - n);
    return QStringLiteral("%1 знаков").arg(n);
}

QString fitCoverPicture(const QString &path, const QString &folder)
{
    QImageReader reader(path);
    if (!reader.canRead())
        return path;
    // An invalid size means that the reader cannot tell it before decoding; such a picture does
    // not count as fitting and is decoded below.
    const QSize size = reader.size();
    const bool fits = size.isValid() && size.width() <= kCoverSide && size.height() <= kCoverSide;
    if (fits && reader.format() == "jpeg")
        return path;
    // Must be set before read(). It turns the pixels as the picture's stored orientation says;
    // `flat` below takes over pixels only, so the orientation would otherwise be lost.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return path;
    // 4800 × 1200 becomes 2400 × 600; a smaller picture is never enlarged.
    if (image.width() > kCoverSide || image.height() > kCoverSide)
        image = image.scaled(kCoverSide, kCoverSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // JPEG has no transparency: what shows through is drawn on white, not
    // on the black a plain conversion would give.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        // The block ends the painter before `flat` is written out.
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }

    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("cover-XXXXXX.jpg")));
    // The path outlives this object, so the file must too; removing it later falls to whoever owns
    // `folder`. For the same reason a failed write removes it by hand.
    file.setAutoRemove(false);
    if (!file.open())
        return path;
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(kCoverQuality);
    if (!writer.write(flat)) {
        file.remove();
        return path;
    }
    return file.fileName();
}

} // namespace pelm
