/*
 * Opens the feed's dialogs and holds the logic behind the report form and the list of people who
 * reacted. The show functions pack their arguments into QML properties and return the object that
 * Dialogs gives back. In ReactorList the model asks for a page by signal, loadPage() fetches it,
 * and the rows or the failure go back to the model under the generation they were asked for.
 */
#include "features/feed/presentation/widgets/feed_sheets.h"

#include "core/navigation/app_routes.h"
#include "core/navigation/navigator.h"
#include "core/network/api_exception.h"
#include "core/providers/provider_container.h"

#include <QQuickItem>

namespace pelm {

QObject *showReportSheet(QQuickItem *context, const QString &subject, Dialogs::Callback done)
{
    return Dialogs::open(context, QStringLiteral("ReportSheet.qml"), {{QStringLiteral("subject"), subject}},
                         std::move(done));
}

const QStringList &pickerEmojis()
{
    // The heart comes from ReactionSnapshot, so the picker offers the very string that is used
    // there.
    static const QStringList emojis{QStringLiteral("\U0001F44D"), ReactionSnapshot::heart(),
                                    QStringLiteral("\U0001F602"), QStringLiteral("\U0001F62E"),
                                    QStringLiteral("\U0001F622"), QStringLiteral("\U0001F525")};
    return emojis;
}

QObject *showReactionPicker(QQuickItem *context, const std::optional<QString> &current, Dialogs::Callback done)
{
    // No current reaction goes over as an empty string, which equals none of the emojis.
    const QVariantMap properties{{QStringLiteral("emojis"), pickerEmojis()},
                                 {QStringLiteral("current"), current.value_or(QString())}};
    return Dialogs::open(context, QStringLiteral("ReactionPicker.qml"), properties, std::move(done));
}

QObject *showReactorsSheet(QQuickItem *context, ReactorPageLoader loadPage)
{
    // The list has no parent until the sheet exists, so a sheet that does not open leaves it to be
    // deleted here.
    auto *list = new ReactorList(std::move(loadPage), ProviderContainer::instance().read(navigatorProvider));
    QObject *sheet = Dialogs::open(context, QStringLiteral("ReactorsSheet.qml"),
                                   {{QStringLiteral("list"), QVariant::fromValue(list)}}, {});
    if (!sheet) {
        delete list;
        return nullptr;
    }
    // The pages go with the sheet, and any page still loading with them.
    list->setParent(sheet);
    return sheet;
}

QObject *showRepostSheet(QQuickItem *context, Dialogs::Callback done)
{
    const QVariantMap options{{QStringLiteral("title"), QStringLiteral("Поделиться на своей странице")},
                              {QStringLiteral("hint"), QStringLiteral("Добавить комментарий…")},
                              {QStringLiteral("action"), QStringLiteral("Поделиться")},
                              {QStringLiteral("allowEmpty"), true},
                              {QStringLiteral("minLines"), 2},
                              {QStringLiteral("maxLines"), 5},
                              {QStringLiteral("maxLength"), 5000},
                              {QStringLiteral("showCounter"), false},
                              {QStringLiteral("wideAction"), true}};
    return Dialogs::promptSheet(context, options, std::move(done));
}

QObject *showCommentsSheet(QQuickItem *context, const CommentsSource &source, Dialogs::Callback done)
{
    // An absent id arrives as 0 and an absent slug as an empty string.
    const QVariantMap properties{{QStringLiteral("sourceKind"), source.kind},
                                 {QStringLiteral("sourceId"), source.id.value_or(0)},
                                 {QStringLiteral("sourceSlug"), source.slug.value_or(QString())}};
    return Dialogs::open(context, QStringLiteral("CommentsSheet.qml"), properties, std::move(done));
}

const QStringList &ReportForm::reportReasons()
{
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
    // An unknown reason is ignored and the earlier choice stays.
    if (reason == m_reason || !reportReasons().contains(reason))
        return;
    m_reason = reason;
    emit changed();
}

void ReportForm::setOtherText(const QString &text)
{
    // Cut before comparing, so typing past the limit gives the text already kept and sends no
    // signal.
    const QString kept = text.left(maxTextLength());
    if (kept == m_otherText)
        return;
    m_otherText = kept;
    emit changed();
}

bool ReportForm::canSend() const
{
    // Where a text is needed, spaces alone do not count as one.
    return !m_reason.isEmpty() && (!needsText() || !m_otherText.trimmed().isEmpty());
}

QString ReportForm::result() const
{
    // The user's own words replace the reason; they are not added to it.
    return needsText() ? m_otherText.trimmed() : m_reason;
}

ReactorList::ReactorList(ReactorPageLoader loadPage, Navigator &navigator, QObject *parent)
    : QObject(parent), m_loadPage(std::move(loadPage)), m_navigator(navigator)
{
    // The signals are connected before refresh(), so that a request it makes for the first page is
    // heard.
    m_model.setAutoFetch(false);
    connect(&m_model, &PagedListModel::pageRequested, this,
            [this](quint64 generation, int page) { this->loadPage(generation, page); });
    connect(&m_model, &PagedListModel::stateChanged, this, &ReactorList::changed);
    m_model.refresh();
}

void ReactorList::scrolled(qreal offset, qreal maxExtent)
{
    // With a maxExtent of 1000, an offset of 801 asks for more and 800 does not. A list too short
    // to scroll, with a maxExtent of 0, asks at offset 0 already.
    if (offset > maxExtent - 200)
        m_model.loadMore();
}

bool ReactorList::open(qint64 rowId)
{
    const QString username = m_model.value(rowId).value<Reactor>().user.usernameOrEmpty();
    if (username.isEmpty())
        return false;
    m_navigator.push(AppRoutes::userPath(username));
    return true;
}

Job<void> ReactorList::loadPage(quint64 generation, int page)
{
    std::optional<Paginated<Reactor>> answer;
    std::exception_ptr failure;
    try {
        // Without a loader an empty answer takes the same path as a fetched one.
        if (m_loadPage)
            answer = co_await m_loadPage(page);
        else
            answer.emplace();
    } catch (...) {
        failure = std::current_exception();
    }
    // The model may have started over while this page was on its way. Its rows would then land in
    // the wrong list, and its total and row ids would overwrite the newer ones. A cancelled load
    // ends here too, without an error on screen.
    if (generation != m_model.generation() || isCancellation(failure))
        co_return;
    if (failure) {
        m_model.fail(generation, ApiException::fromFailure(failure, loadFailedText).message);
        co_return;
    }
    // Row ids are counted across pages and start over with the first: if page 1 brings 20 rows
    // they get 1 to 20, and page 2 goes on from 21.
    if (page == 1)
        m_nextRowId = 1;
    // Every page carries the count as it stands now.
    m_total = answer->meta.total;
    QList<PagedListModel::Row> rows;
    for (const Reactor &reactor : std::as_const(answer->data))
        rows.append({m_nextRowId++, QVariant::fromValue(reactor)});
    // Set before applyPage(), like the total, so that whoever hears a stateChanged from it already
    // reads the new values.
    m_loaded = true;
    m_model.applyPage(generation, rows, answer->hasMore());
    emit changed();
}

} // namespace pelm
