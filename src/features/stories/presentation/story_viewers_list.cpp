/*
 * Feeds the list of people who viewed one story: `onStart` builds the list core, which fetches its
 * pages through `loadPage`, and the other methods answer from that core, or with false or an empty
 * name before it exists.
 */
#include "features/stories/presentation/story_viewers_list.h"

#include "features/stories/data/stories_repository.h"

namespace pelm {

StoryViewersList::StoryViewersList(QObject *parent) : ScreenModel(parent) {}

StoryViewersList::~StoryViewersList() = default;

void StoryViewersList::onStart()
{
    m_viewers = std::make_unique<ListCore<StoryViewer>>(ListCore<StoryViewer>::Options{
        .load = [this](const ListCursor &c) { return loadPage(c.page); },
        .failureText = loadFailedText,
        // Called once per row as a page lands, right after `received`.
        .key = [this](const StoryViewer &) { return m_nextRowId++; },
        .received =
            [this](const Paginated<StoryViewer> &page, const ListCursor &cursor) {
                // Numbering restarts before the first page's keys are drawn: 20 rows take 1 to 20,
                // and the following page goes on from 21.
                if (cursor.kind == ListCursor::Kind::first)
                    m_nextRowId = 1;
                m_total = page.meta.total;
            },
        .pagingDistance = pagingDistance,
    });
    // `totalShown` depends on the model's state, so each state change must also be announced as
    // `changed`.
    connect(m_viewers->model(), &PagedListModel::stateChanged, this, &ScreenModel::changed);
    emit changed();
}

bool StoryViewersList::totalShown() const
{
    const PagedListModel *list = model();
    return list && list->loaded() && !list->error() && !list->loading();
}

void StoryViewersList::retry()
{
    if (m_viewers)
        m_viewers->refresh();
}

QString StoryViewersList::usernameOf(double rowId) const
{
    // QML passes the row id as a double, which holds whole numbers exactly up to 2^53, so the cast
    // gives back the key.
    const auto viewer = m_viewers ? m_viewers->find(qint64(rowId)) : std::nullopt;
    return viewer ? viewer->user.usernameOrEmpty() : QString();
}

Job<Paginated<StoryViewer>> StoryViewersList::loadPage(int page)
{
    co_return co_await container().read(storiesRepositoryProvider).viewers(qint64(m_storyId), page);
}

} // namespace pelm
