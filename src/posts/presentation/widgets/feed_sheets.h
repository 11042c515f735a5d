#pragma once

#include "core/models/list_core.h"
#include "core/models/paginated.h"
#include "core/models/reaction.h"
#include "core/utils/job.h"
#include "core/widgets/dialogs.h"
#include "posts/data/comments_source.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQuickItem;

namespace pelm {

class Navigator;

// The feed's small sheets, shared by posts, comments, messages, people,
// photos and reels. None of them talks to the service: the caller acts on
// what a sheet hands back (or supplies the pages it shows). Each opens over
// the window of `context`, belongs to the page that holds it, and calls
// back only while `context` and `owner` are still there (Dialogs).

// The report sheet titled "Пожаловаться на " + `subject` (the accusative:
// "запись", "комментарий", "сообщение"). Hands back the chosen reason, for
// "Другое" the trimmed words typed, or nothing (an invalid QVariant) when
// dismissed.
QObject *showReportSheet(QQuickItem *context, const QString &subject, const QObject *owner, Dialogs::Callback done);

// The six reactions in a row, the current one marked. Hands back the emoji
// tapped, or nothing when dismissed.
QObject *showReactionPicker(QQuickItem *context, const std::optional<QString> &current, const QObject *owner,
                            Dialogs::Callback done);
// The emojis of the picker, in order; the second is the quick reaction.
const QStringList &pickerEmojis();

// Who reacted, page by page from `loadPage` (pages count from 1); a tap on
// a person with a user name closes the sheet and opens their page.
using ReactorPageLoader = std::function<Job<Paginated<Reactor>>(int page)>;
QObject *showReactorsSheet(QQuickItem *context, ReactorPageLoader loadPage);

// The comment of a repost to the viewer's own page. Hands back the trimmed
// comment (possibly empty) when "Поделиться" is pressed, or nothing when
// dismissed.
QObject *showRepostSheet(QQuickItem *context, const QObject *owner, Dialogs::Callback done);

// The thread of a photo or a reel in a tall sheet, writable. Calls back
// with nothing once closed.
QObject *showCommentsSheet(QQuickItem *context, const CommentsSource &source, const QObject *owner = nullptr,
                           Dialogs::Callback done = {});

// What the report sheet holds while open: the reason picked and the words
// for "Другое", and what the sheet may send.
class ReportForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList reasons READ reasons CONSTANT)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY changed)
    Q_PROPERTY(QString otherText READ otherText WRITE setOtherText NOTIFY changed)
    Q_PROPERTY(int maxTextLength READ maxTextLength CONSTANT)
    // "Другое" is picked: the words are asked for.
    Q_PROPERTY(bool needsText READ needsText NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    // What the sheet hands back: the reason, or the trimmed words.
    Q_PROPERTY(QString result READ result NOTIFY changed)
public:
    static inline const QString otherReason = QStringLiteral("Другое");

    using QObject::QObject;

    // The reasons, in order; the reason sent is the text itself.
    static const QStringList &reportReasons();
    QStringList reasons() const { return reportReasons(); }
    QString reason() const { return m_reason; }
    // Only one of the reasons; anything else is ignored.
    void setReason(const QString &reason);
    QString otherText() const { return m_otherText; }
    // Kept to 1000 characters.
    void setOtherText(const QString &text);
    bool needsText() const { return m_reason == otherReason; }
    bool canSend() const;
    QString result() const;
    static int maxTextLength() { return 1000; }

signals:
    void changed();

private:
    QString m_reason;
    QString m_otherText;
};

// The pages of the reactors sheet: loads the first page at once, the next
// page when the list is scrolled within 200 pixels of its end; a failed next
// page is asked for again when the list comes back to its end.
class ReactorList : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A reactor list comes with its sheet.")
    Q_PROPERTY(pelm::PagedListModel *model READ model CONSTANT)
    // The total the service reports, once a first page arrived without a failure.
    Q_PROPERTY(bool totalShown READ totalShown NOTIFY changed)
    Q_PROPERTY(double total READ total NOTIFY changed)

public:
    static inline const QString loadFailedText = QStringLiteral("Не удалось загрузить.");
    static constexpr qreal pagingDistance = 200;

    ReactorList(ReactorPageLoader loadPage, Navigator &navigator, QObject *parent = nullptr);

    PagedListModel *model() { return m_reactors.model(); }
    bool totalShown() const;
    double total() const { return double(m_total); }

    // The first page again (the retry of the failed sheet).
    Q_INVOKABLE void retry() { m_reactors.refresh(); }
    // Opens the page of the row's person; false (nothing happens) for one
    // without a user name.
    Q_INVOKABLE bool open(qint64 rowId);

signals:
    void changed();

private:
    Job<Paginated<Reactor>> loadPage(int page);

    ReactorPageLoader m_loadPage;
    Navigator &m_navigator;
    qint64 m_total = 0;
    // People may stand in the list more than once (deleted accounts): rows
    // are numbered in the order they arrive, from 1 for each first page.
    qint64 m_nextRowId = 1;
    ListCore<Reactor> m_reactors;
};

} // namespace pelm
