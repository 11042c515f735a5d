#pragma once

#include "core/models/post.h"
#include "core/network/upload_file.h"
#include "core/presentation/form_model.h"
#include "core/utils/job.h"
#include "features/feed/presentation/composer/composer_audience.h"
#include "features/feed/presentation/composer/composer_media.h"
#include "features/feed/presentation/composer/draft_autosave.h"
#include "features/feed/presentation/composer/poll_draft_model.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

struct PostDraft;

// Writes a new post, on the user's own wall or on a community's, or edits
// one. A new post takes a text, pictures and a video (media), a poll, an
// audience and a later publication time; an edit changes the text and the
// pictures. The unsent text of a new post is kept as a draft of its wall.
// Every limit is checked before a file is read or anything is sent.
class ComposerPage : public pelm::FormModel {
    Q_OBJECT
    QML_ELEMENT
    // From the route: the post to edit, or the community whose wall gets the
    // new post (numbers, or nothing), and the community's name.
    Q_PROPERTY(QVariant editId READ editIdValue WRITE setEditId NOTIFY routeChanged)
    Q_PROPERTY(QVariant community READ communityValue WRITE setCommunity NOTIFY routeChanged)
    Q_PROPERTY(QString communityName READ communityName WRITE setCommunityName NOTIFY routeChanged)

    Q_PROPERTY(bool editing READ editing NOTIFY routeChanged)
    // False only while the post to edit is still on its way.
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(QString title READ title NOTIFY routeChanged)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY actionLabelChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY canSubmitChanged)
    // "Запись появится на стене «…»" on a community's wall, else empty.
    Q_PROPERTY(QString wallNote READ wallNote NOTIFY routeChanged)

    Q_PROPERTY(QString body READ body WRITE setBody NOTIFY bodyChanged)
    Q_PROPERTY(int maxBodyLength READ maxBodyLength CONSTANT)

    Q_PROPERTY(pelm::ComposerMedia *media READ media CONSTANT)
    Q_PROPERTY(pelm::PollDraftModel *poll READ poll CONSTANT)
    Q_PROPERTY(pelm::ComposerAudience *audience READ audience CONSTANT)
    // The service's word on the poll's question or answers.
    Q_PROPERTY(QString questionError READ questionError NOTIFY changed)

public:
    static inline const QString fallbackText = QStringLiteral("Не удалось опубликовать. Попробуйте ещё раз.");

    explicit ComposerPage(QObject *parent = nullptr);
    ~ComposerPage() override;

    QVariant editIdValue() const;
    void setEditId(const QVariant &id);
    QVariant communityValue() const;
    void setCommunity(const QVariant &id);
    QString communityName() const { return m_communityName; }
    void setCommunityName(const QString &name);

    bool editing() const { return m_editId.has_value(); }
    bool ready() const { return !editing() || m_editedPost.has_value(); }
    QString title() const;
    QString actionLabel() const;
    bool canSubmit() const;
    QString wallNote() const;
    QString bannerText() const override;
    QString questionError() const;

    QString body() const { return m_body; }
    void setBody(const QString &text);
    static int maxBodyLength() { return 5000; }

    ComposerMedia *media() { return &m_media; }
    PollDraftModel *poll() { return &m_poll; }
    ComposerAudience *audience() { return &m_audience; }

    // The date and time sheets, the audience menu and the friend-list sheet.
    Q_INVOKABLE void pickSchedule();
    Q_INVOKABLE void pickClosesAt();
    Q_INVOKABLE void openVisibilityMenu();
    Q_INVOKABLE void openFriendLists();

    Q_INVOKABLE void submit();

signals:
    void routeChanged();
    void readyChanged();
    void bodyChanged();
    void actionLabelChanged();
    void canSubmitChanged();

protected:
    void onStart() override;

private:
    Job<void> loadForEditing(qint64 id);
    Job<void> runCreate(PostDraft draft);
    Job<void> runUpdate(qint64 id, QString body, QList<UploadFile> images, QList<qint64> removed);
    void takeEdited(const Post &post);
    // A limit that only the moment of sending can tell, as the failure the
    // form shows; none when all is well.
    std::optional<ApiException> sendingCheck() const;
    PostDraft buildDraft() const;
    void notice(const QString &text);
    void close();

    std::optional<qint64> m_editId;
    std::optional<qint64> m_community;
    QString m_communityName;
    QString m_body;
    std::optional<Post> m_editedPost;

    ComposerMedia m_media;
    PollDraftModel m_poll;
    ComposerAudience m_audience;
    DraftAutosave m_draft;
};

} // namespace pelm
