#pragma once

#include "core/presentation/screen_model.h"
#include "core/providers/provider_container.h"
#include "core/utils/job.h"
#include "features/messages/application/thread_controller.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

namespace pelm {

class DraftStorage;
class OutgoingSends;
struct OutgoingMessage;
struct UploadFile;

// The input row under a conversation: what the row shows for the thread's
// reply, edit, send and block state, and what typing, Enter, the send
// button and the attach button do. The typed text is kept as the draft of
// `draftKey` (written once typing pauses, and when the row goes) and put
// back into an empty field when the row comes again. An edit borrows the
// field: what was typed before it is the draft meanwhile, and is back in
// the field when the edit ends. A send goes on when the row goes; should
// it fail then, its text returns to the draft (see OutgoingSends).
//
// The view mirrors its field into `text` and follows the requests to move
// the caret or the focus; everything else it reads from here.
class ComposerModel : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pelm::ThreadController *thread READ thread WRITE setThread NOTIFY threadChanged)
    // "conv:<id>" or "user:<username>".
    Q_PROPERTY(QString draftKey READ draftKey WRITE setDraftKey NOTIFY changed)
    // The field's text as typed.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The trimmed text is not empty: the send button works.
    Q_PROPERTY(bool hasText READ hasText NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    Q_PROPERTY(bool canAttach READ canAttach NOTIFY changed)
    // Sending is refused here: the row is only the notice.
    Q_PROPERTY(bool blocked READ blocked NOTIFY changed)
    Q_PROPERTY(QString blockText READ blockText NOTIFY changed)
    // Only the user's own block can be lifted from here.
    Q_PROPERTY(bool canUnblock READ canUnblock NOTIFY changed)
    // The bar over the field: the edit bar, else the reply bar.
    Q_PROPERTY(bool barShown READ barShown NOTIFY changed)
    Q_PROPERTY(QString barIcon READ barIcon NOTIFY changed)
    Q_PROPERTY(QString barTitle READ barTitle NOTIFY changed)
    Q_PROPERTY(QString barText READ barText NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(QString sendIcon READ sendIcon NOTIFY changed)
    Q_PROPERTY(QString sendTooltip READ sendTooltip NOTIFY changed)
    // The name filters of the two open dialogs.
    Q_PROPERTY(QStringList photoFilters READ photoFilters CONSTANT)
    Q_PROPERTY(QStringList fileFilters READ fileFilters CONSTANT)

public:
    static constexpr int maxLength = 5000;
    static constexpr int maxFiles = 10;
    static constexpr qint64 maxFileBytes = 10485760;
    static constexpr std::chrono::milliseconds draftDelay{400};
    static inline const QString tooLongText = QStringLiteral("Слишком длинное сообщение (до 5000 знаков).");
    static inline const QString tooManyFilesText = QStringLiteral("Не больше 10 файлов за раз.");
    static inline const QString pickFailedText = QStringLiteral("Не удалось выбрать файл.");

    explicit ComposerModel(QObject *parent = nullptr);
    // Writes the field's text as the draft, unless a message is being edited.
    ~ComposerModel() override;

    ThreadController *thread() const { return m_thread; }
    void setThread(ThreadController *thread);
    QString draftKey() const { return m_draftKey; }
    void setDraftKey(const QString &key);
    QString text() const { return m_text; }
    void setText(const QString &text);

    bool hasText() const { return !m_text.trimmed().isEmpty(); }
    bool sending() const;
    bool editing() const;
    bool canAttach() const { return !sending() && !editing(); }
    bool blocked() const { return !blockCode().isEmpty(); }
    QString blockText() const { return blockText(blockCode()); }
    bool canUnblock() const;
    bool barShown() const;
    QString barIcon() const;
    QString barTitle() const;
    QString barText() const;
    QString hint() const;
    QString sendIcon() const;
    QString sendTooltip() const;
    static QStringList photoFilters();
    static QStringList fileFilters();

    // The notice of a block, by its code; empty for none or an unknown one.
    static QString blockText(const QString &code);
    // "Файл «отчёт.pdf» больше 10 МБ."
    static QString tooLargeText(const QString &fileName);

    // The files of one pick as the file system describes them.
    struct Picked;

    // Tests shorten the pause before a draft is written.
    void setDraftDelay(std::chrono::milliseconds delay) { m_draftTimer.setInterval(delay); }

    // The send button, and Enter: sends the text, or saves the edit.
    Q_INVOKABLE void submit();
    // A key pressed in the field; true when it was taken here. Enter (also
    // the keypad's) submits; with Shift, Control or Alt it stays the
    // field's (a line break).
    Q_INVOKABLE bool keyPressed(int key, int modifiers, bool autoRepeat = false);
    // Escape in the field: leaves edit mode, else reply mode; false when
    // there was neither.
    Q_INVOKABLE bool escapePressed();
    // The close button of the bar.
    Q_INVOKABLE void closeBar();
    // The attach button: asks photo or file, then the view opens its dialog.
    Q_INVOKABLE void attach();
    // What the open dialog gave: checked, then sent at once with the text
    // as its caption.
    Q_INVOKABLE void sendFiles(const QList<QUrl> &files);

signals:
    void threadChanged();
    void textChanged();
    // The view gives the field the focus, and puts the caret at the end
    // when asked.
    void focusRequested(bool caretToEnd);
    // The caret goes to the end without taking the focus.
    void caretToEndRequested();
    // The field gives up the focus (the attach sheet opens).
    void focusReleased();
    // The view opens its dialog: "photo" or "file".
    void pickRequested(const QString &kind);

protected:
    void onStart() override;

private:
    QString blockCode() const;
    void followThread();
    void restoreDraft();
    Job<void> readDraft(QString key);
    void writeDraft();
    void clearDraft();
    // A failed send's text, come back while this row shows its draft.
    void takeBack(const QString &draftKey, const QString &text);
    // Sends through OutgoingSends, which sees the send to its end.
    Job<void> dispatch(const OutgoingMessage &message);
    Job<void> send();
    Job<void> sendPicked(QList<QUrl> files);

    QPointer<ThreadController> m_thread;
    QString m_draftKey;
    QString m_text;
    bool m_hadText = false;
    bool m_started = false;
    bool m_restoreAsked = false;
    // The edit and reply targets last seen, to tell a new one.
    std::optional<qint64> m_editingId;
    std::optional<qint64> m_replyId;
    // What the field held when the edit began.
    std::optional<QString> m_beforeEdit;
    Guarded<DraftStorage> m_drafts;
    Guarded<OutgoingSends> m_sends;
    QTimer m_draftTimer;
};

} // namespace pelm
