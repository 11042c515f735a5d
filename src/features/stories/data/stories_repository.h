#pragma once

#include "core/models/media.h"
#include "core/models/paginated.h"
#include "core/network/api_client.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/stories/data/story.h"

#include <QList>
#include <QString>

namespace pelm {

// The stories feature's only way to the service: one request per call, no
// state and no cache. Failures pass through as the client raises them.
class StoriesRepository {
public:
    explicit StoriesRepository(ApiClient &api) : m_api(api) {}

    // The story groups of the first page, in the service's order; the page
    // numbers are not read and no further page is ever asked for. The
    // groups are read leniently, but an answer that is no object at all
    // fails (FormatError): it would wipe the tray.
    Job<QList<StoryGroup>> feed();
    // One multipart request: "text" (only when not empty), "background"
    // (when given), then the files "image" and "video" (when given), each
    // streamed from disk as the body goes out. A file that cannot be opened
    // fails the call before anything is sent (UploadReadError). `onProgress`
    // hears bytes sent of bytes in all. Answers the new story.
    Job<Story> publish(StoryDraft draft, ProgressCallback onProgress = {});
    Job<void> markViewed(qint64 id);
    // The reply goes to the author's private messages.
    Job<void> reply(qint64 id, QString text);
    Job<void> react(qint64 id, QString emoji);
    // Who has seen an own story, one page at a time; the first page is 1.
    Job<Paginated<StoryViewer>> viewers(qint64 id, int page);
    // `choice` is the option's index, 0 for the first. Answers the story with
    // the new counts and the own vote.
    Job<Story> vote(qint64 id, qint64 choice);
    Job<void> deleteStory(qint64 id);

    const Lifeline &lifeline() const { return m_lifeline; }

private:
    ApiClient &m_api;
    Lifeline m_lifeline;
};

// For the whole run.
extern const Provider<StoriesRepository> storiesRepositoryProvider;

} // namespace pelm
