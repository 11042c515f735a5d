/*
 * Connects a hashtag's page to the post list of its tag. Starting acquires that list by the tag's
 * name and passes its state changes on as the page's own, so the title and empty texts are read
 * again.
 */
#include "features/feed/presentation/tag_page.h"

#include "core/models/json_utils.h"
#include "posts/application/post_list_controller.h"

namespace pelm {

TagPage::TagPage(QObject *parent) : ScreenModel(parent) {}

TagPage::~TagPage() = default;

void TagPage::onStart()
{
    // The same list the page's view shows.
    m_list = container().acquire(postListProvider, PostSource::tag(m_name));
    connect(m_list.get(), &PostListController::stateChanged, this, &ScreenModel::changed);
    emit changed();
}

QString TagPage::tag() const
{
    const auto answer = m_list ? m_list->firstPageAnswer() : nullptr;
    // Before the first page, or when it carries no named tag, the route's name is used.
    if (answer) {
        const Json &tag = field::at(*answer, "tag");
        if (tag.is_object()) {
            const Json &name = field::at(tag, "name");
            if (!name.is_null())
                return textForm(name);
        }
    }
    return m_name;
}

QString TagPage::emptyTitle() const
{
    return QStringLiteral("С тегом #%1 записей пока нет").arg(tag());
}

QString TagPage::emptySubtitle() const
{
    return QStringLiteral("Напишите первую — поставьте #%1 в тексте.").arg(tag());
}

} // namespace pelm
