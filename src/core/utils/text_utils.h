#pragma once

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace pelm {

// The text helpers for QML views.
class TextUtils : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit TextUtils(QObject *parent = nullptr);

    Q_INVOKABLE QString humanTime(const QDateTime &t) const;
    Q_INVOKABLE QString humanFuture(const QDateTime &t) const;
    Q_INVOKABLE QString fullDateTime(const QDateTime &t) const;
    Q_INVOKABLE QString plural(double n, const QString &one, const QString &few, const QString &many) const;

    // Opens the link outside the application, or tells the user it failed.
    Q_INVOKABLE bool openExternal(const QString &url) const;

    // A post text as escaped StyledText with its links, mentions and
    // hashtags as anchors in `linkColor`.
    Q_INVOKABLE QString postTextStyled(const QString &text, const QColor &linkColor) const;
    // Follows the anchor `href` of postTextStyled(text): opens the link, or
    // goes to the mentioned user's or the hashtag's page.
    Q_INVOKABLE bool activatePostLink(const QString &text, const QString &href) const;
};

} // namespace pelm
