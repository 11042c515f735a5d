#pragma once

#include "core/models/list_core.h"
#include "core/models/paginated.h"
#include "core/presentation/screen_model.h"
#include "features/stories/data/story.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace pelm {

// Who has seen an own story, page by page, for the viewers sheet: the next
// page comes as the list nears its end; a failed further page is let be.
class StoryViewersList : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // Set once by the sheet.
    Q_PROPERTY(double storyId MEMBER m_storyId)
    Q_PROPERTY(pelm::PagedListModel *model READ model NOTIFY changed)
    // The total the service reports, once a first page arrived without a
    // failure.
    Q_PROPERTY(bool totalShown READ totalShown NOTIFY changed)
    Q_PROPERTY(double total READ total NOTIFY changed)

public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить.");
    static constexpr qreal pagingDistance = 200;

    explicit StoryViewersList(QObject *parent = nullptr);
    ~StoryViewersList() override;

    PagedListModel *model() const { return m_viewers ? m_viewers->model() : nullptr; }
    bool totalShown() const;
    double total() const { return double(m_total); }

    Q_INVOKABLE void retry();
    // The user name of the row's person, empty for one without (who is not
    // opened).
    Q_INVOKABLE QString usernameOf(double rowId) const;

protected:
    void onStart() override;

private:
    Job<Paginated<StoryViewer>> loadPage(int page);

    double m_storyId = 0;
    qint64 m_total = 0;
    // Deleted accounts may stand in the list more than once: rows are
    // numbered in the order they arrive, from 1 for each first page.
    qint64 m_nextRowId = 1;
    std::unique_ptr<ListCore<StoryViewer>> m_viewers;
};

} // namespace pelm
