#include "features/articles/application/editor_tools.h"

namespace pelm {

namespace {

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

constexpr int kMinimumLength = 200;

} // namespace

const QList<EditorTool> &editorTools()
{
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
    if (start < 0 || start > length)
        start = length;
    if (end < 0 || end > length)
        end = length;
    if (start > end)
        std::swap(start, end);

    if (tool.wraps) {
        const QString inner = start < end ? text.mid(start, end - start) : tool.placeholder;
        const QString edited = text.left(start) + tool.before + inner + tool.after + text.mid(end);
        const int innerStart = start + int(tool.before.size());
        return {edited, innerStart, innerStart + int(inner.size())};
    }

    QString insertion = tool.before + tool.placeholder;
    if (start > 0 && text.at(start - 1) != QLatin1Char('\n'))
        insertion.prepend(QStringLiteral("\n\n"));
    const QString edited = text.left(start) + insertion + text.mid(start);
    const int placeholderEnd = start + int(insertion.size());
    return {edited, placeholderEnd - int(tool.placeholder.size()), placeholderEnd};
}

QString bodyCounterText(const QString &body)
{
    const int n = int(body.toUcs4().size());
    if (n < kMinimumLength)
        return QStringLiteral("Ещё %1 знаков до минимума").arg(kMinimumLength - n);
    return QStringLiteral("%1 знаков").arg(n);
}

} // namespace pelm
