#pragma once

#include "core/models/media.h"
#include "core/presentation/deferred_screen_model.h"
#include "core/providers/provider_container.h"
#include "features/reels/application/reel_list_controller.h"

#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace pelm {

class PagedListModel;

// The model of one grid of reel posters: the list it shows, named once by
// the view and held while the view stands (taken once the grid is shown),
// its columns at a window width, and the words a tile is read with.
class ReelGridPage : public pelm::DeferredScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sourceKind MEMBER m_kind)
    Q_PROPERTY(QString sourceKey MEMBER m_key)
    Q_PROPERTY(pelm::ReelListController *list READ list NOTIFY listChanged)
    Q_PROPERTY(pelm::PagedListModel *pages READ pages NOTIFY listChanged)
    // The first page failed because the owner's profile is closed.
    Q_PROPERTY(bool closed READ closed NOTIFY changed)

public:
    // Posters stand upright, as the videos do.
    static constexpr qreal tileAspect = 9.0 / 16.0;

    using DeferredScreenModel::DeferredScreenModel;

    ReelListController *list() const { return m_list.get(); }
    PagedListModel *pages() const { return m_list ? m_list->model() : nullptr; }
    bool closed() const;

    // 6 columns from 1100 logical pixels, 4 from 700, 3 below.
    Q_INVOKABLE static int columnsFor(qreal windowWidth);
    Q_INVOKABLE static qreal tileHeightFor(qreal tileWidth) { return tileWidth / tileAspect; }
    // The screen reader's words for a tile.
    Q_INVOKABLE static QString tileLabel(const pelm::Reel &reel);
    // The player over the whole application, on this grid's list at the
    // tile's index.
    Q_INVOKABLE void open(int index, QQuickItem *control);

signals:
    void listChanged();

protected:
    void onShown() override;

private:
    QString m_kind;
    QString m_key;
    Handle<ReelListController> m_list;
};

} // namespace pelm
