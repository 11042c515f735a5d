/*
 * Drives the form for a discussion's title and body, where the presence of a record id decides
 * between editing and opening a new one. When editing, onStart acquires the discussion's
 * controller and follows its state, while recordLoad reports how the load stands and fill copies
 * the texts into the form. save checks the form, then gives runSave a job that edits through the
 * controller or creates through the repository. Either job ends in a FormExit naming the next
 * place.
 */
#include "features/communities/presentation/discussion_form_page.h"

#include "core/navigation/app_routes.h"
#include "features/communities/application/discussion_controller.h"
#include "features/communities/application/discussion_list_controller.h"
#include "features/communities/data/communities_repository.h"

namespace pelm {

namespace {

// Runs for the account, not for the form: a discussion the service opened
// reaches the community's open list even when the form was closed meanwhile.
// Gives the new discussion's page, in the form's place.
Job<FormExit> createDiscussion(CommunitiesRepository *repository, ProviderContainer *container, QString slug,
                              QString title, std::optional<QString> body)
{
    // The texts are taken by value, so the coroutine owns its copies and does not read the form
    // after this wait.
    const Discussion created = co_await repository->createDiscussion(slug, title, body);
    if (const Handle<DiscussionsController> list = openDiscussions(*container, slug))
        list->prepend(created);
    co_return FormExit{AppRoutes::discussionPath(slug, created.id), FormExit::Move::replace};
}

// The edit, then back to the discussion's page.
Job<FormExit> editDiscussion(DiscussionController *controller, QString title, QString body, QString location)
{
    Job<void> editing = controller->edit(std::move(title), std::move(body));
    co_await editing;
    co_return FormExit{location, FormExit::Move::back};
}

} // namespace

DiscussionFormPage::DiscussionFormPage(QObject *parent)
    : CommunityRecordForm({QStringLiteral("title"), QStringLiteral("body")}, saveFailedText,
                          QStringLiteral("Новая тема"), QStringLiteral("Изменить тему"), parent)
{
}

DiscussionFormPage::~DiscussionFormPage() = default;

void DiscussionFormPage::onStart()
{
    // A new discussion has nothing to load: m_controller stays empty and recordLoad returns its
    // default.
    if (!isEdit())
        return;
    m_controller = container().acquire(discussionProvider, CommunityRecordKey{slug(), *discussionId()});
    connect(m_controller.get(), &DiscussionController::stateChanged, this, &DiscussionFormPage::follow);
    // The controller may already hold the discussion, in which case no stateChanged need follow,
    // so its present state is taken up at once.
    follow();
}

CommunityRecordForm::RecordLoad DiscussionFormPage::recordLoad() const
{
    if (!m_controller)
        return {};
    return {m_controller->hasDiscussion(), m_controller->hasError(), m_controller->state().error};
}

void DiscussionFormPage::fill()
{
    // Writes the members directly, so the length limits of setTitle and setBody are not applied to
    // loaded text.
    const Discussion discussion = m_controller->discussionOrEmpty();
    m_title = discussion.title;
    m_body = discussion.bodyOrEmpty();
}

void DiscussionFormPage::save()
{
    if (saving() || state() != PageState::ready)
        return;
    emit releaseFocus();
    // The length is checked after trimming: " ab " counts as two characters and is refused.
    const QString title = m_title.trimmed();
    if (title.size() < 3) {
        refuse(QStringLiteral("title"), titleShortText);
        return;
    }
    const QString body = m_body.trimmed();
    if (isEdit()) {
        runSave(editDiscussion(m_controller.get(), title, body, AppRoutes::discussionPath(slug(), *discussionId())),
                QStringLiteral("Тема обновлена"));
        return;
    }
    // A new discussion with a blank body is sent without one, whereas an edit passes the empty
    // string on, so an existing body can be emptied.
    const std::optional<QString> sent = body.isEmpty() ? std::nullopt : std::optional<QString>(body);
    runSave(createDiscussion(&container().read(communitiesRepositoryProvider), &container(), slug(), title, sent),
            QStringLiteral("Тема открыта"));
}

} // namespace pelm
