/*
 * Backs a grid of reel posters and opens the player from a tile. Until onShown takes the list from
 * its provider, list and pages are null and open does nothing. From then on the list's state
 * changes are passed on as this model's own changed signal.
 */
#include "features/reels/presentation/reel_grid_page.h"

#include "core/utils/text_format.h"
#include "core/widgets/dialogs.h"

namespace pelm {

int ReelGridPage::columnsFor(qreal windowWidth)
{
    if (windowWidth >= 1100)
        return 6;
    if (windowWidth >= 700)
        return 4;
    return 3;
}

QString ReelGridPage::tileLabel(const Reel &reel)
{
    QString label = reel.isProcessing() ? QStringLiteral("Клип обрабатывается") : QStringLiteral("Клип");
    label += QStringLiteral(", ") + viewsText(reel.viewsCount);
    // Line breaks and runs of spaces become single spaces, and a caption of blanks alone adds no
    // colon.
    const QString caption = reel.captionOrEmpty().simplified();
    if (!caption.isEmpty())
        label += QStringLiteral(": ") + caption;
    return label;
}

void ReelGridPage::open(int index, QQuickItem *control)
{
    if (!m_list || index < 0 || index >= m_list->model()->count())
        return;
    const QVariantMap properties{{QStringLiteral("sourceKind"), m_kind},
                                 {QStringLiteral("sourceKey"), m_key},
                                 {QStringLiteral("index"), index}};
    Dialogs::open(control ? control : view(), QStringLiteral("ReelsLayer.qml"), properties, this, {});
}

// Holds just while no page has loaded and no load runs, so a retry clears it until the answer
// comes.
bool ReelGridPage::closed() const
{
    const PagedListModel *model = pages();
    return model && !model->loaded() && !model->loading() && model->errorStatus() == 403;
}

void ReelGridPage::onShown()
{
    // The handle is set before the signals go out, because their listeners read the list through
    // it.
    m_list = container().acquire(reelListProvider, ReelSource{m_kind, m_key});
    connect(m_list.get(), &ReelListController::stateChanged, this, &ScreenModel::changed);
    emit listChanged();
    emit changed();
}

} // namespace pelm
