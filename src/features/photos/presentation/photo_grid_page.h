#pragma once

#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "features/photos/application/photo_list_controller.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace pelm {

class PagedListModel;

// The model of one photo grid: the list it shows, named once by the view
// (`kind` and `sourceId` of a PhotoSource) and held while the view stands,
// its columns at a window width, and where a tile leads.
class PhotoGridPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind MEMBER m_kind)
    Q_PROPERTY(QString sourceId MEMBER m_sourceId)
    // Off: the list is not asked for until this turns on (a tab not yet
    // chosen); once on, the list is kept.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(pelm::PhotoListController *list READ list NOTIFY changed)
    Q_PROPERTY(pelm::PagedListModel *pages READ pages NOTIFY changed)

public:
    using ScreenModel::ScreenModel;

    PhotoListController *list() const { return m_list.get(); }
    bool active() const { return m_active; }
    void setActive(bool active);
    PagedListModel *pages() const { return m_list ? m_list->model() : nullptr; }

    // 5 columns from 1100 logical pixels, 4 from 700, 3 below.
    Q_INVOKABLE static int columnsFor(qreal windowWidth);
    // The screen reader's words for a tile.
    Q_INVOKABLE static QString tileLabel(const pelm::Photo &photo);
    Q_INVOKABLE void open(qint64 photoId);

signals:
    void activeChanged();

protected:
    void onStart() override;

private:
    void acquire();

    bool m_started = false;
    bool m_active = true;
    QString m_kind;
    QString m_sourceId;
    Handle<PhotoListController> m_list;
};

} // namespace pelm
