#include "features/messages/application/private_files.h"

#include "core/network/api_client.h"
#include "core/network/reply_done.h"
#include "core/providers/root_providers.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "core/widgets/snack_bar_controller.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQuickItem>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <coroutine>
#include <memory>
#include <utility>

namespace pelm {

namespace {

constexpr QFileDevice::Permissions ownerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
// Readable and writable by the owner, and never executable: a received
// program must not start by being opened.
constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions anyExecuteBit =
    QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;

// A download that receives nothing for this long has stalled; without a
// limit a voice message would keep its spinner for good.
constexpr int stallLimitMs = 30000;

// The answer of a confirmation dialog as something to await. However the
// dialog ends (answered, closed with its page, or never shown for want of a
// window) the wait ends, with false unless the action was chosen.
class DialogAnswer {
public:
    void give(bool value)
    {
        if (std::exchange(m_given, true))
            return;
        m_value = value;
        if (auto waiting = std::exchange(m_waiting, {}))
            QTimer::singleShot(0, [waiting] { waiting.resume(); });
    }

    static auto wait(std::shared_ptr<DialogAnswer> answer)
    {
        struct Awaiter {
            std::shared_ptr<DialogAnswer> answer;
            bool await_ready() const noexcept { return answer->m_given; }
            void await_suspend(std::coroutine_handle<> waiting) const noexcept { answer->m_waiting = waiting; }
            bool await_resume() const noexcept { return answer->m_value; }
        };
        return Awaiter{std::move(answer)};
    }

    // Held by the dialog's callback only: when the dialog drops the
    // callback unanswered, this says no.
    class Keeper {
    public:
        explicit Keeper(std::shared_ptr<DialogAnswer> answer) : m_answer(std::move(answer)) {}
        ~Keeper() { m_answer->give(false); }
        Keeper(const Keeper &) = delete;
        Keeper &operator=(const Keeper &) = delete;
        void give(bool value) { m_answer->give(value); }

    private:
        std::shared_ptr<DialogAnswer> m_answer;
    };

private:
    bool m_given = false;
    bool m_value = false;
    std::coroutine_handle<> m_waiting;
};

QCoro::Task<bool> askInDialog(QPointer<QQuickItem> view, QVariantMap options)
{
    auto answer = std::make_shared<DialogAnswer>();
    auto keeper = std::make_shared<DialogAnswer::Keeper>(answer);
    Dialogs::confirmDialog(view.data(), options, nullptr,
                           [keeper](const QVariant &result) { keeper->give(result.toBool()); });
    // From here the dialog's callback holds the keeper alone; with no window
    // there is no dialog, and the answer is already no.
    keeper.reset();
    co_return co_await DialogAnswer::wait(answer);
}

bool isBidiControl(QChar ch)
{
    const char16_t code = ch.unicode();
    return code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E)
        || (code >= 0x2066 && code <= 0x2069);
}

bool isReservedDeviceName(const QString &name)
{
    // Windows reserves these whatever follows the first dot, and ignores
    // trailing spaces before it.
    QString base = name.left(name.indexOf(QLatin1Char('.')));
    while (base.endsWith(QLatin1Char(' ')))
        base.chop(1);
    base = base.toUpper();
    if (base == QLatin1String("CON") || base == QLatin1String("PRN") || base == QLatin1String("AUX")
        || base == QLatin1String("NUL"))
        return true;
    return base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT")))
        && base.at(3) >= QLatin1Char('1') && base.at(3) <= QLatin1Char('9');
}

// File name endings that the systems run, install or interpret on opening.
const QStringList &runnableSuffixes()
{
    static const QStringList suffixes = {
        QStringLiteral("exe"),  QStringLiteral("msi"),     QStringLiteral("msp"),      QStringLiteral("bat"),
        QStringLiteral("cmd"),  QStringLiteral("com"),     QStringLiteral("scr"),      QStringLiteral("pif"),
        QStringLiteral("cpl"),  QStringLiteral("hta"),     QStringLiteral("ps1"),      QStringLiteral("psm1"),
        QStringLiteral("vbs"),  QStringLiteral("vbe"),     QStringLiteral("js"),       QStringLiteral("jse"),
        QStringLiteral("wsf"),  QStringLiteral("wsh"),     QStringLiteral("reg"),      QStringLiteral("jar"),
        QStringLiteral("lnk"),  QStringLiteral("sh"),      QStringLiteral("bash"),     QStringLiteral("zsh"),
        QStringLiteral("csh"),  QStringLiteral("ksh"),     QStringLiteral("command"),  QStringLiteral("run"),
        QStringLiteral("bin"),  QStringLiteral("appimage"), QStringLiteral("desktop"), QStringLiteral("py"),
        QStringLiteral("pyw"),  QStringLiteral("pl"),      QStringLiteral("rb"),       QStringLiteral("deb"),
        QStringLiteral("rpm"),  QStringLiteral("apk"),     QStringLiteral("app"),      QStringLiteral("pkg"),
        QStringLiteral("dmg"),
    };
    return suffixes;
}

// Declared types of programs and scripts, by the names senders' systems
// give them; not every one is known to the local type database.
const QStringList &runnableTypeNames()
{
    static const QStringList names = {
        QStringLiteral("application/x-msdownload"),
        QStringLiteral("application/x-msdos-program"),
        QStringLiteral("application/x-ms-dos-executable"),
        QStringLiteral("application/x-dosexec"),
        QStringLiteral("application/vnd.microsoft.portable-executable"),
        QStringLiteral("application/x-msi"),
        QStringLiteral("application/x-ms-installer"),
        QStringLiteral("application/x-ms-shortcut"),
        QStringLiteral("application/x-bat"),
        QStringLiteral("application/x-executable"),
        QStringLiteral("application/x-pie-executable"),
        QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/x-sh"),
        QStringLiteral("application/x-csh"),
        QStringLiteral("application/x-shellscript"),
        QStringLiteral("text/x-shellscript"),
        QStringLiteral("application/x-desktop"),
        QStringLiteral("application/java-archive"),
        QStringLiteral("application/x-java-archive"),
        QStringLiteral("application/vnd.android.package-archive"),
        QStringLiteral("application/x-deb"),
        QStringLiteral("application/vnd.debian.binary-package"),
        QStringLiteral("application/x-rpm"),
        QStringLiteral("application/x-redhat-package-manager"),
        QStringLiteral("application/x-appimage"),
        QStringLiteral("application/vnd.appimage"),
        QStringLiteral("text/x-python"),
        QStringLiteral("application/x-python"),
        QStringLiteral("text/x-perl"),
        QStringLiteral("application/x-perl"),
        QStringLiteral("text/x-ruby"),
        QStringLiteral("application/x-ruby"),
        QStringLiteral("application/javascript"),
        QStringLiteral("application/x-javascript"),
        QStringLiteral("text/javascript"),
        QStringLiteral("application/hta"),
        QStringLiteral("application/x-powershell"),
        QStringLiteral("text/vbscript"),
        QStringLiteral("application/x-vbscript"),
    };
    return names;
}

// The type database's roots of what runs: its scripts (shell, Python, Perl,
// Ruby) all descend from application/x-executable.
bool isRunnableType(const QMimeType &type)
{
    if (!type.isValid())
        return false;
    static const QStringList roots = {
        QStringLiteral("application/x-executable"),   QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/x-ms-dos-executable"), QStringLiteral("application/x-msi"),
        QStringLiteral("application/x-ms-shortcut"),  QStringLiteral("application/x-desktop"),
        QStringLiteral("application/x-java-archive"), QStringLiteral("application/javascript"),
        QStringLiteral("application/vnd.debian.binary-package"), QStringLiteral("application/x-rpm"),
        QStringLiteral("application/vnd.appimage"),
    };
    for (const QString &root : roots) {
        if (type.inherits(root))
            return true;
    }
    return false;
}

// Why a download failed, for the diagnostic line of a voice message.
QString describe(QNetworkReply *reply, int status)
{
    if (status != 0 && (status < 200 || status >= 300))
        return QStringLiteral("HTTP %1").arg(status);
    return reply->errorString();
}

} // namespace

QString privateFolderPath(const QString &name)
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty())
        return {};
    return QDir(cache).filePath(name);
}

QString ensurePrivateFolder(const QString &name)
{
    const QString folder = privateFolderPath(name);
    if (folder.isEmpty())
        throw DownloadFailed("no cache folder to keep files in");
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        throw DownloadFailed("cannot make the folder " + folder.toStdString());
    // Also for a folder an older version made with the usual permissions.
    if (!QFile::setPermissions(folder, ownerOnlyFolder))
        throw DownloadFailed("cannot limit the folder to its owner: " + folder.toStdString());
    return folder;
}

bool liesDirectlyIn(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QFileInfo file(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QString dir = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString name = file.fileName();
    return file.absolutePath() == dir && !name.isEmpty() && name != QLatin1String(".")
        && name != QLatin1String("..");
}

QCoro::Task<void> fetchPrivateFile(QNetworkAccessManager &http, QUrl url, QByteArray authorization, QString path,
                                   QString folder)
{
    // Read first, while the job that asked is the one running.
    const CancelToken cancel = CancelToken::current();
    if (!liesDirectlyIn(path, folder))
        throw DownloadFailed("the file would leave its folder: " + path.toStdString());
    const QFileInfo existing(path);
    if (existing.isSymLink()) {
        // Nothing of ours makes links here; one would lead the read (or the
        // write) to a file elsewhere.
        if (!QFile::remove(path))
            throw DownloadFailed("cannot remove the link " + path.toStdString());
    } else if (existing.isFile()) {
        co_return;
    } else if (existing.exists()) {
        throw DownloadFailed("something else stands at " + path.toStdString());
    }

    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        || url.host().isEmpty())
        throw DownloadFailed("no address to fetch: " + url.toString().toStdString());

    // Written beside the path and moved into place only when whole.
    auto file = std::make_shared<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly))
        throw DownloadFailed("cannot write " + path.toStdString() + ": " + file->errorString().toStdString());
    if (!file->setPermissions(ownerOnlyFile))
        throw DownloadFailed("cannot limit " + path.toStdString() + " to its owner");

    QNetworkRequest request(url);
    // The token goes to the service only, never to another host an
    // attachment may point at.
    if (!authorization.isEmpty() && ApiClient::isOwnOrigin(url))
        request.setRawHeader("Authorization", authorization);
    request.setTransferTimeout(stallLimitMs);
    QNetworkReply *reply = http.get(request);
    const QPointer<QNetworkReply> alive(reply);

    // Straight to disk as it arrives: a long video never sits in memory.
    auto writeFailed = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, file, writeFailed] {
        const QByteArray chunk = reply->readAll();
        if (*writeFailed)
            return;
        if (file->write(chunk) != chunk.size()) {
            *writeFailed = true;
            reply->abort();
        }
    });
    auto abandoned = std::make_shared<bool>(false);
    cancel.onCancel([alive, abandoned] {
        *abandoned = true;
        abandonReply(alive);
    });
    co_await ReplyDone(reply, abandoned);
    if (!alive)
        throw DownloadFailed("the download was dropped");
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owned(reply, [](QNetworkReply *r) { r->deleteLater(); });
    QObject::disconnect(reply, &QNetworkReply::readyRead, nullptr, nullptr);

    if (!*writeFailed && reply->isOpen() && reply->bytesAvailable() > 0) {
        const QByteArray rest = reply->readAll();
        *writeFailed = file->write(rest) != rest.size();
    }
    if (*writeFailed)
        throw DownloadFailed("cannot write " + path.toStdString() + ": " + file->errorString().toStdString());
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int code = status.isValid() ? status.toInt() : 0;
    if (reply->error() != QNetworkReply::NoError || code < 200 || code >= 300)
        throw DownloadFailed(describe(reply, code).toStdString());
    if (!file->commit())
        throw DownloadFailed("cannot keep " + path.toStdString() + ": " + file->errorString().toStdString());
}

PrivateFiles::Ui PrivateFiles::appUi(ProviderContainer &container)
{
    Ui ui;
    ui.snackBar = [&container](const QString &message, int durationMs) {
        container.read(snackBarProvider).show(message, durationMs);
    };
    ui.hideSnackBar = [&container] { container.read(snackBarProvider).hideCurrent(); };
    ui.snack = [](QQuickItem *view, const QString &message) { showSnack(view, message); };
    ui.showError = [](QQuickItem *view, std::exception_ptr error, const QString &fallback) {
        showError(view, error, fallback);
    };
    ui.confirm = [](QQuickItem *view, QVariantMap options) { return askInDialog(view, std::move(options)); };
    // The path goes to the system as data (a file URL), never through a
    // shell or a command line of ours.
    ui.openFile = [](const QString &path, const QString &) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return ui;
}

PrivateFiles::PrivateFiles(ApiClient &api, ImageHeaders &headers, Ui ui, QObject *parent)
    : QObject(parent), m_api(api), m_headers(headers), m_ui(std::move(ui))
{
}

Job<void> PrivateFiles::openPrivateAttachment(QPointer<QQuickItem> view, Attachment attachment)
{
    if (!attachment.url || attachment.url->isEmpty())
        co_return;
    m_ui.snackBar(downloadingText, downloadingSnackMs);
    bool snackUp = true;
    try {
        const QString folder = ensurePrivateFolder(folderName);
        const QString path = pathFor(attachment);
        co_await fetchPrivateFile(m_api.http(), QUrl(*attachment.url), m_headers.headers().value("Authorization"),
                                  path, folder);
        snackUp = false;
        m_ui.hideSnackBar();

        const QString mime = attachment.mimeOrEmpty();
        if (mayRun(path, mime)) {
            const QString shown = safeName(attachment.name.value_or(QStringLiteral("file-%1").arg(attachment.id)));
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

QString PrivateFiles::safeName(const QString &name)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString safe;
    safe.reserve(name.size());
    for (const QChar ch : name) {
        if (forbidden.contains(ch))
            safe += QLatin1Char('_');
        // Invisible characters that could hide the real ending of the name
        // from the user (a right-to-left override shows "exe.pdf" as
        // "fdp.exe") or break the file system's listing.
        else if (ch.category() != QChar::Other_Control && !isBidiControl(ch))
            safe += ch;
    }
    qsizetype dots = 0;
    while (dots < safe.size() && safe.at(dots) == QLatin1Char('.'))
        ++dots;
    safe.remove(0, dots);
    if (safe.isEmpty())
        return QStringLiteral("file");
    if (isReservedDeviceName(safe))
        safe.prepend(QLatin1Char('_'));
    return safe;
}

QString PrivateFiles::pathFor(const Attachment &attachment)
{
    const QString name = attachment.name.value_or(QStringLiteral("file-%1").arg(attachment.id));
    return privateFolderPath(folderName) + QLatin1Char('/') + QString::number(attachment.id) + QLatin1Char('-')
        + safeName(name);
}

bool PrivateFiles::mayRun(const QString &path, const QString &mime)
{
    QString name = QFileInfo(path).fileName();
    // Windows drops trailing dots and spaces: "setup.exe." runs as
    // "setup.exe".
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && runnableSuffixes().contains(name.mid(dot + 1).toLower()))
        return true;

    const QMimeDatabase types;
    const QString declared = mime.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    if (!declared.isEmpty()
        && (runnableTypeNames().contains(declared) || isRunnableType(types.mimeTypeForName(declared))))
        return true;

    const QFileInfo file(path);
    if (!file.isFile())
        return false;
    if (file.permissions() & anyExecuteBit)
        return true;
    // A program or script sent under a harmless name or none is still
    // recognised by what it holds (a "#!" line, an ELF or MZ header).
    return isRunnableType(types.mimeTypeForFile(path, QMimeDatabase::MatchContent));
}

const Provider<PrivateFiles> privateFilesProvider{
    "privateFiles",
    [](ProviderContainer &c) {
        return std::make_unique<PrivateFiles>(c.read(apiClientProvider), c.read(imageHeadersProvider),
                                              PrivateFiles::appUi(c));
    },
    Lifetime::Account};

} // namespace pelm
