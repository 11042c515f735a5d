/*
 * Turns a message into what a chat bubble draws and what assistive technology reads out. Free
 * functions derive texts, icon names, tile geometry and accessible names from a message or one of
 * its pieces, and the model exposes them for the one message it holds. Setting the message or the
 * sender flag runs derive(), which refills the cached parts, images, files and mosaic before
 * messageChanged goes out. Image and file taps come back as indexes into those cached lists, so
 * the lists handed to the view must keep the same order and length.
 */
#include "features/messages/presentation/widgets/message_bubble_model.h"

#include "core/navigation/app_routes.h"
#include "core/navigation/navigator.h"
#include "features/messages/presentation/private_files_ui.h"
#include "features/messages/presentation/message_texts.h"
#include "posts/presentation/widgets/attachment_layout.h"

#include <QPointer>
#include <QQuickItem>

namespace pelm {

namespace {

QVariantMap shadow(QRgb argb, qreal y, qreal blur, qreal spread)
{
    // fromRgba keeps the top byte as alpha, where a QColor built straight from a QRgb would be
    // opaque: 0x2E312E81 has alpha 46 of 255, about 18 %.
    return {{QStringLiteral("color"), QColor::fromRgba(argb)},
            {QStringLiteral("x"), 0.0},
            {QStringLiteral("y"), y},
            {QStringLiteral("blur"), blur},
            {QStringLiteral("spread"), spread}};
}

QString fileName(const Attachment &file)
{
    const QString name = file.nameOrEmpty();
    return name.isEmpty() ? QStringLiteral("Файл") : name;
}

} // namespace

BubbleParts BubbleParts::of(const Message &message, bool showSender)
{
    BubbleParts parts;
    parts.forwarded = message.forwardedFromId.has_value();
    // Needs the sender record, not just the flag: another's message without one gets no name line,
    // while avatarCellOf still reserves a blank cell for it.
    parts.senderName = showSender && !message.isMine && message.sender.has_value();
    parts.quote = message.replyTo.has_value();
    parts.images = !message.images().isEmpty();
    parts.files = !message.files().isEmpty();
    parts.voice = message.isVoice();
    parts.sharedPost = message.sharedPostId.has_value();
    parts.text = message.hasText();
    parts.links = !message.links().isEmpty();
    parts.reactions = !message.reactions.isEmpty();
    return parts;
}

QStringList BubbleParts::names() const
{
    QStringList out;
    // The order of the rows is the order of the result. "meta" is unconditional, so the list is
    // never empty: a message with only text gives "text", "meta".
    const std::pair<bool, const char *> order[] = {
        {forwarded, "forwarded"}, {senderName, "sender"}, {quote, "quote"},   {images, "images"},
        {files, "files"},         {voice, "voice"},       {sharedPost, "sharedPost"}, {text, "text"},
        {links, "links"},         {true, "meta"},         {reactions, "reactions"},
    };
    for (const auto &[present, name] : order) {
        if (present)
            out << QLatin1String(name);
    }
    return out;
}

AvatarCell avatarCellOf(const Message &message, bool showSender)
{
    if (!showSender || message.isMine)
        return AvatarCell::none;
    return message.sender ? AvatarCell::avatar : AvatarCell::blank;
}

QString forwardedText(const Message &message)
{
    if (!message.forwardedFromId)
        return {};
    // The id alone marks a message as forwarded; the origin's record may be absent, and then the
    // ellipsis stands in for the name.
    const QString name = message.forwardedFrom ? message.forwardedFrom->name : QStringLiteral("…");
    return QStringLiteral("Переслано от ") + name;
}

QString quoteSenderText(const ReplyPreview &reply)
{
    const QString name = reply.senderNameOrEmpty();
    return name.isEmpty() ? QStringLiteral("Сообщение") : name;
}

QString quoteBodyText(const ReplyPreview &reply)
{
    // Trimmed before the test, so a body of nothing but spaces also falls back to the attachment
    // label.
    const QString body = reply.bodyOrEmpty().trimmed();
    return body.isEmpty() ? QStringLiteral("Вложение") : body;
}

QString messageClock(const Message &message)
{
    const QDateTime at = message.createdAtOrNull();
    return at.isValid() ? at.toLocalTime().toString(QStringLiteral("HH:mm")) : QString();
}

QString tickIconName(const Message &message)
{
    if (!message.isMine)
        return {};
    // Pending is tested before isRead, so a message still being sent shows the clock whatever its
    // read flag says. bubbleAccessibleName keeps the same precedence.
    if (message.pending)
        return QStringLiteral("clock");
    return message.isRead ? QStringLiteral("check-check") : QStringLiteral("check");
}

BubbleMosaic BubbleMosaic::of(const QList<Attachment> &images)
{
    BubbleMosaic mosaic;
    if (images.isEmpty())
        return mosaic;
    if (images.size() == 1) {
        mosaic.width = singleWidth;
        // Width is fixed and height follows the ratio (width over height): a ratio of 1.5 gives
        // 240 × 160.
        mosaic.height = singleWidth / images.first().displayRatio();
        mosaic.tiles.append(QRectF(0, 0, mosaic.width, mosaic.height));
        return mosaic;
    }
    for (qsizetype i = 0; i < images.size(); ++i) {
        // The column is i % 2 and the line i / 2, each step being a tile and a gap: image 3 lands
        // at (114, 114).
        const qreal x = (i % 2) * (tileSide + gap);
        const qreal y = (i / 2) * (tileSide + gap);
        mosaic.tiles.append(QRectF(x, y, tileSide, tileSide));
    }
    // Rounded up, so an odd last image gets a line of its own: 3 images make 2 lines and a height
    // of 2 · 110 + 4 = 224.
    const qsizetype lines = (images.size() + 1) / 2;
    mosaic.width = gridWidth;
    mosaic.height = lines * tileSide + (lines - 1) * gap;
    return mosaic;
}

std::optional<ViewerTarget> viewerTargetOf(const QList<Attachment> &images, int tapped)
{
    // Besides the range, this makes sure the tapped image is not among those skipped below, so the
    // loop is bound to set the index.
    if (tapped < 0 || tapped >= images.size() || images.at(tapped).urlOrEmpty().isEmpty())
        return std::nullopt;
    ViewerTarget target;
    for (qsizetype i = 0; i < images.size(); ++i) {
        const QString url = images.at(i).urlOrEmpty();
        if (url.isEmpty())
            continue;
        // Read before the append, when the size equals the place this address is about to take.
        // With the second of three images lacking an address, a tap on image 2 gives index 1.
        if (i == tapped)
            target.index = int(target.urls.size());
        target.urls << url;
    }
    return target;
}

QString bubbleAccessibleName(const Message &message)
{
    QStringList parts;
    if (message.isMine)
        parts << QStringLiteral("Вы");
    else if (message.sender && !message.sender->name.isEmpty())
        parts << message.sender->name;
    const QString forwarded = forwardedText(message);
    if (!forwarded.isEmpty())
        parts << forwarded;
    // A message with no text, attachment or shared post adds no preview, so the name goes straight
    // on to its state and time.
    if (message.hasText() || !message.attachments.isEmpty() || message.sharedPostId)
        parts << message.previewText();
    if (message.isEdited)
        parts << QStringLiteral("изменено");
    const QString clock = messageClock(message);
    if (!clock.isEmpty())
        parts << clock;
    if (message.isMine)
        parts << (message.pending ? QStringLiteral("отправляется")
                  : message.isRead ? QStringLiteral("прочитано")
                                   : QStringLiteral("отправлено"));
    return parts.join(QStringLiteral(", "));
}

QString quoteAccessibleName(const ReplyPreview &reply)
{
    // The two-argument arg() substitutes both in one pass; with chained calls, a "%2" inside the
    // sender's name would be taken for a placeholder.
    return QStringLiteral("Ответ на сообщение: %1, %2").arg(quoteSenderText(reply), quoteBodyText(reply));
}

QString imageAccessibleName(int index, int count)
{
    // The index counts from 0 and the spoken number from 1: index 0 of 3 reads "Фото 1 из 3".
    return QStringLiteral("Фото %1 из %2").arg(index + 1).arg(count);
}

QString fileAccessibleName(const Attachment &file)
{
    QString name = (file.isVideo ? QStringLiteral("Видео ") : QStringLiteral("Файл ")) + fileName(file);
    const QString size = file.sizeLabelOrEmpty();
    if (!size.isEmpty())
        name += QStringLiteral(", ") + size;
    return name;
}

QString reactionLabel(const MessageReaction &reaction)
{
    return reaction.emoji + QLatin1Char(' ') + QString::number(reaction.count);
}

QString reactionAccessibleName(const MessageReaction &reaction)
{
    QString name = QStringLiteral("Реакция ") + reactionLabel(reaction);
    if (reaction.mine)
        name += QStringLiteral(", ваша");
    return name;
}

QVariantList bubbleShadows(bool own)
{
    // Made once: every bubble of a side shares the list.
    static const QVariantList ownShadows{shadow(0x2E312E81, 1, 1.5, 0), shadow(0x594F46E5, 4, 10, -3)};
    static const QVariantList otherShadows{shadow(0x0F0F172A, 1, 1.5, 0), shadow(0x1A0F172A, 4, 10, -3)};
    return own ? ownShadows : otherShadows;
}

MessageBubbleModel::MessageBubbleModel(QObject *parent) : ScreenModel(parent) {}

void MessageBubbleModel::setMessage(const QVariant &message)
{
    // A value that is not a Message, such as undefined from QML, becomes a default Message and
    // clears the bubble instead of leaving the previous one.
    Message next = message.canConvert<Message>() ? qvariant_cast<Message>(message) : Message();
    if (next == m_message)
        return;
    m_message = std::move(next);
    // Must precede the signal: bindings re-read the getters while it is being emitted and would
    // otherwise get the previous message's parts and tiles.
    derive();
    emit messageChanged();
}

void MessageBubbleModel::setShowSender(bool show)
{
    if (show == m_showSender)
        return;
    m_showSender = show;
    derive();
    // The sender's name and avatar cell depend on this flag, and their properties notify through
    // messageChanged too.
    emit messageChanged();
}

void MessageBubbleModel::derive()
{
    m_parts = BubbleParts::of(m_message, m_showSender);
    m_images = m_message.images();
    m_files = m_message.files();
    // Built from m_images, so it comes after that list is refilled; tiles() relies on the two
    // having equal length.
    m_mosaic = BubbleMosaic::of(m_images);
}

QColor MessageBubbleModel::senderTone() const
{
    // Works from the message's own sender id, so the tone does not depend on the sender record
    // being present.
    return senderNameTone(m_message.senderId);
}

QString MessageBubbleModel::senderAvatar() const
{
    return m_message.sender ? m_message.sender->avatarUrl.value_or(QString()) : QString();
}

bool MessageBubbleModel::senderOpens() const
{
    return m_message.sender && !m_message.sender->username.value_or(QString()).isEmpty();
}

QVariantList MessageBubbleModel::tiles() const
{
    QVariantList out;
    for (qsizetype i = 0; i < m_mosaic.tiles.size(); ++i) {
        const QRectF &tile = m_mosaic.tiles.at(i);
        // Images without an address keep their tile, with an empty url. Leaving them out would
        // shift the later indexes that openImage() receives.
        out.append(QVariantMap{{QStringLiteral("x"), tile.x()},
                               {QStringLiteral("y"), tile.y()},
                               {QStringLiteral("width"), tile.width()},
                               {QStringLiteral("height"), tile.height()},
                               {QStringLiteral("url"), m_images.at(i).urlOrEmpty()},
                               {QStringLiteral("accessibleName"), imageAccessibleName(int(i), int(m_images.size()))}});
    }
    return out;
}

QVariantList MessageBubbleModel::files() const
{
    QVariantList out;
    for (const Attachment &file : m_files) {
        // One row per entry of m_files in the same order, since openFile() looks the file up by
        // row number.
        out.append(QVariantMap{{QStringLiteral("icon"), file.isVideo ? QStringLiteral("video") : QStringLiteral("file")},
                               {QStringLiteral("name"), fileName(file)},
                               {QStringLiteral("size"), file.sizeLabelOrEmpty()},
                               {QStringLiteral("accessibleName"), fileAccessibleName(file)}});
    }
    return out;
}

QVariantList MessageBubbleModel::reactions() const
{
    QVariantList out;
    for (const MessageReaction &reaction : m_message.reactions) {
        out.append(QVariantMap{{QStringLiteral("emoji"), reaction.emoji},
                               {QStringLiteral("label"), reactionLabel(reaction)},
                               {QStringLiteral("mine"), reaction.mine},
                               {QStringLiteral("accessibleName"), reactionAccessibleName(reaction)}});
    }
    return out;
}

void MessageBubbleModel::openImage(QQuickItem *context, int index) const
{
    // Also turns away an index out of range, and translates the mosaic's index into one among the
    // images that have an address.
    const auto target = viewerTargetOf(m_images, index);
    if (!target || !context)
        return;
    // The viewer loads through the views' network access, which sends the
    // user's token to the service's own origin.
    openPhotoViewer(context, target->urls, target->index);
}

void MessageBubbleModel::openFile(QQuickItem *context, int index) const
{
    if (index < 0 || index >= m_files.size())
        return;
    // QPointer becomes null when the item is destroyed, so the receiver can tell whether the item
    // still exists by the time a fetch ends.
    container().read(privateFilesProvider).openPrivateAttachment(QPointer<QQuickItem>(context), m_files.at(index));
}

void MessageBubbleModel::openSender() const
{
    // senderOpens() has checked both the sender and a non-empty user name, which makes the two
    // dereferences below valid.
    if (senderOpens())
        navigator().push(AppRoutes::userPath(*m_message.sender->username));
}

} // namespace pelm
