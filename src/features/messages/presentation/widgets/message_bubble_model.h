#pragma once

#include "core/models/attachment.h"
#include "core/models/message.h"
#include "core/presentation/screen_model.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;

namespace pelm {

// Which parts of a message its bubble stacks, top to bottom. The time row
// is always there.
struct BubbleParts {
    bool forwarded = false;
    bool senderName = false;
    bool quote = false;
    bool images = false;
    bool files = false;
    bool voice = false;
    bool sharedPost = false;
    bool text = false;
    bool links = false;
    bool reactions = false;

    // `showSender`: the conversation shows who wrote this message (groups).
    static BubbleParts of(const Message &message, bool showSender);
    bool anyAboveText() const { return forwarded || senderName || quote || images || files || voice || sharedPost; }
    // The parts present, in drawing order: "forwarded", "sender", "quote",
    // "images", "files", "voice", "sharedPost", "text", "links", "meta",
    // "reactions".
    QStringList names() const;
};

// What stands left of another's bubble when the sender is shown: the
// sender's picture, or a blank of its width when the message carries no
// sender record. Own messages and messages without the sender shown get
// no cell at all.
enum class AvatarCell { none, avatar, blank };
AvatarCell avatarCellOf(const Message &message, bool showSender);

// "Переслано от " and the origin's name; "…" for a lost origin. Empty for
// a message that was not forwarded.
QString forwardedText(const Message &message);
// The quote's first line: who wrote the answered message, else "Сообщение".
QString quoteSenderText(const ReplyPreview &reply);
// Its second: the answered text trimmed, else "Вложение" (it had only files).
QString quoteBodyText(const ReplyPreview &reply);
// The clock time of the message in local time, "HH:mm"; empty without one.
QString messageClock(const Message &message);
// The delivery mark of own messages: "clock" while sending, "check-check"
// once read, "check" when sent; empty for others' messages.
QString tickIconName(const Message &message);

// The images of a bubble: one alone at its own (kept-in-bounds) ratio, more
// as square tiles two to a line.
struct BubbleMosaic {
    static constexpr qreal singleWidth = 240;
    static constexpr qreal tileSide = 110;
    static constexpr qreal gap = 4;
    static constexpr qreal gridWidth = 2 * tileSide + gap;

    qreal width = 0;
    qreal height = 0;
    // One per image, in order.
    QList<QRectF> tiles;

    static BubbleMosaic of(const QList<Attachment> &images);
};

// What the photo viewer opens for a tap on image `tapped`: the addresses of
// the images that have one, in order, and the place of the tapped image
// among them. None when the tapped image has no address: the viewer could
// not show it.
struct ViewerTarget {
    QStringList urls;
    int index = 0;
};
std::optional<ViewerTarget> viewerTargetOf(const QList<Attachment> &images, int tapped);

// The names assistive technology gives the bubble and its parts.
QString bubbleAccessibleName(const Message &message);
QString quoteAccessibleName(const ReplyPreview &reply);
QString imageAccessibleName(int index, int count);
QString fileAccessibleName(const Attachment &file);
QString reactionAccessibleName(const MessageReaction &reaction);
// The chip's own text: the emoji, a space and the count.
QString reactionLabel(const MessageReaction &reaction);

// The shadows under a bubble (as BoxShadows takes them): the own indigo
// bubble casts an indigo shadow, others' a faint slate one.
QVariantList bubbleShadows(bool own);

// One message bubble's view of its message: which parts it shows with what
// text, the image tiles, and the taps that leave the bubble (an image to
// the photo viewer, a file to the system, the sender's avatar to the
// profile). The conversation screen handles the menu, the reply, the
// reactions and the quote itself.
class MessageBubbleModel : public pelm::ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    // A pelm::Message.
    Q_PROPERTY(QVariant message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(bool showSender READ showSender WRITE setShowSender NOTIFY messageChanged)

    Q_PROPERTY(bool own READ own NOTIFY messageChanged)
    Q_PROPERTY(bool pending READ pending NOTIFY messageChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY messageChanged)
    Q_PROPERTY(QVariantList shadows READ shadows NOTIFY messageChanged)

    // Any of the parts above the text: forwarded, sender, quote, images,
    // files, voice, shared post.
    Q_PROPERTY(bool showsPartsAboveText READ showsPartsAboveText NOTIFY messageChanged)
    Q_PROPERTY(bool showsForwarded READ showsForwarded NOTIFY messageChanged)
    Q_PROPERTY(QString forwardedText READ forwardedText NOTIFY messageChanged)

    Q_PROPERTY(bool showsSenderName READ showsSenderName NOTIFY messageChanged)
    Q_PROPERTY(QString senderName READ senderName NOTIFY messageChanged)
    Q_PROPERTY(QColor senderTone READ senderTone NOTIFY messageChanged)
    Q_PROPERTY(bool hasAvatarCell READ hasAvatarCell NOTIFY messageChanged)
    Q_PROPERTY(bool avatarCellBlank READ avatarCellBlank NOTIFY messageChanged)
    Q_PROPERTY(double senderId READ senderId NOTIFY messageChanged)
    Q_PROPERTY(QString senderAvatar READ senderAvatar NOTIFY messageChanged)
    Q_PROPERTY(bool senderOpens READ senderOpens NOTIFY messageChanged)

    Q_PROPERTY(bool showsQuote READ showsQuote NOTIFY messageChanged)
    Q_PROPERTY(QString quoteSender READ quoteSender NOTIFY messageChanged)
    Q_PROPERTY(QString quoteBody READ quoteBody NOTIFY messageChanged)
    Q_PROPERTY(double quoteId READ quoteId NOTIFY messageChanged)
    Q_PROPERTY(QString quoteAccessibleName READ quoteAccessibleName NOTIFY messageChanged)

    // [{x, y, width, height, url, accessibleName}] in the mosaic's pixels.
    Q_PROPERTY(bool showsImages READ showsImages NOTIFY messageChanged)
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY messageChanged)
    Q_PROPERTY(qreal mosaicWidth READ mosaicWidth NOTIFY messageChanged)
    Q_PROPERTY(qreal mosaicHeight READ mosaicHeight NOTIFY messageChanged)

    // [{icon, name, size, accessibleName}], documents and videos in order.
    Q_PROPERTY(bool showsFiles READ showsFiles NOTIFY messageChanged)
    Q_PROPERTY(QVariantList files READ files NOTIFY messageChanged)

    Q_PROPERTY(bool showsVoice READ showsVoice NOTIFY messageChanged)
    // A pelm::Attachment.
    Q_PROPERTY(QVariant voice READ voice NOTIFY messageChanged)

    Q_PROPERTY(bool showsSharedPost READ showsSharedPost NOTIFY messageChanged)
    Q_PROPERTY(double sharedPostId READ sharedPostId NOTIFY messageChanged)

    Q_PROPERTY(bool showsText READ showsText NOTIFY messageChanged)
    Q_PROPERTY(QString text READ text NOTIFY messageChanged)

    // The link attachments, as pelm::Attachment values.
    Q_PROPERTY(bool showsLinks READ showsLinks NOTIFY messageChanged)
    Q_PROPERTY(QVariantList links READ links NOTIFY messageChanged)

    Q_PROPERTY(bool edited READ edited NOTIFY messageChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY messageChanged)
    Q_PROPERTY(QString tickIcon READ tickIcon NOTIFY messageChanged)

    // [{emoji, label, mine, accessibleName}] in the message's order.
    Q_PROPERTY(bool showsReactions READ showsReactions NOTIFY messageChanged)
    Q_PROPERTY(QVariantList reactions READ reactions NOTIFY messageChanged)

public:
    explicit MessageBubbleModel(QObject *parent = nullptr);

    QVariant message() const { return QVariant::fromValue(m_message); }
    void setMessage(const QVariant &message);
    const Message &value() const { return m_message; }
    bool showSender() const { return m_showSender; }
    void setShowSender(bool show);

    bool own() const { return m_message.isMine; }
    bool pending() const { return m_message.pending; }
    QString accessibleName() const { return bubbleAccessibleName(m_message); }
    QVariantList shadows() const { return bubbleShadows(m_message.isMine); }

    bool showsPartsAboveText() const { return m_parts.anyAboveText(); }
    bool showsForwarded() const { return m_parts.forwarded; }
    QString forwardedText() const { return pelm::forwardedText(m_message); }

    bool showsSenderName() const { return m_parts.senderName; }
    QString senderName() const { return m_message.sender ? m_message.sender->name : QString(); }
    QColor senderTone() const;
    bool hasAvatarCell() const { return avatarCellOf(m_message, m_showSender) != AvatarCell::none; }
    bool avatarCellBlank() const { return avatarCellOf(m_message, m_showSender) == AvatarCell::blank; }
    double senderId() const { return m_message.sender ? double(m_message.sender->id) : 0; }
    QString senderAvatar() const;
    bool senderOpens() const;

    bool showsQuote() const { return m_parts.quote; }
    QString quoteSender() const { return quoteSenderText(m_message.replyToOrEmpty()); }
    QString quoteBody() const { return quoteBodyText(m_message.replyToOrEmpty()); }
    double quoteId() const { return double(m_message.replyToOrEmpty().id); }
    QString quoteAccessibleName() const { return pelm::quoteAccessibleName(m_message.replyToOrEmpty()); }

    bool showsImages() const { return m_parts.images; }
    QVariantList tiles() const;
    qreal mosaicWidth() const { return m_mosaic.width; }
    qreal mosaicHeight() const { return m_mosaic.height; }

    bool showsFiles() const { return m_parts.files; }
    QVariantList files() const;

    bool showsVoice() const { return m_parts.voice; }
    QVariant voice() const { return QVariant::fromValue(m_message.voiceOrEmpty()); }

    bool showsSharedPost() const { return m_parts.sharedPost; }
    double sharedPostId() const { return double(m_message.sharedPostIdOrZero()); }

    bool showsText() const { return m_parts.text; }
    QString text() const { return m_message.bodyOrEmpty().trimmed(); }

    bool showsLinks() const { return m_parts.links; }
    QVariantList links() const { return m_message.linkList(); }

    bool edited() const { return m_message.isEdited; }
    QString timeText() const { return messageClock(m_message); }
    QString tickIcon() const { return tickIconName(m_message); }

    bool showsReactions() const { return m_parts.reactions; }
    QVariantList reactions() const;

    // The photo viewer over the window of `context` at image `index` of the
    // mosaic; nothing for an image without an address.
    Q_INVOKABLE void openImage(QQuickItem *context, int index) const;
    // Fetches file `index` (of `files`) with the user's token and opens it
    // with the system; `context` is told of failures while it is shown.
    Q_INVOKABLE void openFile(QQuickItem *context, int index) const;
    // The sender's profile, when the sender has a user name.
    Q_INVOKABLE void openSender() const;

signals:
    void messageChanged();

private:
    void derive();

    Message m_message;
    bool m_showSender = false;
    BubbleParts m_parts;
    BubbleMosaic m_mosaic;
    QList<Attachment> m_images;
    QList<Attachment> m_files;
};

} // namespace pelm
