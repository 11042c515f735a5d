/*
 * Holds an article and its outline as plain value records that QML can read but not write.
 * fromJson fills them, with optionals marking what the answer did not give. The READ accessors
 * turn a missing value into an empty string, an invalid date or a default user for QML, while C++
 * code that must tell missing from empty reads the members themselves.
 */
#pragma once

#include "core/models/json_utils.h"
#include "core/models/reaction.h"
#include "core/models/record_fields.h"
#include "core/models/user.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace pelm {

using ArticleCan = EditDeleteCan;

// One entry of an article's outline.
struct ArticleHeading {
    // A gadget has properties without being a QObject, so it can be copied and compared by value.
    // The macro leaves the access private, hence the "public:" after the properties.
    Q_GADGET
    Q_PROPERTY(qint64 level MEMBER level CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
public:
    qint64 level = 2;
    QString text;

    static ArticleHeading fromJson(const Json &json);

    bool operator==(const ArticleHeading &) const = default;
};

// A long-form Markdown text.
struct Article : Engagement {
    // The properties are CONSTANT and send no change signal: a view sees new values only when it
    // is given a new record.
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString slug MEMBER slug CONSTANT)
    Q_PROPERTY(QString excerpt READ excerptOrEmpty CONSTANT)
    Q_PROPERTY(QString coverUrl READ coverUrlOrEmpty CONSTANT)
    Q_PROPERTY(bool hasAuthor READ hasAuthor CONSTANT)
    Q_PROPERTY(pelm::User author READ authorOrEmpty CONSTANT)
    Q_PROPERTY(qint64 readingTime MEMBER readingTime CONSTANT)
    Q_PROPERTY(bool isDraft MEMBER isDraft CONSTANT)
    Q_PROPERTY(QDateTime publishedAt READ publishedAtOrNull CONSTANT)
    Q_PROPERTY(QString url READ urlOrEmpty CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAtOrNull CONSTANT)
    Q_PROPERTY(QDateTime updatedAt READ updatedAtOrNull CONSTANT)
    Q_PROPERTY(pelm::EditDeleteCan can MEMBER can CONSTANT)
    Q_PROPERTY(QString body READ bodyOrEmpty CONSTANT)
    Q_PROPERTY(QString bodyHtml READ bodyHtmlOrEmpty CONSTANT)
    Q_PROPERTY(QVariantList outline READ outlineList CONSTANT)
    Q_PROPERTY(bool hasExcerpt READ hasExcerpt CONSTANT)
public:
    // 0 when the answer carried no id.
    qint64 id = 0;
    QString title;
    // The article's address within the articles section.
    QString slug;
    std::optional<QString> excerpt;
    std::optional<QString> coverUrl;
    std::optional<User> author;
    qint64 readingTime = 1; // minutes
    bool isDraft = false;
    std::optional<QDateTime> publishedAt;
    std::optional<QString> url;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    ArticleCan can;
    // The Markdown source; list answers leave it out.
    std::optional<QString> body;
    std::optional<QString> bodyHtml;
    QList<ArticleHeading> outline;

    static Article fromJson(const Json &json);


    // Text of spaces alone counts as no excerpt, although excerptOrEmpty would still return those
    // spaces.
    bool hasExcerpt() const { return excerpt && !excerpt->trimmed().isEmpty(); }
    // Gives a new article and leaves this one unchanged.
    Article withReactions(const ReactionSnapshot &snapshot) const { return reactedAs(*this, snapshot); }

    QString excerptOrEmpty() const { return excerpt.value_or(QString()); }
    QString coverUrlOrEmpty() const { return coverUrl.value_or(QString()); }
    bool hasAuthor() const { return author.has_value(); }
    User authorOrEmpty() const { return author.value_or(User()); }
    QDateTime publishedAtOrNull() const { return publishedAt.value_or(QDateTime()); }
    QString urlOrEmpty() const { return url.value_or(QString()); }
    QDateTime createdAtOrNull() const { return createdAt.value_or(QDateTime()); }
    QDateTime updatedAtOrNull() const { return updatedAt.value_or(QDateTime()); }
    QString bodyOrEmpty() const { return body.value_or(QString()); }
    QString bodyHtmlOrEmpty() const { return bodyHtml.value_or(QString()); }
    // Converted anew at each read, so keep the result when looping over it.
    QVariantList outlineList() const { return toVariantList(outline); }

    // Covers the Engagement base as well as the members here, so a difference in one field makes
    // two articles unequal.
    bool operator==(const Article &) const = default;
};

} // namespace pelm

// Lets the records travel in a QVariant. The macro must stand outside the namespace and needs the
// complete type.
Q_DECLARE_METATYPE(pelm::ArticleHeading)
Q_DECLARE_METATYPE(pelm::Article)
