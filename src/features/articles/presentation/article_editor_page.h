#pragma once

#include "core/models/article.h"
#include "core/network/upload_file.h"
#include "core/presentation/form_model.h"
#include "core/utils/job.h"

#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace pelm {

// The article editor: a new article (no slug) or one of the user's own. It
// saves drafts and publishes; after every save the open lists and the open
// reader of the article follow. A cover picked before the article exists
// waits and goes up with the first save.
class ArticleEditorPage : public pelm::FormModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString slug MEMBER m_slug NOTIFY changed)
    // PageState of the article to edit; ready at once for a new one.
    Q_PROPERTY(int state READ state NOTIFY changed)
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY changed)
    Q_PROPERTY(bool preview READ preview WRITE setPreview NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY fieldsChanged)
    Q_PROPERTY(QString excerpt READ excerpt WRITE setExcerpt NOTIFY fieldsChanged)
    Q_PROPERTY(QString body READ body WRITE setBody NOTIFY fieldsChanged)
    Q_PROPERTY(QString counterText READ counterText NOTIFY fieldsChanged)
    Q_PROPERTY(bool bodyEmpty READ bodyEmpty NOTIFY fieldsChanged)
    Q_PROPERTY(QString titleError READ titleError NOTIFY changed)
    Q_PROPERTY(QString excerptError READ excerptError NOTIFY changed)
    Q_PROPERTY(QString bodyError READ bodyError NOTIFY changed)
    Q_PROPERTY(QString coverError READ coverError NOTIFY changed)
    // The picture in the cover box: the pending cover, else the article's.
    Q_PROPERTY(QUrl coverSource READ coverSource NOTIFY changed)
    Q_PROPERTY(bool hasCover READ hasCover NOTIFY changed)
    Q_PROPERTY(bool coverBusy READ coverBusy NOTIFY changed)
    Q_PROPERTY(bool savingDraft READ savingDraft NOTIFY changed)
    Q_PROPERTY(bool publishing READ publishing NOTIFY changed)
    // "Сохранить черновик" is offered for a new article or a draft.
    Q_PROPERTY(bool draftable READ draftable NOTIFY changed)
    Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    // {key, icon, tooltip} of the nine formatting tools.
    Q_PROPERTY(QVariantList tools READ tools CONSTANT)

public:
    static inline const QString saveFailedText = QStringLiteral("Не удалось сохранить.");
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить материал.");
    static constexpr int maxTitleLength = 200;
    static constexpr int maxExcerptLength = 500;
    static constexpr int maxBodyLength = 100000;

    explicit ArticleEditorPage(QObject *parent = nullptr);

    bool busy() const override { return m_savingDraft || m_publishing; }
    int state() const;
    QString loadError() const { return m_loadError; }
    QString headerTitle() const;
    bool preview() const { return m_preview; }
    void setPreview(bool preview);
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString excerpt() const { return m_excerpt; }
    void setExcerpt(const QString &excerpt);
    QString body() const { return m_body; }
    void setBody(const QString &body);
    QString counterText() const;
    bool bodyEmpty() const { return m_body.trimmed().isEmpty(); }
    QString titleError() const { return fieldError({}, QStringLiteral("title")); }
    QString excerptError() const { return fieldError({}, QStringLiteral("excerpt")); }
    QString bodyError() const { return fieldError({}, QStringLiteral("body")); }
    QString coverError() const { return fieldError({}, QStringLiteral("cover")); }
    QUrl coverSource() const;
    bool hasCover() const { return !coverSource().isEmpty(); }
    bool coverBusy() const { return m_coverBusy; }
    bool savingDraft() const { return m_savingDraft; }
    bool publishing() const { return m_publishing; }
    bool draftable() const { return !m_article || m_article->isDraft; }
    QString primaryLabel() const;
    QString note() const;
    QVariantList tools() const;

    std::optional<Article> article() const { return m_article; }
    std::optional<UploadFile> pendingCover() const { return m_pendingCover; }

    // Applies tool `key` to the body with the field's selection; gives the
    // selection to set afterwards, [start, end] (empty for no such tool).
    Q_INVOKABLE QVariantList applyTool(const QString &key, int selectionStart, int selectionEnd);
    Q_INVOKABLE void reload();
    // A picture chosen in the file dialog (a local file's URL).
    Q_INVOKABLE void pickCover(const QUrl &file);
    Q_INVOKABLE void removeCover();
    Q_INVOKABLE void save(bool publish);

signals:
    void fieldsChanged();

protected:
    void onStart() override;

private:
    Job<void> load();
    Job<void> runSave(bool publish);
    Job<void> takeCover(UploadFile picked);
    Job<void> runRemoveCover();
    // The service's answer, asked at `askedAt`, for the lists and the reader.
    void adopt(const Article &article, quint64 askedAt);

    QString m_slug;
    bool m_loading = false;
    QString m_loadError;
    bool m_preview = false;
    QString m_title;
    QString m_excerpt;
    QString m_body;
    std::optional<Article> m_article;
    std::optional<UploadFile> m_pendingCover;
    // Where fitted covers are written; removed with the editor.
    std::unique_ptr<QTemporaryDir> m_coverFolder;
    bool m_coverBusy = false;
    bool m_savingDraft = false;
    bool m_publishing = false;
};

} // namespace pelm
