#pragma once

#include "core/models/community.h"
#include "core/models/list_core.h"
#include "core/models/paginated.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace pelm {

class CommunitiesRepository;

// A community's discussions, page by page, in the order the service sends
// them, pinned or not (a row's `item` is a pelm::Discussion); a changed
// discussion keeps its place. The discussion page and form keep it in step
// with what they change while it is open.
class DiscussionsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A discussions list comes from discussionsProvider.")
    Q_PROPERTY(pelm::PagedListModel *model READ model CONSTANT)
    Q_PROPERTY(QString slug READ slug CONSTANT)

public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить обсуждения.");

    DiscussionsController(QString slug, CommunitiesRepository &repository, QObject *parent = nullptr);

    const QString &slug() const { return m_slug; }
    PagedListModel *model() { return m_items.model(); }
    QList<Discussion> items() const { return m_items.rows(); }
    std::optional<Discussion> find(qint64 id) const { return m_items.find(id); }

    // Page 1 again: the pull-to-refresh and the retry. The discussions stay
    // until it arrives; a failure keeps them.
    Q_INVOKABLE void load();
    // The next page, unless a load runs or the list is at its end;
    // discussions already listed are not added twice.
    Q_INVOKABLE void loadMore();

    // A new discussion first, unless the list holds it already.
    void prepend(const Discussion &discussion);
    // The new version where the list holds it, in the same place.
    void replace(const Discussion &discussion);
    // Drops the discussion; false when the list does not hold it.
    bool remove(qint64 id);

private:
    Job<Paginated<Discussion>> fetch(int page);

    QString m_slug;
    CommunitiesRepository &m_repository;
    ListCore<Discussion> m_items;
};

// Keyed by the community's slug. Per account, while a view shows the list.
extern const Family<DiscussionsController, QString> discussionsProvider;

// The discussions list of the community, when it is open; none otherwise
// (nothing is fetched for it).
Handle<DiscussionsController> openDiscussions(ProviderContainer &container, const QString &slug);

} // namespace pelm
