#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace pelm {

class BadgesController;
class ProviderContainer;
class Session;
class UpdateController;

// What the home shell and the section headers read: the unread counts, the
// signed-in user's name (for the photo entries), the offered update, the
// entries of the sidebar, bottom bar and more sheet, and how much of the
// window's bottom the floating bar covers.
//
// It reads nothing until `attach` is called, which the root view does when
// the shell is first shown: that is when the badges start polling and the
// daily update check runs, never before the first frame.
class HomeShellModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Shell)
    QML_SINGLETON
    Q_PROPERTY(int unreadMessages READ unreadMessages NOTIFY countsChanged)
    Q_PROPERTY(int unreadNotifications READ unreadNotifications NOTIFY countsChanged)
    Q_PROPERTY(int incomingRequests READ incomingRequests NOTIFY countsChanged)
    Q_PROPERTY(QString username READ username NOTIFY entriesChanged)
    Q_PROPERTY(QVariantList sidebarEntries READ sidebarEntries NOTIFY entriesChanged)
    Q_PROPERTY(QVariantList moreEntries READ moreEntries NOTIFY entriesChanged)
    Q_PROPERTY(QVariantList barEntries READ barEntries CONSTANT)
    Q_PROPERTY(bool updateAvailable READ updateAvailable NOTIFY updateChanged)
    Q_PROPERTY(QString updateTitle READ updateTitle NOTIFY updateChanged)
    // Below a narrow shell: the floating bar's height and gap, which lists
    // add to their bottom padding so their last rows scroll clear of it.
    Q_PROPERTY(qreal bottomInset READ bottomInset WRITE setBottomInset NOTIFY bottomInsetChanged)

public:
    static constexpr int railItemHeight = 46;
    static constexpr int railDividerHeight = 13;

    // No default for the container: QML 6.4 would build its own singleton
    // with a default constructor instead of asking create().
    explicit HomeShellModel(ProviderContainer *container, QObject *parent = nullptr);
    static HomeShellModel *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // Starts following the application's badges, update check and session;
    // once, however often it is called.
    Q_INVOKABLE void attach();
    // The same with given sources (tests); null leaves that source alone.
    void watch(BadgesController *badges, UpdateController *updates, Session *session);

    int unreadMessages() const;
    int unreadNotifications() const;
    int incomingRequests() const;
    QString username() const { return m_username; }
    QVariantList sidebarEntries() const { return sidebarEntriesFor(m_username); }
    QVariantList moreEntries() const { return moreEntriesFor(m_username); }
    QVariantList barEntries() const;
    bool updateAvailable() const;
    QString updateTitle() const;
    qreal bottomInset() const { return m_bottomInset; }
    void setBottomInset(qreal inset);

    // The entry lists. Each entry is a map of "label", "icon", "branch" (a
    // section index, or -1), "path" (pushed when there is no branch),
    // "count" ("messages", "notifications", "requests" or empty); sidebar
    // dividers are entries with "divider" true. "Фото" appears only for a
    // known user name.
    static QVariantList sidebarEntriesFor(const QString &username);
    static QVariantList moreEntriesFor(const QString &username);
    // The top of the sidebar's hover block for the entry at `index` of the
    // sidebar list: 46 px per item and 13 px per divider above it; no entry
    // (-1) counts as the first item. The list is an argument so that QML
    // bindings follow it when "Фото" comes or goes.
    Q_INVOKABLE static int railOffset(const QVariantList &entries, int index);
    // The sidebar entry that selects `branch`, or -1.
    Q_INVOKABLE static int railIndexOf(const QVariantList &entries, int branch);
    // Whether a window this wide gets the sidebar layout.
    Q_INVOKABLE static bool isWide(qreal width);

    // An entry's tap: its section, or its page pushed on top.
    Q_INVOKABLE void open(const QVariantMap &entry);

    Q_INVOKABLE void dismissUpdate();
    // Opens the update's download address; `context` is told when it can't.
    Q_INVOKABLE void downloadUpdate(QObject *context);

signals:
    void countsChanged();
    void entriesChanged();
    void updateChanged();
    void bottomInsetChanged();

private:
    void followSession();

    QPointer<ProviderContainer> m_container;
    QPointer<BadgesController> m_badges;
    QPointer<UpdateController> m_updates;
    QPointer<Session> m_session;
    QString m_username;
    qreal m_bottomInset = 0;
    bool m_attached = false;
};

} // namespace pelm
