#pragma once

#include <QColor>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace pelm {

// The small decisions of the widget kit that are more than a binding:
// placeholder gradients by seed, initials and count texts.
class KitLogic : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Kit)
    QML_SINGLETON
public:
    using Gradient = std::array<QRgb, 2>;
    using CoverGradient = std::array<QRgb, 3>;

    explicit KitLogic(QObject *parent = nullptr) : QObject(parent) {}

    // The person placeholder's pair: one of eight, by |seed| mod 8.
    static Gradient avatarGradientFor(qint64 seed);
    // The group avatar's pair: one of six, by |seed| mod 6.
    static Gradient groupGradientFor(qint64 seed);
    // A cover's placeholder (profiles, communities): one of six diagonal
    // three-colour gradients, by |seed| mod 6.
    static CoverGradient coverGradientFor(qint64 seed);
    // A group's letter: the first grapheme cluster of the trimmed title,
    // upper-cased; empty for a blank title (the group icon shows instead).
    static QString groupInitialFor(const QString &title);
    // A community's initials: the first grapheme cluster of each of the first
    // two words, upper-cased; "?" when the name has no word.
    static QString squareInitialsFor(const QString &name);
    // The text of a count pill: empty for 0 or less, `max` + "+" above `max`.
    static QString countTextFor(int count, int max);
    // What a styled text (tags, entities) reads as, for assistive
    // technology: the markup dropped, entities resolved, spaces collapsed.
    static QString plainTextFor(const QString &styled);

    // A text field of several lines takes no more than `limit` characters
    // (0: no limit): of an edit that brought `before` to `after`, with the
    // cursor at `cursor` after it, the part of what was typed or pasted that
    // does not fit, as the range [first, second) of `after` to take out. The
    // rest of the text stays as it was, wherever the edit was made; a
    // deletion always stands. Empty when everything fits.
    static QPair<int, int> overflowFor(const QString &before, const QString &after, int cursor, int limit);
    // What `before` and `after` share: the length of their common start, and
    // of their common end in what follows it in both.
    static QPair<int, int> sharedEnds(const QString &before, const QString &after);

    // The entries of a select field: with `withEmpty`, first an entry without
    // a value showing `emptyLabel`; then one per option ({value, label}).
    static QVariantList selectItemsFor(const QVariantList &options, bool withEmpty, const QString &emptyLabel);
    // The entry showing `value`: the option with exactly that value, else the
    // empty entry when there is one, else -1 (nothing selected).
    static int selectIndexFor(const QVariantList &options, const QVariant &value, bool withEmpty);

    Q_INVOKABLE QVariantList selectItems(const QVariantList &options, bool withEmpty, const QString &emptyLabel) const
    {
        return selectItemsFor(options, withEmpty, emptyLabel);
    }
    Q_INVOKABLE int selectIndex(const QVariantList &options, const QVariant &value, bool withEmpty) const
    {
        return selectIndexFor(options, value, withEmpty);
    }
    Q_INVOKABLE QVariantList avatarGradient(qint64 seed) const;
    Q_INVOKABLE QVariantList groupGradient(qint64 seed) const;
    Q_INVOKABLE QVariantList coverGradient(qint64 seed) const;
    Q_INVOKABLE QString groupInitial(const QString &title) const { return groupInitialFor(title); }
    Q_INVOKABLE QString squareInitials(const QString &name) const { return squareInitialsFor(name); }
    Q_INVOKABLE QString countText(int count, int max) const { return countTextFor(count, max); }
    Q_INVOKABLE QString plainText(const QString &styled) const { return plainTextFor(styled); }
    // Gives the keyboard focus back to where it was when `popup` closes
    // (see FocusReturn); the kit's dialogs and sheets do it for themselves.
    Q_INVOKABLE static void returnFocusAfter(QObject *popup);
    // Whether `item` sizes itself from its children (a positioner or a
    // layout), so that a child must not take its width from it.
    Q_INVOKABLE static bool sizesFromChildren(const QObject *item);
};

} // namespace pelm
