/*
 * Takes an attachment from a tap to an open file. The path from pathFor is both the place where
 * the file is kept and the key in m_opening that holds off a second run; fetchPrivateFile fills
 * it, and mayRun then decides whether the user is asked before openFile. From the fetch on, a
 * failure ends in m_ui.showError instead of reaching the caller.
 */
#include "features/messages/application/private_files.h"

#include "core/network/api_client.h"
#include "core/providers/root_providers.h"
#include "features/messages/application/runnable_files.h"
#include "features/messages/data/private_download.h"

#include <QQuickItem>

namespace pelm {

PrivateFiles::PrivateFiles(ApiClient &api, ImageHeaders &headers, Ui ui, QObject *parent)
    : QObject(parent), m_api(api), m_headers(headers), m_ui(std::move(ui))
{
}

Job<void> PrivateFiles::openPrivateAttachment(QPointer<QQuickItem> view, Attachment attachment)
{
    if (!attachment.url || attachment.url->isEmpty())
        co_return;
    const QString path = pathFor(attachment);
    // A second tap while the file is on its way, or its question is up,
    // neither fetches nor opens it again.
    if (m_opening.contains(path))
        co_return;
    // Marked before the first co_await, so a tap that comes during any later suspension already
    // finds the path here.
    m_opening.insert(path);
    // Clears the mark on every way out: a return, an exception, or the coroutine's frame destroyed
    // while suspended. The QPointer covers a frame that outlives this object.
    struct Release {
        QPointer<PrivateFiles> owner;
        QString path;
        ~Release()
        {
            if (owner)
                owner->m_opening.remove(path);
        }
    } release{this, path};

    m_ui.snackBar(downloadingText, downloadingSnackMs);
    // The catch below also serves failures that come after the bar was taken down, when hiding
    // again could remove another message's bar.
    bool snackUp = true;
    try {
        const QString folder = ensurePrivateFolder(folderName);
        co_await fetchPrivateFile(m_api.http(), QUrl(*attachment.url), m_headers.headers().value("Authorization"),
                                  path, folder);
        snackUp = false;
        m_ui.hideSnackBar();

        const QString mime = attachment.mimeOrEmpty();
        // Asked only after the fetch, because mayRun also looks at the file's permissions and
        // content.
        if (mayRun(path, mime)) {
            const QString shown = shownName(attachment);
            const QVariantMap options{
                {QStringLiteral("title"), QStringLiteral("Открыть файл?")},
                {QStringLiteral("message"), QStringLiteral("Файл «") + shown
                     + QStringLiteral("» может быть программой. Открывайте его, только если доверяете отправителю.")},
                {QStringLiteral("action"), QStringLiteral("Открыть")},
                {QStringLiteral("danger"), false},
            };
            const bool open = co_await m_ui.confirm(view.data(), options);
            if (!open)
                co_return;
        }
        if (!m_ui.openFile(path, mime))
            m_ui.snack(view.data(), noApplicationText);
    } catch (...) {
        if (snackUp)
            m_ui.hideSnackBar();
        m_ui.showError(view.data(), std::current_exception(), downloadFailedText);
    }
}

QString PrivateFiles::pathFor(const Attachment &attachment)
{
    const QString key = keptKey(attachment);
    // The key and its dash come off the length allowed: with the key "42" the name gets
    // keptNameBytes - 3.
    const QString name = shownName(attachment);
    // A long name is cut rather than refused by the file system.
    return privateFolderPath(folderName) + QLatin1Char('/') + key + QLatin1Char('-')
        + fitFileName(name, keptNameBytes - int(key.size()) - 1);
}

QString PrivateFiles::shownName(const Attachment &attachment)
{
    // Without a name, id 7 gives "file-7" and id 0 gives "file".
    return safeFileName(attachment.name.value_or(
        attachment.id != 0 ? QStringLiteral("file-%1").arg(attachment.id) : QStringLiteral("file")));
}

} // namespace pelm
