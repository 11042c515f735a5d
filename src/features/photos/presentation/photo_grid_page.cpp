/*
 * Gives a photo grid its column count and tile labels, leads from a tile to its photo, and holds
 * the list controller from onShown() on; until then list() and pages() are null.
 */
#include "features/photos/presentation/photo_grid_page.h"

#include "core/navigation/app_routes.h"

namespace pelm {

int PhotoGridPage::columnsFor(qreal windowWidth)
{
    if (windowWidth >= 1100)
        return 5;
    if (windowWidth >= 700)
        return 4;
    return 3;
}

QString PhotoGridPage::tileLabel(const Photo &photo)
{
    // simplified() folds line breaks and runs of spaces, so a caption of blanks alone adds no
    // colon.
    const QString caption = photo.descriptionOrEmpty().simplified();
    QString label = photo.isAvatar ? QStringLiteral("Фото на аватаре") : QStringLiteral("Фото");
    if (!caption.isEmpty())
        label += QStringLiteral(": ") + caption;
    return label;
}

void PhotoGridPage::open(qint64 photoId)
{
    navigator().push(AppRoutes::photoPath(photoId));
}

void PhotoGridPage::onShown()
{
    m_list = container().acquire(photoListProvider, PhotoSource{m_kind, m_sourceId});
    emit changed();
}

} // namespace pelm
