#pragma once

#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "posts/application/post_list_controller.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace pelm {

class PagedListModel;

// The model of one post list view: which list it shows (named once, when the
// view starts), when it pages, where the interstitial goes, and the toast for
// a failure that hits a list already on screen. The list lives while a view
// holds it.
class PostListPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kind MEMBER m_kind)
    Q_PROPERTY(QString arg MEMBER m_arg)
    Q_PROPERTY(pelm::PagedListModel *list READ list NOTIFY changed)
    // Page 1 is loading again under the rows shown.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY stateChanged)
    // The row after which the interstitial stands: the third, or the last of
    // a shorter list; -1 for an empty list.
    Q_PROPERTY(int interstitialAfter READ interstitialAfter NOTIFY stateChanged)

public:
    explicit PostListPage(QObject *parent = nullptr);
    ~PostListPage() override;

    PagedListModel *list() const;
    PostListController *controller() const { return m_list.get(); }
    bool refreshing() const;
    int interstitialAfter() const;

    // Page 1 again, keeping the rows until it arrives.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void loadMore();
    // A card's post left the list (deleted, hidden, published, muted).
    Q_INVOKABLE void remove(double postId);

signals:
    void stateChanged();

protected:
    void onStart() override;

private:
    void followState();

    QString m_kind;
    QString m_arg;
    Handle<PostListController> m_list;
    bool m_hadError = false;
    bool m_hadLoadMoreError = false;
};

} // namespace pelm
