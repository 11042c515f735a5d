#pragma once

#include "core/models/community.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/communities/presentation/forms/community_form_base.h"

#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pelm {

class DiscussionController;

// Opens a discussion in a community (no id) or edits one. A new discussion
// leads first in the community's open list; an edited one shows at once
// wherever it is open.
class DiscussionFormPage : public pelm::CommunityRecordForm {
    Q_OBJECT
    QML_ELEMENT
    // The discussion to edit; undefined for a new one.
    Q_PROPERTY(QVariant discussionId READ discussionIdValue WRITE setDiscussionId NOTIFY routeChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY fieldsChanged)
    Q_PROPERTY(QString body READ body WRITE setBody NOTIFY fieldsChanged)

public:
    static inline const QString saveFailedText = QStringLiteral("Не удалось сохранить тему.");
    static inline const QString titleShortText = QStringLiteral("Заголовок — не короче трёх символов.");
    static constexpr int maxTitleLength = 150;
    static constexpr int maxBodyLength = 5000;

    explicit DiscussionFormPage(QObject *parent = nullptr);
    ~DiscussionFormPage() override;

    QVariant discussionIdValue() const { return recordIdValue(); }
    void setDiscussionId(const QVariant &id) { setRecordId(id); }
    std::optional<qint64> discussionId() const { return recordId(); }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { keepText(m_title, title, maxTitleLength); }
    QString body() const { return m_body; }
    void setBody(const QString &body) { keepText(m_body, body, maxBodyLength); }

    // Checks the title, then opens or saves the discussion.
    Q_INVOKABLE void save();

protected:
    void onStart() override;
    RecordLoad recordLoad() const override;
    void fill() override;

private:
    QString m_title;
    QString m_body;
    Handle<DiscussionController> m_controller;
};

} // namespace pelm
