#pragma once

#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace pelm {

class PostListController;

// The posts of one hashtag. The title is the tag as the service spells it in
// the list's first page, else as the link named it.
class TagPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // Without "#", as the route decoded it.
    Q_PROPERTY(QString name MEMBER m_name)
    // Without "#".
    Q_PROPERTY(QString tag READ tag NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptySubtitle READ emptySubtitle NOTIFY changed)

public:
    explicit TagPage(QObject *parent = nullptr);
    ~TagPage() override;

    QString tag() const;
    QString emptyTitle() const;
    QString emptySubtitle() const;

protected:
    void onStart() override;

private:
    QString m_name;
    Handle<PostListController> m_list;
};

} // namespace pelm
