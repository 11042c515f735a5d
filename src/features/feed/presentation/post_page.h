#pragma once

#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace pelm {

class PostEntry;

// The post screen: one post read from the cache, loaded again when the
// screen opens. A post already cached shows at once and stays when the load
// fails; without one the screen shows the load, its failure or that the post
// is gone.
class PostPage : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double postId MEMBER m_id)
    Q_PROPERTY(Body body READ body NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // A load runs, also of a post already shown (the pull's progress).
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    // The card's delete is under way: the post leaves the cache before the
    // card has shown the outcome and closed the screen, so the card stays.
    Q_PROPERTY(bool deleting READ deleting WRITE setDeleting NOTIFY changed)

public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить запись.");

    // What the screen shows. (QML reads an enumeration's capitalised names
    // only.)
    enum Body { Loading, Failed, Gone, Shown };
    Q_ENUM(Body)

    explicit PostPage(QObject *parent = nullptr);
    ~PostPage() override;

    Body body() const;
    QString errorText() const { return m_error; }
    bool loading() const { return m_loading; }
    bool refreshing() const { return m_refreshing; }
    bool deleting() const { return m_deleting; }
    void setDeleting(bool deleting);

    // Also the retry of the error state and the pull of the post.
    Q_INVOKABLE void load();
    // The card's post left (deleted, hidden, published, muted): the screen
    // closes.
    Q_INVOKABLE void close();

protected:
    void onStart() override;

private:
    Job<void> runLoad();

    double m_id = 0;
    Handle<PostEntry> m_entry;
    bool m_loading = false;
    bool m_refreshing = false;
    bool m_deleting = false;
    QString m_error;
};

} // namespace pelm
