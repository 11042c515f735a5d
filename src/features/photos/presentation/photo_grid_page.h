#pragma once

#include "core/presentation/deferred_screen_model.h"
#include "core/providers/provider_container.h"
#include "features/photos/application/photo_list_controller.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace pelm {

class PagedListModel;

// The model of one photo grid: the list it shows, named once by the view
// (`kind` and `sourceId` of a PhotoSource) and held while the view stands
// (taken once the grid is shown), its columns at a window width, and where
// a tile leads.
class PhotoGridPage : public pelm::DeferredScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind MEMBER m_kind)
    Q_PROPERTY(QString sourceId MEMBER m_sourceId)
    Q_PROPERTY(pelm::PhotoListController *list READ list NOTIFY changed)
    Q_PROPERTY(pelm::PagedListModel *pages READ pages NOTIFY changed)

public:
    using DeferredScreenModel::DeferredScreenModel;

    PhotoListController *list() const { return m_list.get(); }
    PagedListModel *pages() const { return m_list ? m_list->model() : nullptr; }

    // 5 columns from 1100 logical pixels, 4 from 700, 3 below.
    Q_INVOKABLE static int columnsFor(qreal windowWidth);
    // The screen reader's words for a tile.
    Q_INVOKABLE static QString tileLabel(const pelm::Photo &photo);
    Q_INVOKABLE void open(qint64 photoId);

protected:
    void onShown() override;

private:
    QString m_kind;
    QString m_sourceId;
    Handle<PhotoListController> m_list;
};

} // namespace pelm
