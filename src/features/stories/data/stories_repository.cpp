/*
 * Turns each story operation into one HTTP request under "/stories" and reads the answer into
 * models. `storyPath` builds the address of a single story and `storyOf` reads an answer that
 * carries one, which publishing and voting share. Nothing is caught here, so a failed request or
 * an unreadable answer reaches whoever awaits the job.
 */
#include "features/stories/data/stories_repository.h"

#include "core/network/answer_readers.h"
#include "core/providers/root_providers.h"

namespace pelm {

namespace {

// With the tail left out this is the story's own address, as deleting needs; "/view" for story 5
// gives "/stories/5/view".
QString storyPath(qint64 id, QLatin1String tail = QLatin1String())
{
    return QStringLiteral("/stories/") + pathSegment(id) + tail;
}

Story storyOf(const ApiResponse &response)
{
    return Story::fromJson(dataObject(response.data));
}

} // namespace

Job<QList<StoryGroup>> StoriesRepository::feed()
{
    const auto response = co_await m_api.get(QStringLiteral("/stories"));
    // The groups replace every ring shown, so an answer that is no page at
    // all (empty, an error page of a proxy) is an error rather than a day
    // without stories.
    if (!response.data.is_object())
        throw FormatError("the answer is not a page");
    // Only the groups are taken from the page; its paging details are dropped here, whereas
    // `viewers` returns them whole.
    co_return Paginated<StoryGroup>::fromJson(response.data, &StoryGroup::fromJson).data;
}

Job<Story> StoriesRepository::publish(StoryDraft draft, ProgressCallback onProgress)
{
    // A field is left out rather than sent blank, so a draft of just a picture makes a form with
    // the one part "image". The background is sent whenever it is set, even if it is empty; the
    // text must also have content.
    MultipartForm form;
    if (draft.text && !draft.text->isEmpty())
        form.fields.append({QStringLiteral("text"), *draft.text});
    if (draft.background)
        form.fields.append({QStringLiteral("background"), *draft.background});
    if (draft.image)
        form.files.append(draft.image->part(QStringLiteral("image")));
    if (draft.video)
        form.files.append(draft.video->part(QStringLiteral("video")));
    // The form and the callback are moved into the request and must not be used after this line.
    const auto response = co_await m_api.post(QStringLiteral("/stories"), std::move(form), std::move(onProgress));
    co_return storyOf(response);
}

Job<void> StoriesRepository::markViewed(qint64 id)
{
    co_await m_api.post(storyPath(id, QLatin1String("/view")));
}

Job<void> StoriesRepository::reply(qint64 id, QString text)
{
    // `toStdString` gives UTF-8, the encoding the JSON library expects of its strings.
    const Json body{{"body", text.toStdString()}};
    co_await m_api.post(storyPath(id, QLatin1String("/reply")), body);
}

Job<void> StoriesRepository::react(qint64 id, QString emoji)
{
    const Json body{{"emoji", emoji.toStdString()}};
    co_await m_api.post(storyPath(id, QLatin1String("/react")), body);
}

Job<Paginated<StoryViewer>> StoriesRepository::viewers(qint64 id, int page)
{
    const QueryParams query{{QStringLiteral("page"), page}};
    const auto response = co_await m_api.get(storyPath(id, QLatin1String("/viewers")), query);
    co_return Paginated<StoryViewer>::fromJson(response.data, &StoryViewer::fromJson);
}

Job<Story> StoriesRepository::vote(qint64 id, qint64 choice)
{
    const Json body{{"choice", choice}};
    co_return storyOf(co_await m_api.post(storyPath(id, QLatin1String("/poll/vote")), body));
}

Job<void> StoriesRepository::deleteStory(qint64 id)
{
    co_await m_api.del(storyPath(id));
}

const Provider<StoriesRepository> storiesRepositoryProvider{
    "storiesRepository",
    [](ProviderContainer &c) { return std::make_unique<StoriesRepository>(c.read(apiClientProvider)); }};

} // namespace pelm
