/*
 * Shows one user's albums as cards and carries out what their menus ask. The albums controller,
 * acquired in onStart for the user name, holds the list; its changes and those of the session are
 * passed on as one signal, after which the view reads state and cards anew. Cards are built from
 * the list on each read and nothing is cached here. Creating, renaming, moving and deleting go
 * through that controller, while opening an album or the gallery only pushes a route.
 */
#include "features/photos/presentation/albums_page.h"

#include "core/navigation/app_routes.h"
#include "core/providers/session.h"
#include "core/utils/text_format.h"
#include "core/widgets/feedback.h"

namespace pelm {

// Shared by creating and renaming, here and on the album's own screen, so the same title rules
// hold in each; only the heading and the initial text differ.
QObject *promptAlbumTitle(QQuickItem *context, const QString &sheetTitle, const QString &initial,
                          const QObject *owner, Dialogs::Callback done)
{
    const QVariantMap options{{QStringLiteral("title"), sheetTitle},
                              {QStringLiteral("maxLength"), 80},
                              {QStringLiteral("hint"), QStringLiteral("Название альбома")},
                              {QStringLiteral("initial"), initial},
                              {QStringLiteral("allowEmpty"), false}};
    return Dialogs::promptSheet(context, options, owner, std::move(done));
}

void AlbumsPage::onStart()
{
    // The controller is chosen by the name held now, so username must be set before the start; a
    // later change does not acquire another one.
    m_albums = container().acquire(albumsProvider, m_username);
    connect(m_albums.get(), &AlbumsController::changed, this, &ScreenModel::changed);
    // Whose albums these are follows whoever is signed in.
    connect(&container().read(sessionProvider), &Session::changed, this, &ScreenModel::changed);
    emit changed();
}

bool AlbumsPage::own() const
{
    const std::optional<User> &user = container().read(sessionProvider).user();
    // The check for an empty name matters: a signed-in user without a user name also yields an
    // empty string and would otherwise match a screen whose name is not set.
    return !m_username.isEmpty() && user && user->usernameOrEmpty() == m_username;
}

QString AlbumsPage::title() const
{
    return own() ? QStringLiteral("Мои альбомы") : QStringLiteral("Альбомы");
}

int AlbumsPage::state() const
{
    // Before the start there is no controller, and that counts as loading. Loading is tested
    // before the error, so a retry that reports loading hides an earlier failure.
    if (!m_albums || m_albums->loading())
        return PageState::loading;
    return m_albums->hasError() ? PageState::failed : PageState::ready;
}

bool AlbumsPage::closed() const
{
    // The failed state implies a controller, as state() answers loading without one, so the
    // pointer can be used unchecked.
    return state() == PageState::failed && m_albums->errorStatus() == 403;
}

QString AlbumsPage::errorText() const
{
    return m_albums ? m_albums->errorMessage() : QString();
}

bool AlbumsPage::empty() const
{
    // This works because cardsFor gives no gallery card for an empty list; with one, the screen
    // could never count as empty.
    return state() == PageState::ready && cards().isEmpty();
}

QString AlbumsPage::emptySubtitle() const
{
    return own() ? QStringLiteral("Создайте первый — и загрузите в него снимки.") : QString();
}

QVariantList AlbumsPage::cards() const
{
    if (!m_albums || !m_albums->albums())
        return {};
    return cardsFor(*m_albums->albums(), own());
}

int AlbumsPage::columnsFor(qreal windowWidth)
{
    // The limits belong to the wider layout: 1100 gives 4 columns, 1099 gives 3, 700 still 3 and
    // 699 gives 2.
    if (windowWidth >= 1100)
        return 4;
    if (windowWidth >= 700)
        return 3;
    return 2;
}

QString AlbumsPage::countText(qint64 photos)
{
    return plural(photos, QStringLiteral("снимок"), QStringLiteral("снимка"), QStringLiteral("снимков"));
}

QVariantList AlbumsPage::cardsFor(const QList<Album> &albums, bool own)
{
    // Also keeps first() below from being called on an empty list.
    if (albums.isEmpty())
        return {};
    // The gallery wears the first cover there is.
    QString galleryCover = albums.first().coverUrlOrEmpty();
    // The first album that has a cover wins: with none, a.jpg and b.jpg in that order, the gallery
    // shows a.jpg. If no album has one, the value set above stays.
    for (const Album &album : albums) {
        if (album.coverUrl) {
            galleryCover = *album.coverUrl;
            break;
        }
    }
    const QString galleryTitle = QStringLiteral("Все фото");
    const QString gallerySubtitle = QStringLiteral("вся галерея");
    // The key "gallery" cannot clash with the album keys, which all begin with "album:". The
    // gallery has no album behind it, so its albumId is 0 and it has no menu.
    QVariantList cards{QVariantMap{{QStringLiteral("key"), QStringLiteral("gallery")},
                                   {QStringLiteral("albumId"), 0},
                                   {QStringLiteral("gallery"), true},
                                   {QStringLiteral("title"), galleryTitle},
                                   {QStringLiteral("subtitle"), gallerySubtitle},
                                   {QStringLiteral("cover"), galleryCover},
                                   {QStringLiteral("badge"), QStringLiteral("images")},
                                   {QStringLiteral("hasMenu"), false},
                                   {QStringLiteral("label"), galleryTitle + QStringLiteral(", ") + gallerySubtitle}}};
    for (const Album &album : albums) {
        const QString subtitle = countText(album.photosCount);
        QString label = album.title + QStringLiteral(", ") + subtitle;
        if (album.isSystem)
            label += QStringLiteral(", системный альбом");
        // The id goes out as a double and openAlbum and openMenu cast it back. hasMenu asks the
        // same menuEntries that openMenu uses, so a card offers a menu exactly when there would be
        // entries in it.
        cards.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("album:") + QString::number(album.id)},
                                 {QStringLiteral("albumId"), double(album.id)},
                                 {QStringLiteral("gallery"), false},
                                 {QStringLiteral("title"), album.title},
                                 {QStringLiteral("subtitle"), subtitle},
                                 {QStringLiteral("cover"), album.coverUrlOrEmpty()},
                                 {QStringLiteral("badge"), album.isSystem ? QStringLiteral("lock") : QString()},
                                 {QStringLiteral("hasMenu"), !menuEntries(album, albums, own).isEmpty()},
                                 {QStringLiteral("label"), label}});
    }
    return cards;
}

QVariantList AlbumsPage::menuEntries(const Album &album, const QList<Album> &albums, bool own)
{
    // Whether an album can move depends on its place among the others, so the whole list is
    // needed, not just the album.
    const AlbumMoves moves = AlbumMoves::of(albums, album.id, own);
    QVariantList entries;
    if (album.can.rename)
        entries.append(menuEntry(QStringLiteral("Переименовать"), "", "rename"));
    if (moves.up)
        entries.append(menuEntry(QStringLiteral("Выше"), "", "up"));
    if (moves.down)
        entries.append(menuEntry(QStringLiteral("Ниже"), "", "down"));
    if (album.can.delete_)
        entries.append(menuEntry(QStringLiteral("Удалить"), "", "delete", MenuTone::danger));
    return entries;
}

std::optional<Album> AlbumsPage::albumOf(qint64 id) const
{
    // The result is a copy, so it stays valid when the controller replaces its list; an unknown id
    // gives nothing.
    if (!m_albums || !m_albums->albums())
        return std::nullopt;
    for (const Album &album : *m_albums->albums()) {
        if (album.id == id)
            return album;
    }
    return std::nullopt;
}

void AlbumsPage::openGallery()
{
    navigator().push(AppRoutes::userPhotosPath(m_username));
}

void AlbumsPage::openAlbum(double albumId)
{
    navigator().push(AppRoutes::albumPath(qint64(albumId)));
}

void AlbumsPage::reload()
{
    if (m_albums)
        m_albums->reload();
}

void AlbumsPage::openMenu(double albumId, QQuickItem *control)
{
    const std::optional<Album> album = albumOf(qint64(albumId));
    if (!album)
        return;
    // A found album proves that both the controller and its list are there, so neither is checked
    // again. Entries are worked out afresh, not taken from the card.
    const QVariantList entries = menuEntries(*album, *m_albums->albums(), own());
    if (entries.isEmpty())
        return;
    // The card may be rebuilt while the menu is open; the screen asks on.
    QQuickItem *anchor = control ? control : view();
    // The album is captured by value: the choice comes later and acts on the album as it was when
    // the menu opened.
    Dialogs::showAppMenu(anchor, entries, this, [this, album = *album](const QVariant &key) {
        if (key.isValid())
            menuChosen(key.toString(), album);
    });
}

void AlbumsPage::menuChosen(const QString &key, const Album &album)
{
    // The menu's answer arrives later than the checks in openMenu, so the controller is tested
    // again.
    if (!m_albums)
        return;
    if (key == QLatin1String("rename")) {
        // The job is started only when a title was given; a dismissed sheet sends nothing.
        promptAlbumTitle(view(), QStringLiteral("Переименовать"), album.title, this, [this, album](const QVariant &title) {
            if (title.isValid())
                runUserAction(this, renameAlbum(album, title.toString()), this);
        });
    } else if (key == QLatin1String("up") || key == QLatin1String("down")) {
        // The menu keys double as the direction words, "up" and "down", that the repository's
        // moveAlbum expects, so renaming a key would change the request.
        runUserAction(this, m_albums->move(album, key), this);
    } else if (key == QLatin1String("delete")) {
        const QString question = QStringLiteral("Удалить альбом «") + album.title + QStringLiteral("»?");
        // With five photos this reads "Все 5 снимков будут удалены."
        const QString message = QStringLiteral("Все ") + countText(album.photosCount) + QStringLiteral(" будут удалены.");
        Dialogs::confirm(view(), question, {{QStringLiteral("message"), message}}, this,
                         [this, album](const QVariant &confirmed) {
                             // Tested once more because the confirmation may be answered much
                             // later than it was asked.
                             if (confirmed.toBool() && m_albums)
                                 runUserAction(this, m_albums->remove(album), this, deletedText);
                         });
    }
}

void AlbumsPage::create()
{
    // Refused here too, whatever the view shows, since the session can change while the screen is
    // open.
    if (!own())
        return;
    promptAlbumTitle(view(), QStringLiteral("Новый альбом"), QString(), this, [this](const QVariant &title) {
        if (title.isValid())
            createAlbum(title.toString());
    });
}

Job<void> AlbumsPage::createAlbum(QString title)
{
    // A handle of its own keeps the controller in use across the suspension, independent of the
    // member.
    const Handle<AlbumsController> albums = m_albums;
    if (!albums)
        co_return;
    try {
        // The new album's id comes with the answer, so the screen can be opened only after it; a
        // failure skips the push and is shown instead. Errors are caught here because create()
        // starts this job without runUserAction.
        const Album album = co_await albums->create(std::move(title));
        navigator().push(AppRoutes::albumPath(album.id));
    } catch (...) {
        showError(this, std::current_exception());
    }
}

Job<void> AlbumsPage::renameAlbum(Album album, QString title)
{
    // Unlike createAlbum, nothing is caught: a failure leaves through the job to runUserAction,
    // which menuChosen wraps around it.
    const Handle<AlbumsController> albums = m_albums;
    if (albums)
        co_await albums->rename(std::move(album), std::move(title));
}

} // namespace pelm
