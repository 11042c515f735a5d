#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;
class QObject;
class QThreadPool;

namespace pelm {

// A picture's encoded bytes, kept apart from the heap where the platform
// allows, as the finished pictures are: many of them come and go while a
// list scrolls, and in the heap they would leave holes between the small
// records made meanwhile, which the C library cannot give back. They are
// taken as they come over the network, a piece at a time: a camera's file
// gathered whole in one block first would, once freed, teach the C library
// to keep blocks that large in the heap from then on, and to hold on to
// what they leave free there.
class EncodedPicture {
public:
    EncodedPicture() = default;
    ~EncodedPicture();
    EncodedPicture(const EncodedPicture &) = delete;
    EncodedPicture &operator=(const EncodedPicture &) = delete;

    // Takes what `device` holds now, after what came before; `total` is how
    // much the answer says comes in all, when it says (else 0). The network
    // refuses answers longer than a picture can be (see MediaNetworkFactory);
    // a length beyond that is never reserved for all the same.
    void append(QIODevice &device, qint64 total);

    // The bytes, valid while this lives.
    QByteArray view() const { return m_mapped ? QByteArray::fromRawData(m_mapped, m_size) : m_heap; }
    qsizetype size() const { return m_size; }

    // The bytes of all that live, on any thread.
    static std::atomic<qsizetype> &held();

private:
    // Room in the mapping for `capacity` bytes in all: a larger mapping,
    // at least twice the size, takes what came so far when needed. False
    // where there is none to be had.
    bool reserve(qint64 capacity);
    void unmap();

    qsizetype m_size = 0;
    char *m_mapped = nullptr;
    size_t m_length = 0;
    QByteArray m_heap;
};

// The network pictures' bytes, how they are read and decoded, shared by every
// view that shows them at the size it draws them (the kit's picture, the
// pictures inside rich text). Everything here but decodePicture belongs to
// the UI thread.

// How many bytes of encoded pictures the shared cache keeps at most.
inline constexpr qsizetype keptPictureBytesBound = 32 * 1024 * 1024;

// The bytes kept of `source`, if any; they count as shown last.
std::shared_ptr<const EncodedPicture> keptPicture(const QUrl &source);
// The bytes of a picture just shown go out last.
void markPictureShown(const QUrl &source);

// Counts the sessions whose pictures were let go: a picture asked for in an
// earlier one is shown, never kept for reuse.
quint64 picturesSession();
// Lets go of every picture's bytes kept and starts a new session.
void forgetKeptPictures();

// Reads `source` through `manager` a piece at a time as it comes (see
// EncodedPicture); `done` gets its bytes once the answer ended, or null when
// it failed (a refused, broken or over-long answer). The bytes are kept for
// the next read of the same address unless the session ended meanwhile.
// Everything runs while `context` lives; the reply deletes itself once it
// ended, and the caller may abort it.
QNetworkReply *fetchPicture(QNetworkAccessManager &manager, const QUrl &source, QObject *context,
                            std::function<void(std::shared_ptr<const EncodedPicture>)> done);

// Decodes at the size that covers `target`, never above the picture's own:
// large originals stay cheap. A target without a height asks for the
// picture's width alone, its height following from its proportions. A local
// file is read by the decoder as it goes, never whole into memory.
// `pictureSize` gets the picture's own size, turned as it is shown. Safe on
// any thread.
QImage decodePicture(QIODevice *device, const QSize &target, QSize *pictureSize);
QImage decodePicture(const EncodedPicture &bytes, const QSize &target, QSize *pictureSize);

// The one thread that decodes and shapes pictures, one after the other. The
// C library keeps the memory a thread freed for that thread's later use:
// with a thread per core, a long scroll would leave the pictures' share of
// memory held several times over, in pieces. One thread also leaves the UI
// thread its core while a list scrolls; work no longer wanted when its turn
// comes (a row scrolled past, a text changed) is skipped by whoever queued
// it, so a fast scroll does not queue pictures up.
QThreadPool &pictureThread();

} // namespace pelm
