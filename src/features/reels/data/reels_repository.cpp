/*
 * Turns calls about reels into requests to the service and the JSON answers into models. The small
 * helpers build the path and the query, the API client sends the request, and reelPage or reelOf
 * reads the result: a list answer goes to Paginated whole, while a single reel is first unwrapped
 * by dataObject. The answer to a view is read by viewsCountOf instead, which gives no count for a
 * shape it can't use.
 */
#include "features/reels/data/reels_repository.h"

#include "core/network/answer_readers.h"
#include "core/providers/root_providers.h"

#include <stdexcept>

namespace pelm {

namespace {

// The tail is appended as it stands, without passing through pathSegment, so it has to bring its
// own slash.
QString reelPath(qint64 id, QLatin1String tail = QLatin1String())
{
    return QStringLiteral("/reels/") + pathSegment(id) + tail;
}

QueryParams pageQuery(int page)
{
    return {{QStringLiteral("page"), page}};
}

Paginated<Reel> reelPage(const ApiResponse &response)
{
    return Paginated<Reel>::fromJson(response.data, &Reel::fromJson);
}

Reel reelOf(const ApiResponse &response)
{
    return Reel::fromJson(dataObject(response.data));
}

} // namespace

// The number 12 and the text " 12 " both give 12. A fraction such as 12.0, a boolean, null, an
// empty text or one too long for 64 bits fails the parse and gives none.
std::optional<qint64> viewsCountOf(const Json &body)
{
    if (!body.is_object())
        return std::nullopt;
    const auto found = body.find("views_count");
    if (found == body.end())
        return std::nullopt;
    const Json &value = *found;
    if (value.is_number_integer())
        return value.get<qint64>();
    // Anything else counts only when its text is a whole number ("12").
    QString text;
    if (value.is_string())
        text = QString::fromStdString(value.get<std::string>());
    else if (!value.is_null())
        text = QString::fromStdString(value.dump());
    bool ok = false;
    const qint64 count = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(count) : std::nullopt;
}

Job<Paginated<Reel>> ReelsRepository::feed(int page)
{
    co_return reelPage(co_await m_api.get(QStringLiteral("/reels"), pageQuery(page)));
}

Job<Paginated<Reel>> ReelsRepository::userReels(QString username, int page)
{
    // The body is a coroutine, so this exception goes to the job's promise and not straight out of
    // the call.
    if (username.isEmpty())
        throw std::invalid_argument("no user to address");
    const QString path = QStringLiteral("/users/") + pathSegment(username) + QStringLiteral("/reels");
    co_return reelPage(co_await m_api.get(path, pageQuery(page)));
}

Job<Reel> ReelsRepository::show(qint64 id)
{
    co_return reelOf(co_await m_api.get(reelPath(id)));
}

Job<Reel> ReelsRepository::publish(UploadFile file, QString caption, ProgressCallback onProgress)
{
    MultipartForm form;
    if (!caption.isEmpty())
        form.fields.append({QStringLiteral("caption"), caption});
    form.files.append(file.part(QStringLiteral("video")));
    co_return reelOf(co_await m_api.post(QStringLiteral("/reels"), std::move(form), std::move(onProgress)));
}

Job<std::optional<qint64>> ReelsRepository::view(qint64 id)
{
    const auto response = co_await m_api.post(reelPath(id, QLatin1String("/view")));
    co_return viewsCountOf(response.data);
}

Job<void> ReelsRepository::deleteReel(qint64 id)
{
    co_await m_api.del(reelPath(id));
}

// The repository keeps a reference to the client, so the client has to outlive it.
const Provider<ReelsRepository> reelsRepositoryProvider{
    "reelsRepository",
    [](ProviderContainer &c) { return std::make_unique<ReelsRepository>(c.read(apiClientProvider)); }};

} // namespace pelm
