#include "features/articles/presentation/article_page.h"

#include "core/navigation/app_routes.h"
#include "core/network/api_exception.h"
#include "core/utils/open_external.h"
#include "core/utils/text_format.h"
#include "core/widgets/dialogs.h"
#include "core/widgets/feedback.h"
#include "features/articles/application/article_controller.h"
#include "features/articles/presentation/article_markdown.h"
#include "core/providers/session.h"
#include "posts/data/engagement_repository.h"
#include "posts/presentation/widgets/feed_sheets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QUrl>

namespace pelm {

namespace {

QVariantMap entry(const QString &label, const QString &icon, const QString &key, MenuTone tone = MenuTone::normal)
{
    return {{QStringLiteral("label"), label},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("key"), key},
            {QStringLiteral("tone"), int(tone)}};
}

std::optional<int> statusOf(std::exception_ptr error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &failure) {
        return failure.statusCode;
    } catch (...) {
        return std::nullopt;
    }
}

QString partKindName(MarkdownPart::Kind kind)
{
    switch (kind) {
    case MarkdownPart::Kind::picture:
        return QStringLiteral("picture");
    case MarkdownPart::Kind::code:
        return QStringLiteral("code");
    case MarkdownPart::Kind::quote:
        return QStringLiteral("quote");
    case MarkdownPart::Kind::text:
        break;
    }
    return QStringLiteral("text");
}

} // namespace

QVariantList articleMenuEntries(const Article &article, std::optional<qint64> viewerId)
{
    QVariantList entries;
    if (article.can.edit)
        entries << entry(QStringLiteral("Редактировать"), QStringLiteral("edit"), QStringLiteral("edit"));
    if (article.can.edit && article.isDraft)
        entries << entry(QStringLiteral("Опубликовать"), QStringLiteral("send"), QStringLiteral("publish"));
    if (!article.isDraft) {
        entries << entry(QStringLiteral("Скопировать ссылку"), QStringLiteral("copy"), QStringLiteral("link"));
        entries << entry(QStringLiteral("Открыть на сайте"), QStringLiteral("external-link"), QStringLiteral("web"));
        const std::optional<qint64> authorId = article.author ? std::optional<qint64>(article.author->id) : std::nullopt;
        if (authorId != viewerId)
            entries << entry(QStringLiteral("Пожаловаться"), QStringLiteral("flag"), QStringLiteral("report"));
    }
    if (article.can.delete_) {
        entries << QVariantMap{{QStringLiteral("divider"), true}};
        entries << entry(QStringLiteral("Удалить"), QStringLiteral("trash"), QStringLiteral("delete"), MenuTone::danger);
    }
    return entries;
}

std::optional<int> sectionOfOutlineEntry(const QList<MarkdownSection> &sections, int entry)
{
    for (int i = 0; i < sections.size(); ++i) {
        if (sections.at(i).headingIndex == entry)
            return i;
    }
    return std::nullopt;
}

ArticlePage::ArticlePage(QObject *parent) : ScreenModel(parent) {}

ArticlePage::~ArticlePage() = default;

void ArticlePage::onStart()
{
    m_controller = container().acquire(articleProvider, m_slug);
    connect(m_controller.get(), &ArticleController::changed, this, &ArticlePage::follow);
    follow();
}

void ArticlePage::follow()
{
    // A deleted article whose screen could not close is gone for good.
    if (m_gone)
        return;
    const std::optional<Article> held = m_controller->article();
    // The body is cut again only when it changed.
    if (!m_article || !held || m_article->bodyOrEmpty() != held->bodyOrEmpty() || m_sections.isEmpty()) {
        m_sections = held ? splitMarkdownSections(held->bodyOrEmpty()) : QList<MarkdownSection>();
        m_references = held ? linkReferenceDefinitions(held->bodyOrEmpty()) : QString();
    }
    m_article = held;
    emit changed();
}

// A failed reload shows the error view too, with its retry; the article
// stays held for what the screen does with it meanwhile.
int ArticlePage::state() const
{
    if (m_gone || (m_controller && m_controller->value().hasError()))
        return PageState::failed;
    return m_article ? PageState::ready : PageState::loading;
}

QVariant ArticlePage::article() const
{
    return m_article ? QVariant::fromValue(*m_article) : QVariant();
}

QString ArticlePage::title() const
{
    return m_article ? m_article->title : QStringLiteral("Материал");
}

QVariantList ArticlePage::outline() const
{
    QVariantList entries;
    if (!m_article)
        return entries;
    for (int i = 0; i < m_article->outline.size(); ++i) {
        const ArticleHeading &heading = m_article->outline.at(i);
        entries << QVariantMap{{QStringLiteral("text"), heading.text},
                               {QStringLiteral("level"), heading.level},
                               {QStringLiteral("target"), sectionOfOutlineEntry(m_sections, i).has_value()}};
    }
    return entries;
}

QVariantList ArticlePage::sections() const
{
    QVariantList out;
    for (const MarkdownSection &section : m_sections) {
        QVariantList parts;
        for (const MarkdownPart &part : splitMarkdownParts(section.markdown, m_references))
            parts << QVariantMap{{QStringLiteral("kind"), partKindName(part.kind)},
                                 {QStringLiteral("markdown"), part.markdown},
                                 {QStringLiteral("plainText"),
                                  part.isImage() ? QString() : articleMarkdownPlainText(part.markdown)},
                                 {QStringLiteral("imageUrl"), part.imageUrl},
                                 {QStringLiteral("imageAlt"), part.imageAlt}};
        out << QVariantMap{{QStringLiteral("markdown"), section.markdown},
                           {QStringLiteral("headingIndex"), section.headingIndex.value_or(-1)},
                           {QStringLiteral("parts"), parts}};
    }
    return out;
}

QString ArticlePage::authorMeta() const
{
    if (!m_article)
        return {};
    QStringList parts;
    if (m_article->publishedAt)
        parts << fullDateTime(*m_article->publishedAt);
    parts << plural(m_article->readingTime, QStringLiteral("минута чтения"), QStringLiteral("минуты чтения"),
                    QStringLiteral("минут чтения"));
    return parts.join(QStringLiteral(" · "));
}

bool ArticlePage::canShare() const
{
    return m_article && !m_article->isDraft && externalUrl(m_article->urlOrEmpty()).isValid();
}

std::optional<int> ArticlePage::failureStatus() const
{
    if (m_gone)
        return 404;
    return statusOf(m_controller ? m_controller->value().error : nullptr);
}

QString ArticlePage::errorIcon() const
{
    const auto status = failureStatus();
    return status == 403 ? QStringLiteral("lock") : QStringLiteral("file-text");
}

QString ArticlePage::errorTitle() const
{
    const auto status = failureStatus();
    if (status == 403)
        return QStringLiteral("Материал недоступен");
    if (status == 404)
        return QStringLiteral("Материала больше нет");
    return {};
}

QString ArticlePage::errorText() const
{
    if (state() != PageState::failed)
        return {};
    const auto status = failureStatus();
    if (status == 403)
        return QStringLiteral("Черновик виден только автору.");
    if (status == 404)
        return QStringLiteral("Его удалили или адрес изменился.");
    return ApiException::fromFailure(m_controller->value().error, loadFailedText).message;
}

bool ArticlePage::canRetry() const
{
    const auto status = failureStatus();
    return status != 403 && status != 404;
}

int ArticlePage::sectionForEntry(int entry) const
{
    return sectionOfOutlineEntry(m_sections, entry).value_or(-1);
}

void ArticlePage::reload()
{
    runReload();
}

Job<void> ArticlePage::runReload()
{
    if (!m_controller)
        co_return;
    m_refreshing = true;
    emit changed();
    const Handle<ArticleController> controller = m_controller;
    co_await controller->reload();
    m_refreshing = false;
    emit changed();
}

void ArticlePage::openAuthor()
{
    const QString username = m_article && m_article->author ? m_article->author->usernameOrEmpty() : QString();
    if (!username.isEmpty())
        navigator().push(AppRoutes::userPath(username));
}

void ArticlePage::openLink(const QString &link)
{
    if (!link.trimmed().isEmpty())
        openExternal(this, link);
}

// This platform has no share sheet, and the link allow-list opens no
// e-mail draft without an address: sharing puts the article's address on
// the clipboard. An article without a web address of its own is never
// shared.
void ArticlePage::share()
{
    if (!canShare())
        return;
    copyLink(m_article->urlOrEmpty());
}

void ArticlePage::copyLink(const QString &url)
{
    QGuiApplication::clipboard()->setText(url);
    showSnack(this, QStringLiteral("Ссылка скопирована"));
}

void ArticlePage::react(const QString &emoji, QQuickItem *control)
{
    if (m_controller)
        runUserAction(this, m_controller->react(emoji.isEmpty() ? std::nullopt : std::optional<QString>(emoji)), control);
}

void ArticlePage::openReactors(QQuickItem *control)
{
    if (!m_article || m_article->likesCount <= 0)
        return;
    EngagementRepository *engagement = &container().read(engagementRepositoryProvider);
    showReactorsSheet(control, [engagement, slug = m_slug](int page) {
        return engagement->reactors(EngagementTarget::article(slug), page);
    });
}

void ArticlePage::toggleBookmark(QQuickItem *control)
{
    if (m_controller)
        runUserAction(this, m_controller->toggleBookmark(), control);
}

void ArticlePage::chooseOutlineEntry(int entry)
{
    const int section = sectionForEntry(entry);
    if (section >= 0)
        emit scrollToSection(section);
}

void ArticlePage::openMenu(QQuickItem *anchor)
{
    if (!m_article)
        return;
    const std::optional<qint64> viewer = container().read(sessionProvider).viewerId();
    Dialogs::showAppMenu(anchor, articleMenuEntries(*m_article, viewer), this, [this](const QVariant &key) {
        if (key.isValid())
            menuChosen(key.toString());
    });
}

void ArticlePage::menuChosen(const QString &key)
{
    if (!m_article || !m_controller)
        return;
    QPointer<QObject> context(view());
    const Article article = *m_article;
    if (key == QLatin1String("edit")) {
        navigator().push(AppRoutes::articleEditPath(article.slug));
    } else if (key == QLatin1String("publish")) {
        runUserAction(this, m_controller->publish(), context, QStringLiteral("Опубликовано"));
    } else if (key == QLatin1String("link")) {
        // An article without an address has nothing to copy: the clipboard
        // keeps what it held and no success is claimed.
        if (!article.urlOrEmpty().isEmpty())
            copyLink(article.urlOrEmpty());
    } else if (key == QLatin1String("web")) {
        if (!article.urlOrEmpty().isEmpty())
            openExternal(this, article.urlOrEmpty());
    } else if (key == QLatin1String("report")) {
        showReportSheet(view(), QStringLiteral("материал"), this, [this, id = article.id, context](const QVariant &reason) {
            if (!reason.isValid())
                return;
            auto &engagement = container().read(engagementRepositoryProvider);
            runUserAction(this, engagement.report(id, reason.toString(), QStringLiteral("article")), context,
                          QStringLiteral("Жалоба отправлена"));
        });
    } else if (key == QLatin1String("delete")) {
        Dialogs::confirm(view(), QStringLiteral("Удалить материал «") + article.title + QStringLiteral("»?"),
                         {{QStringLiteral("message"), QStringLiteral("Вместе с комментариями.")}}, this,
                         [this, context](const QVariant &confirmed) {
                             if (confirmed.toBool())
                                 runDelete(context);
                         });
    }
}

Job<void> ArticlePage::runDelete(QPointer<QObject> context)
{
    try {
        const Handle<ArticleController> controller = m_controller;
        co_await controller->remove();
        showSnack(context.data(), QStringLiteral("Материал удалён"));
        // Under a page the user opened meanwhile the screen stays, and says
        // that the article is gone.
        if (!navigator().leave(pageKeyOf(view()), QStringLiteral("/articles"))) {
            m_gone = true;
            m_article.reset();
            m_sections.clear();
            emit changed();
        }
    } catch (...) {
        showError(context.data(), std::current_exception());
    }
}

} // namespace pelm
