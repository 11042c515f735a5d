/*
 * Collects a text, a background key and at most one picked picture or video, and publishes them as
 * a story. The view's media choice runs from chooseMedia() through mediaChosen() to
 * pickRequested(), and the chosen file comes back through picked(), the base class's checkPick()
 * and take(). publish() turns the form into a StoryDraft, and the coroutine send() uploads it,
 * hands the new story to the stories controller and leaves the page. The steps that change the
 * media return early while a publication or a file check runs, so the draft and the form cannot
 * drift apart halfway.
 */
#include "features/stories/presentation/story_create_page.h"

#include "core/models/media.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "features/stories/application/stories_controller.h"
#include "features/stories/data/stories_repository.h"
#include "core/widgets/text_limit.h"

#include <QVariantMap>

#include <cmath>
#include <exception>

namespace pelm {

namespace {

QVariantList colorList(const QList<QColor> &colors)
{
    QVariantList out;
    for (const QColor &color : colors)
        out.append(color);
    return out;
}

} // namespace

StoryCreatePage::StoryCreatePage(QObject *parent)
    : UploadFormModel({QStringLiteral("text"), QStringLiteral("image"), QStringLiteral("video")}, failedText, parent)
{
}

StoryCreatePage::~StoryCreatePage() = default;

void StoryCreatePage::onStart()
{
    // A guarded handle, locked only at the moment of use in send(), where a controller that is
    // gone is simply passed over.
    m_stories = container().guard(storiesProvider);
}

void StoryCreatePage::setText(const QString &text)
{
    FormModel::setText(m_text, TextLimit::fitted(m_text, text, maxTextLength));
}

void StoryCreatePage::setBackground(const QString &key)
{
    // Only a preset can be sent.
    if (StoryBackground::byKey(key))
        FormModel::setText(m_background, key);
}

QVariantList StoryCreatePage::backgrounds()
{
    QVariantList out;
    for (const StoryBackground &preset : StoryBackground::presets())
        out.append(QVariantMap{{QStringLiteral("key"), preset.key},
                               {QStringLiteral("label"), preset.label},
                               {QStringLiteral("colors"), colorList(preset.colors)}});
    return out;
}

QVariantList StoryCreatePage::previewColors() const
{
    // The key starts as a preset name and setBackground() lets in nothing but presets, so the
    // fallback to the first preset is for a default that is missing from the list. It needs at
    // least one preset.
    const auto preset = StoryBackground::byKey(m_background);
    return colorList(preset ? preset->colors : StoryBackground::presets().first().colors);
}

QString StoryCreatePage::mediaLine() const
{
    // take() leaves at most one of the two set, so the order of the checks decides nothing for a
    // picked file.
    if (m_video)
        return QStringLiteral("Видео: ") + m_video->filename;
    if (m_image)
        return QStringLiteral("Фото: ") + m_image->filename;
    return {};
}

QString StoryCreatePage::mediaActionIcon() const
{
    return hasMedia() ? QStringLiteral("layers") : QStringLiteral("image-plus");
}

QString StoryCreatePage::mediaActionTooltip() const
{
    return hasMedia() ? QStringLiteral("Заменить медиа") : QStringLiteral("Фото или видео");
}

QString StoryCreatePage::textHint() const
{
    return hasMedia() ? QStringLiteral("Подпись (необязательно)") : QStringLiteral("Что расскажете?");
}

QString StoryCreatePage::textError() const
{
    // The first field with a message wins, so the order of the keys given to the constructor is
    // the order of precedence.
    for (const QString &key : fieldKeys()) {
        const QString message = fieldError(QString(), key);
        if (!message.isEmpty())
            return message;
    }
    return {};
}

QStringList StoryCreatePage::imageFilters()
{
    return {QStringLiteral("Изображения (*.jpg *.jpeg *.png *.gif *.webp)")};
}

QStringList StoryCreatePage::videoFilters()
{
    return {QStringLiteral("Видео (*.mp4 *.mov *.webm *.mkv *.avi *.m4v)")};
}

QUrl StoryCreatePage::picturesFolder()
{
    return userFolder(QStandardPaths::PicturesLocation);
}

QUrl StoryCreatePage::videosFolder()
{
    return userFolder(QStandardPaths::MoviesLocation);
}

QString StoryCreatePage::sizeLabel(qint64 bytes)
{
    constexpr qint64 mebibyte = 1048576;
    // 512000 bytes give 512000 / 1024 = 500, "500 КБ". One byte below the limit still rounds to
    // "1024 КБ" and not to "1,0 МБ".
    if (bytes < mebibyte)
        return QString::number(qRound64(double(bytes) / 1024.0)) + QStringLiteral(" КБ");
    // One decimal, halves away from zero, with the Russian decimal comma.
    const double tenths = std::round(double(bytes) * 10.0 / double(mebibyte));
    // 1572864 bytes give 15 tenths and so "1,5 МБ". Rounding to whole tenths first leaves the
    // formatting nothing to round.
    return QString::number(tenths / 10.0, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" МБ");
}

QVariantList StoryCreatePage::mediaEntries() const
{
    // The last argument is the answer mediaChosen() gets back, as kind and source around a colon.
    // A change here must be made there too.
    QVariantList entries{menuEntry(QStringLiteral("Фото из галереи"), "images", "image:gallery"),
                         menuEntry(QStringLiteral("Снять фото"), "camera", "image:camera"),
                         menuEntry(QStringLiteral("Видео из галереи"), "film", "video:gallery"),
                         menuEntry(QStringLiteral("Снять видео"), "video", "video:camera")};
    if (hasMedia())
        entries.append(menuEntry(QStringLiteral("Убрать медиа"), "x", "clear"));
    return entries;
}

void StoryCreatePage::chooseMedia()
{
    if (busy() || checking())
        return;
    Dialogs::showAppMenu(view(), mediaEntries(), this, [this](const QVariant &answer) {
        if (answer.isValid())
            mediaChosen(answer.toString());
    });
}

void StoryCreatePage::mediaChosen(const QString &answer)
{
    // Checked again although chooseMedia() did so, because the state can change while the menu is
    // open.
    if (busy() || checking() || answer.isEmpty())
        return;
    if (answer == QLatin1String("clear")) {
        // Text and background stay: without media the text is the story itself again and no longer
        // a caption.
        m_image.reset();
        m_video.reset();
        m_mediaBytes = 0;
        emit changed();
        return;
    }
    // value() gives an empty string for a part that is not there, so an answer without a colon
    // cannot read past the list.
    const QStringList parts = answer.split(QLatin1Char(':'));
    const bool video = parts.value(0) == QLatin1String("video");
    if (parts.value(1) == QLatin1String("camera")) {
        // No camera is reachable from here: the pick fails as the platform's
        // picker would.
        showSnack(this, cameraFailedText, ToastTone::error);
        return;
    }
    emit pickRequested(video);
}

void StoryCreatePage::picked(const QUrl &file, bool video)
{
    if (busy() || checking() || file.isEmpty())
        return;
    // The form changes only when the check calls back with its result; until then the earlier
    // medium stays.
    checkPick(file, video ? videoFallbackName : imageFallbackName,
              [this, video](const std::optional<PickedFile> &found) { return take(found, video); });
}

void StoryCreatePage::pickFailed()
{
    showSnack(this, galleryFailedText, ToastTone::error);
}

bool StoryCreatePage::take(const std::optional<PickedFile> &picked, bool video)
{
    // A failed pick leaves the earlier medium, its size and any error as they were.
    if (!picked) {
        showSnack(this, galleryFailedText, ToastTone::error);
        return false;
    }
    // One medium at a time: the new pick replaces the other kind too.
    if (video) {
        m_video = picked->file;
        m_image.reset();
    } else {
        m_image = picked->file;
        m_video.reset();
    }
    m_mediaBytes = picked->bytes;
    // An earlier complaint, such as the one about an empty story, no longer fits the form once it
    // has a medium.
    m_error.reset();
    emit changed();
    return true;
}

void StoryCreatePage::publish()
{
    if (busy() || waitForCheck())
        return;
    // Only the sent text is trimmed; the field keeps what the user typed. A text of spaces alone
    // counts as empty.
    const QString text = m_text.trimmed();
    if (!hasMedia() && text.isEmpty()) {
        m_error = ApiException(nothingText);
        emit changed();
        return;
    }
    StoryDraft draft;
    // Copied, not moved: the form must still hold the file if the upload fails and the user tries
    // again.
    draft.image = m_image;
    draft.video = m_video;
    if (!text.isEmpty())
        draft.text = text;
    // A caption goes without the background it is not shown on.
    if (!hasMedia())
        draft.background = m_background;
    send(std::move(draft));
}

// The draft is taken by value so that it lives in the coroutine across the upload. Both ways out
// call finish() once, to match begin().
Job<void> StoryCreatePage::send(StoryDraft draft)
{
    begin();
    const bool withFile = draft.image || draft.video;
    // A file starts a measurable upload at 0; a text alone has no progress to show.
    setProgress(withFile ? std::optional<double>(0) : std::nullopt);
    std::exception_ptr failure;
    try {
        const Story story = co_await container().read(storiesRepositoryProvider).publish(draft, progressReporter());
        // Locked only after the upload, as the controller may have gone meanwhile. The story is
        // published either way and the page still reports success.
        if (const auto stories = m_stories.lock())
            stories->addMine(story);
        showSnack(this, doneText);
        setProgress(std::nullopt);
        finish();
        navigator().back(QStringLiteral("/feed"));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached only after a failure, since success has returned above. The page stays open with its
    // fields untouched.
    fail(failure);
    setProgress(std::nullopt);
    finish();
}

} // namespace pelm
