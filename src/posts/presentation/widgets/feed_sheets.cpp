/*
 * Opens the feed's sheets through Dialogs and keeps the state behind two of them. What the user
 * picks or types goes to the caller's callback, except in the reactors sheet, which gets a
 * ReactorList and no callback. That list draws pages from the caller's loader into a ListCore and
 * turns a tapped row back into a person to navigate to. ReportForm holds a reason and free text,
 * and derives from both whether a report may be sent and what it says.
 */
#include "posts/presentation/widgets/feed_sheets.h"

#include "core/navigation/app_routes.h"
#include "core/navigation/navigator.h"
#include "core/network/api_exception.h"
#include "core/providers/provider_container.h"
#include "core/widgets/text_limit.h"

#include <QQuickItem>

namespace pelm {

QObject *showReportSheet(QQuickItem *context, const QString &subject, const QObject *owner, Dialogs::Callback done)
{
    return Dialogs::open(context, QStringLiteral("ReportSheet.qml"), {{QStringLiteral("subject"), subject}}, owner,
                         std::move(done));
}

const QStringList &pickerEmojis()
{
    static const QStringList emojis{QStringLiteral("\U0001F44D"), ReactionSnapshot::heart(),
                                    QStringLiteral("\U0001F602"), QStringLiteral("\U0001F62E"),
                                    QStringLiteral("\U0001F622"), QStringLiteral("\U0001F525")};
    return emojis;
}

QObject *showReactionPicker(QQuickItem *context, const std::optional<QString> &current, const QObject *owner,
                            Dialogs::Callback done)
{
    // No current reaction travels as an empty string, which equals none of the emojis.
    const QVariantMap properties{{QStringLiteral("emojis"), pickerEmojis()},
                                 {QStringLiteral("current"), current.value_or(QString())}};
    return Dialogs::open(context, QStringLiteral("ReactionPicker.qml"), properties, owner, std::move(done));
}

QObject *showReactorsSheet(QQuickItem *context, ReactorPageLoader loadPage)
{
    auto *list = new ReactorList(std::move(loadPage), ProviderContainer::instance().read(navigatorProvider));
    QObject *sheet = Dialogs::open(context, QStringLiteral("ReactorsSheet.qml"),
                                   {{QStringLiteral("list"), QVariant::fromValue(list)}}, nullptr, {});
    // The list is made before its sheet, so it has no parent yet and has already asked for its
    // first page. Until setParent() below, this function owns it and must delete it when no sheet
    // opens.
    if (!sheet) {
        delete list;
        return nullptr;
    }
    // The pages go with the sheet, and any page still loading with them.
    list->setParent(sheet);
    return sheet;
}

QObject *showRepostSheet(QQuickItem *context, const QObject *owner, Dialogs::Callback done)
{
    // With allowEmpty a repost without words is a valid answer, so `done` has to tell an empty
    // string from the invalid QVariant of a dismissal.
    const QVariantMap options{{QStringLiteral("title"), QStringLiteral("Поделиться на своей странице")},
                              {QStringLiteral("hint"), QStringLiteral("Добавить комментарий…")},
                              {QStringLiteral("action"), QStringLiteral("Поделиться")},
                              {QStringLiteral("allowEmpty"), true},
                              {QStringLiteral("minLines"), 2},
                              {QStringLiteral("maxLines"), 5},
                              {QStringLiteral("maxLength"), 5000},
                              {QStringLiteral("showCounter"), false},
                              {QStringLiteral("wideAction"), true}};
    return Dialogs::promptSheet(context, options, owner, std::move(done));
}

QObject *showCommentsSheet(QQuickItem *context, const CommentsSource &source, const QObject *owner,
                           Dialogs::Callback done)
{
    // A missing id goes out as 0 and a missing slug as an empty string.
    const QVariantMap properties{{QStringLiteral("sourceKind"), source.kindName()},
                                 {QStringLiteral("sourceId"), source.id.value_or(0)},
                                 {QStringLiteral("sourceSlug"), source.slug.value_or(QString())}};
    return Dialogs::open(context, QStringLiteral("CommentsSheet.qml"), properties, owner, std::move(done));
}

const QStringList &ReportForm::reportReasons()
{
    // The last entry is the same constant needsText() compares with, so the free-text case
    // survives a change of its wording.
    static const QStringList reasons{QStringLiteral("Спам или реклама"),
                                     QStringLiteral("Оскорбления и травля"),
                                     QStringLiteral("Обман или мошенничество"),
                                     QStringLiteral("Насилие или опасный контент"),
                                     QStringLiteral("Материалы для взрослых"),
                                     QStringLiteral("Нарушение авторских прав"),
                                     otherReason};
    return reasons;
}

void ReportForm::setReason(const QString &reason)
{
    // The empty string is not among the reasons, so a picked reason can be replaced but not
    // cleared.
    if (reason == m_reason || !reportReasons().contains(reason))
        return;
    m_reason = reason;
    emit changed();
}

void ReportForm::setOtherText(const QString &text)
{
    // The fitted text is compared, not the typed one: input that is cut back to what is already
    // held signals nothing.
    const QString kept = TextLimit::fitted(m_otherText, text, maxTextLength());
    if (kept == m_otherText)
        return;
    m_otherText = kept;
    emit changed();
}

bool ReportForm::canSend() const
{
    // "Другое" with only spaces typed cannot be sent; with " spam " it can, and result() gives
    // "spam". For another reason the text is not looked at.
    return !m_reason.isEmpty() && (!needsText() || !m_otherText.trimmed().isEmpty());
}

QString ReportForm::result() const
{
    // Words typed under "Другое" stay in m_otherText after a switch to another reason, but are
    // left out here.
    return needsText() ? m_otherText.trimmed() : m_reason;
}

// The lambdas use m_loadPage, m_total and m_nextRowId through `this`. m_reactors is declared after
// them, so they exist before it is built and outlive it on destruction; keep that order. If the
// first page brings 20 rows, they get 1 to 20 and the next page starts at 21.
ReactorList::ReactorList(ReactorPageLoader loadPage, Navigator &navigator, QObject *parent)
    : QObject(parent), m_loadPage(std::move(loadPage)), m_navigator(navigator),
      m_reactors({
          .load = [this](const ListCursor &c) { return this->loadPage(c.page); },
          .failureText = loadFailedText,
          // Called once per row as a page lands, right after `received`.
          .key = [this](const Reactor &) { return m_nextRowId++; },
          .received =
              [this](const Paginated<Reactor> &page, const ListCursor &cursor) {
                  if (cursor.kind == ListCursor::Kind::first)
                      m_nextRowId = 1;
                  // Every page carries the count as it stands now.
                  m_total = page.meta.total;
              },
          .pagingDistance = pagingDistance,
          .loadsAtOnce = false,
      })
{
    // Connected before the first refresh so that its state changes are passed on too.
    connect(m_reactors.model(), &PagedListModel::stateChanged, this, &ReactorList::changed);
    m_reactors.refresh();
}

bool ReactorList::totalShown() const
{
    // m_total keeps its last value during a reload or after a failure; this only tells whether to
    // show it.
    const PagedListModel &model = *m_reactors.model();
    return model.loaded() && !model.error() && !model.loading();
}

bool ReactorList::open(qint64 rowId)
{
    // `rowId` is the number given on arrival, not a person's id. An unknown row and a person
    // without a user name both end in false.
    const auto reactor = m_reactors.find(rowId);
    const QString username = reactor ? reactor->user.usernameOrEmpty() : QString();
    if (username.isEmpty())
        return false;
    m_navigator.push(AppRoutes::userPath(username));
    return true;
}

Job<Paginated<Reactor>> ReactorList::loadPage(int page)
{
    // Calling an empty std::function would throw, so a missing loader yields an empty page
    // instead.
    if (!m_loadPage)
        co_return Paginated<Reactor>{};
    co_return co_await m_loadPage(page);
}

} // namespace pelm
