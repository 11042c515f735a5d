#pragma once

#include "core/models/post.h"
#include "core/network/upload_file.h"
#include "core/presentation/form_model.h"
#include "core/utils/job.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

namespace pelm {

class FriendListsController;
struct PostDraft;

// Writes a new post, on the user's own wall or on a community's, or edits
// one. A new post takes a text, up to 10 images, one video, a poll, a later
// publication time and an audience; an edit changes the text and the images.
// The unsent text of a new post is kept as a draft of its wall. Every limit
// is checked here, before a file is read or anything is sent.
class ComposerPage : public pelm::FormModel {
    Q_OBJECT
    QML_ELEMENT
    // From the route: the post to edit, or the community whose wall gets the
    // new post (numbers, or nothing), and the community's name.
    Q_PROPERTY(QVariant editId READ editIdValue WRITE setEditId NOTIFY changed)
    Q_PROPERTY(QVariant community READ communityValue WRITE setCommunity NOTIFY changed)
    Q_PROPERTY(QString communityName READ communityName WRITE setCommunityName NOTIFY changed)

    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    // False only while the post to edit is still on its way.
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    // "Запись появится на стене «…»" on a community's wall, else empty.
    Q_PROPERTY(QString wallNote READ wallNote NOTIFY changed)

    Q_PROPERTY(QString body READ body WRITE setBody NOTIFY bodyChanged)
    Q_PROPERTY(int maxBodyLength READ maxBodyLength CONSTANT)

    // The picked images: {url (of the local file), name}.
    Q_PROPERTY(QVariantList images READ images NOTIFY changed)
    Q_PROPERTY(int freeImageSlots READ freeImageSlots NOTIFY changed)
    // The edited post's images: {id, url, removed}.
    Q_PROPERTY(QVariantList existingImages READ existingImages NOTIFY changed)
    Q_PROPERTY(bool hasVideo READ hasVideo NOTIFY changed)
    Q_PROPERTY(QString videoName READ videoName NOTIFY changed)

    Q_PROPERTY(bool pollOpen READ pollOpen NOTIFY changed)
    Q_PROPERTY(QString question READ question WRITE setQuestion NOTIFY changed)
    Q_PROPERTY(QStringList options READ options NOTIFY changed)
    Q_PROPERTY(int optionCount READ optionCount NOTIFY changed)
    Q_PROPERTY(bool canAddOption READ canAddOption NOTIFY changed)
    Q_PROPERTY(bool canRemoveOption READ canRemoveOption NOTIFY changed)
    Q_PROPERTY(bool multiple READ multiple WRITE setMultiple NOTIFY changed)
    Q_PROPERTY(bool anonymous READ anonymous WRITE setAnonymous NOTIFY changed)
    // A background's key, "" for none.
    Q_PROPERTY(QString background READ background WRITE setBackground NOTIFY changed)
    // The backgrounds on offer: {key, label, lightColors, darkColors}.
    Q_PROPERTY(QVariantList backgrounds READ backgrounds CONSTANT)
    Q_PROPERTY(bool hasClosesAt READ hasClosesAt NOTIFY changed)
    // "Дата закрытия", or "До 5 мая в 14:00".
    Q_PROPERTY(QString closesLabel READ closesLabel NOTIFY changed)
    Q_PROPERTY(QString questionError READ questionError NOTIFY changed)
    Q_PROPERTY(int maxQuestionLength READ maxQuestionLength CONSTANT)
    Q_PROPERTY(int maxOptionLength READ maxOptionLength CONSTANT)

    Q_PROPERTY(QString visibility READ visibility WRITE setVisibility NOTIFY changed)
    Q_PROPERTY(QString visibilityLabel READ visibilityLabel NOTIFY changed)
    Q_PROPERTY(QString visibilityIcon READ visibilityIcon NOTIFY changed)
    Q_PROPERTY(bool showFriendListChip READ showFriendListChip NOTIFY changed)
    // "Список: …", or "Все друзья".
    Q_PROPERTY(QString friendListLabel READ friendListLabel NOTIFY changed)

    Q_PROPERTY(bool scheduled READ scheduled NOTIFY changed)
    // "Выйдет 5 мая в 14:00".
    Q_PROPERTY(QString scheduleLabel READ scheduleLabel NOTIFY changed)

public:
    static constexpr int maxImages = 10;
    static constexpr qint64 maxVideoBytes = 104857600;
    static constexpr int minOptions = 2;
    static constexpr int maxOptions = 10;
    static constexpr int scheduleDays = 365;
    static constexpr std::chrono::milliseconds draftDelay{500};

    static inline const QString fallbackText = QStringLiteral("Не удалось опубликовать. Попробуйте ещё раз.");
    static inline const QString tooManyImagesText = QStringLiteral("Не больше 10 фото");
    static inline const QString imagePickFailedText = QStringLiteral("Не удалось выбрать фото");
    static inline const QString videoTooLargeText = QStringLiteral("Видео до 100 МБ");
    static inline const QString videoPickFailedText = QStringLiteral("Не удалось выбрать видео");
    static inline const QString pastScheduleText = QStringLiteral("Время публикации должно быть в будущем");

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

    QString body() const { return m_body; }
    void setBody(const QString &text);
    static int maxBodyLength() { return 5000; }

    QVariantList images() const;
    int freeImageSlots() const { return maxImages - int(m_images.size()); }
    QVariantList existingImages() const;
    QList<qint64> removedIds() const { return m_removedIds; }
    bool hasVideo() const { return m_video.has_value(); }
    QString videoName() const { return m_video ? m_video->filename : QString(); }

    bool pollOpen() const { return m_pollOpen; }
    QString question() const { return m_question; }
    void setQuestion(const QString &text);
    QStringList options() const { return m_options; }
    int optionCount() const { return int(m_options.size()); }
    bool canAddOption() const { return m_options.size() < maxOptions; }
    bool canRemoveOption() const { return m_options.size() > minOptions; }
    bool multiple() const { return m_multiple; }
    void setMultiple(bool value) { setFlag(m_multiple, value); }
    bool anonymous() const { return m_anonymous; }
    void setAnonymous(bool value) { setFlag(m_anonymous, value); }
    QString background() const { return m_background; }
    void setBackground(const QString &key);
    static QVariantList backgrounds();
    bool hasClosesAt() const { return m_closesAt.isValid(); }
    QString closesLabel() const;
    QString questionError() const;
    static int maxQuestionLength() { return 255; }
    static int maxOptionLength() { return 120; }

    QString visibility() const { return m_visibility; }
    void setVisibility(const QString &value);
    QString visibilityLabel() const;
    QString visibilityIcon() const;
    bool showFriendListChip() const;
    QString friendListLabel() const;
    // The list a "friends" post goes to: the chosen one while the viewer
    // still has it, else none (all friends).
    std::optional<qint64> audienceList() const;

    bool scheduled() const { return m_scheduledAt.isValid(); }
    QString scheduleLabel() const;

    // What the pickers offer first: the publication time chosen, else the
    // next full hour after an hour from now; the closing time chosen, else a
    // day from now.
    QDateTime scheduleOffer() const;
    QDateTime closesOffer() const;
    // A publication time before now is refused with a toast; returns
    // whether it was taken.
    bool setSchedule(const QDateTime &when);
    void setClosesAt(const QDateTime &when);

    // The menu of audiences and the friend-list sheet's rows ({id, label,
    // detail, checked}; -1 is all friends).
    QVariantList visibilityEntries() const;
    QVariantList friendListRows() const;

    // Before the image dialog opens: false, with a toast, when no image
    // may be added.
    Q_INVOKABLE bool beginPickImages();
    // The chosen files: as many as there are free places are kept, in order.
    Q_INVOKABLE void addImages(const QList<QUrl> &files);
    Q_INVOKABLE void removeImage(int index);
    // Marks an image of the edited post for removal, or takes the mark off.
    Q_INVOKABLE void toggleExisting(qint64 id);
    // A file over 100 MiB is refused by its size on disk, unread.
    Q_INVOKABLE void setVideoFile(const QUrl &file);
    Q_INVOKABLE void removeVideo();

    // Opens the poll editor, or closes it keeping what it holds.
    Q_INVOKABLE void togglePoll();
    Q_INVOKABLE void setOption(int index, const QString &text);
    Q_INVOKABLE void addOption();
    Q_INVOKABLE void removeOption(int index);
    Q_INVOKABLE void pickClosesAt();
    Q_INVOKABLE void clearClosesAt();

    Q_INVOKABLE void pickSchedule();
    Q_INVOKABLE void clearSchedule();
    Q_INVOKABLE void openVisibilityMenu();
    Q_INVOKABLE void openFriendLists();
    // A row of the friend-list sheet: a list's id, or -1 for all friends.
    Q_INVOKABLE void chooseFriendList(qint64 id);

    Q_INVOKABLE void submit();

signals:
    void bodyChanged();

protected:
    void onStart() override;

private:
    Job<void> restoreDraft(QString key);
    Job<void> loadForEditing(qint64 id);
    Job<void> runCreate(PostDraft draft);
    Job<void> runUpdate(qint64 id, QString body, QList<UploadFile> images, QList<qint64> removed);
    void saveDraft();
    void stopDrafts();
    void takeEdited(const Post &post);
    // A limit that only the moment of sending can tell, as the failure the
    // form shows; none when all is well.
    std::optional<ApiException> sendingCheck() const;
    PostDraft buildDraft() const;
    QStringList filledOptions() const;
    void notice(const QString &text);
    void close();

    std::optional<qint64> m_editId;
    std::optional<qint64> m_community;
    QString m_communityName;

    QString m_body;
    QList<UploadFile> m_images;
    std::optional<UploadFile> m_video;
    bool m_pollOpen = false;
    QString m_question;
    QStringList m_options{QString(), QString()};
    bool m_multiple = false;
    bool m_anonymous = false;
    QString m_background;
    QDateTime m_closesAt;
    QString m_visibility = QStringLiteral("everyone");
    QDateTime m_scheduledAt;
    std::optional<qint64> m_friendListId;
    std::optional<Post> m_editedPost;
    QList<qint64> m_removedIds;

    std::optional<QString> m_draftKey;
    bool m_followDrafts = false;
    QTimer m_draftTimer;
    QPointer<FriendListsController> m_friendLists;
};

} // namespace pelm
