#include "features/articles/presentation/article_lists_page.h"

#include "core/navigation/app_routes.h"
#include "core/utils/text_format.h"
#include "features/articles/application/article_list_controller.h"

namespace pelm {

QString articleCardMeta(const Article &article)
{
    QStringList parts{plural(article.readingTime, QStringLiteral("минута"), QStringLiteral("минуты"),
                             QStringLiteral("минут"))};
    if (const auto when = article.publishedAt ? article.publishedAt : article.updatedAt)
        parts << humanTime(*when);
    return parts.join(QStringLiteral(" · "));
}

ArticleListHolder::~ArticleListHolder() = default;

void ArticleListHolder::setKind(const QString &kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    emit sourceChanged();
    follow();
}

void ArticleListHolder::setArg(const QString &arg)
{
    if (m_arg == arg)
        return;
    m_arg = arg;
    emit sourceChanged();
    follow();
}

PagedListModel *ArticleListHolder::model() const
{
    return m_list ? m_list->model() : nullptr;
}

void ArticleListHolder::onStart()
{
    m_started = true;
    follow();
}

// The list of the current source; the old one goes unless another view
// still shows it. Nothing is held before the view has set its source.
void ArticleListHolder::follow()
{
    if (!m_started)
        return;
    const auto source = ArticleSource::fromName(m_kind, m_arg);
    if (m_list && source && m_list->source() == *source)
        return;
    m_list = source ? container().acquire(articleListProvider, *source) : nullptr;
    emit changed();
}

void ArticleListHolder::open(const QVariant &value)
{
    const Article article = value.value<Article>();
    if (article.slug.isEmpty())
        return;
    navigator().push(article.isDraft ? AppRoutes::articleEditPath(article.slug) : AppRoutes::articlePath(article.slug));
}

void ArticleListHolder::refresh()
{
    if (m_list)
        m_list->load();
}

QString ArticleListHolder::cardMeta(const QVariant &article) const
{
    return articleCardMeta(article.value<Article>());
}

ArticlesPage::ArticlesPage(QObject *parent) : ScreenModel(parent)
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(400);
    connect(&m_debounce, &QTimer::timeout, this, &ArticlesPage::applySearch);
}

QString ArticlesPage::title() const
{
    return m_mine && m_username.isEmpty() ? QStringLiteral("Мои материалы") : QStringLiteral("Материалы");
}

void ArticlesPage::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    emit searchTextChanged();
    m_debounce.start();
}

void ArticlesPage::applySearch()
{
    const QString query = m_searchText.trimmed();
    if (query == m_query)
        return;
    m_query = query;
    emit changed();
}

void ArticlesPage::setDrafts(bool drafts)
{
    if (m_drafts == drafts)
        return;
    m_drafts = drafts;
    emit changed();
}

QString ArticlesPage::kind() const
{
    if (!m_username.isEmpty())
        return QStringLiteral("user");
    return m_mine ? QStringLiteral("mine") : QStringLiteral("feed");
}

QString ArticlesPage::arg() const
{
    if (!m_username.isEmpty())
        return m_username;
    if (m_mine)
        return m_drafts ? QStringLiteral("drafts") : QString();
    return m_query;
}

QString ArticlesPage::emptyTitle() const
{
    if (m_username.isEmpty() && m_mine)
        return m_drafts ? QStringLiteral("Черновиков нет") : QStringLiteral("Вы ещё ничего не написали");
    if (general() && !m_query.isEmpty())
        return QStringLiteral("Ничего не найдено");
    return QStringLiteral("Материалов пока нет");
}

QString ArticlesPage::emptySubtitle() const
{
    return m_username.isEmpty() && m_mine ? writeHint : QString();
}

void ArticlesPage::toggleSearch()
{
    if (!general())
        return;
    m_searching = !m_searching;
    if (!m_searching) {
        m_debounce.stop();
        m_searchText.clear();
        emit searchTextChanged();
        m_query.clear();
    }
    emit changed();
}

void ArticlesPage::write()
{
    if (canWrite())
        navigator().push(QStringLiteral("/articles/new"));
}

void ArticlesPage::openMine()
{
    navigator().push(QStringLiteral("/articles/mine"));
}

} // namespace pelm
