#pragma once

#include "core/models/media.h"
#include "core/models/paginated.h"
#include "core/network/api_client.h"
#include "core/network/upload_file.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QString>

#include <optional>

namespace pelm {

// The reels' only way to the service: one request per call, no state and no
// cache. Failures pass through as the client raises them. Bookmarks,
// reactions and reports of reels go through the engagement repository.
class ReelsRepository {
public:
    explicit ReelsRepository(ApiClient &api) : m_api(api) {}

    // The reel feed, newest first.
    Job<Paginated<Reel>> feed(int page);
    // One user's reels. An empty name is refused before anything is sent: it
    // would address the collection of users rather than one of them.
    Job<Paginated<Reel>> userReels(QString username, int page);
    // One reel, under the answer's "data".
    Job<Reel> show(qint64 id);
    // The video under "video" (streamed from disk while the body goes out,
    // never read whole), and "caption" only when there is one. `onProgress`
    // hears bytes sent of bytes in all. The new reel is under "data".
    Job<Reel> publish(UploadFile file, QString caption, ProgressCallback onProgress = {});
    // Counts one view. The service's count after it, when the answer names
    // one: a whole number as it is, a text read as a whole number; none
    // otherwise, and the count shown then stays as it was.
    Job<std::optional<qint64>> view(qint64 id);
    Job<void> deleteReel(qint64 id);

    const Lifeline &lifeline() const { return m_lifeline; }

private:
    ApiClient &m_api;
    Lifeline m_lifeline;
};

// The views count an answer to a view names, as `view` reads it.
std::optional<qint64> viewsCountOf(const Json &body);

extern const Provider<ReelsRepository> reelsRepositoryProvider;

} // namespace pelm
