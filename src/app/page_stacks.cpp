/*
 * Turns router changes into pop and push signals for the QML stack views. PageStacks::follow reads
 * the root stack and the section stacks from the router, and each PageStackModel compares page
 * keys with those it last announced to find what to drop and what to add. m_pages holds the latest
 * stack and m_shown the announced keys, so replay can fill a view created later. back runs the
 * other way, from a key press to AppRouter::pop.
 */
#include "app/page_stacks.h"

#include "core/presentation/qml_files.h"
#include "core/providers/provider_container.h"

#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>

namespace pelm {

namespace {

const QString kPlaceholder = QStringLiteral("RoutePlaceholder");

} // namespace

PageStackModel::PageStackModel(QObject *parent) : QObject(parent) {}

QUrl PageStackModel::screenUrlFor(const QString &routeName)
{
    // Letters and digits alone pass, so a name holding a slash or a dot does not reach qmlFileUrl
    // and gets the placeholder instead.
    const bool safeName = !routeName.isEmpty()
        && std::all_of(routeName.cbegin(), routeName.cend(), [](QChar c) { return c.isLetterOrNumber(); });
    if (safeName) {
        if (const QUrl screen = qmlFileUrl(routeName + QStringLiteral(".qml")); screen.isValid())
            return screen;
    }
    return qmlFileUrl(kPlaceholder + QStringLiteral(".qml"));
}

QVariantMap PageStackModel::screenProperties(const RoutePage &page)
{
    // Asks screenUrlFor again instead of testing the name, so the properties fit the file that
    // pushPage sends with them.
    if (screenUrlFor(page.routeName).fileName() == kPlaceholder + QStringLiteral(".qml"))
        return {{QStringLiteral("routeName"), page.routeName}, {QStringLiteral("location"), page.location}};
    return page.params;
}

void PageStackModel::sync(const QList<RoutePage> &pages, bool slide)
{
    // Stored before the early return below: replay must work from the latest pages even when the
    // keys did not change.
    m_pages = pages;
    qsizetype kept = 0;
    while (kept < m_shown.size() && kept < pages.size() && m_shown[kept] == pages[kept].key)
        ++kept;
    const qsizetype dropped = m_shown.size() - kept;
    const qsizetype added = pages.size() - kept;
    if (dropped == 0 && added == 0)
        return;
    // One page pushed or popped slides; anything more is a new stack and
    // appears at once.
    slide = slide && ((dropped == 0 && added == 1) || (dropped == 1 && added == 0));
    // Pops go out before pushes. With keys 1, 2, 3 shown and 1, 4 wanted, kept is 1: popTo(1) is
    // emitted, then page 4 is pushed, without a slide.
    if (dropped > 0) {
        m_shown.resize(kept);
        emit popTo(int(kept), slide);
    }
    for (qsizetype i = kept; i < pages.size(); ++i) {
        m_shown.append(pages[i].key);
        emit pushPage(screenUrlFor(pages[i].routeName), screenProperties(pages[i]), slide, double(pages[i].key));
    }
    emit depthChanged();
}

void PageStackModel::replay()
{
    // Nothing is popped here, so the asking view must be empty; the stack is announced again from
    // the bottom.
    m_shown.clear();
    for (const auto &page : m_pages) {
        m_shown.append(page.key);
        emit pushPage(screenUrlFor(page.routeName), screenProperties(page), false, double(page.key));
    }
    emit depthChanged();
}

void PageStackModel::mark(QObject *screen, double key) const
{
    setPageKey(screen, quint64(key));
}

PageStacks::PageStacks(AppRouter *router, QObject *parent) : QObject(parent), m_router(router)
{
    // The stacks are members, handed to QML by branch(): QML must never take
    // them for its own and collect them.
    QQmlEngine::setObjectOwnership(&m_root, QQmlEngine::CppOwnership);
    for (PageStackModel &branch : m_branches)
        QQmlEngine::setObjectOwnership(&branch, QQmlEngine::CppOwnership);
    if (m_router)
        connect(m_router, &AppRouter::changed, this, &PageStacks::follow);
    // The router showed its first page in its own constructor, before this connection existed, so
    // that state has to be fetched by hand.
    follow();
}

PageStacks *PageStacks::create(QQmlEngine *, QJSEngine *)
{
    return new PageStacks(appRouter(ProviderContainer::instance()));
}

PageStackModel *PageStacks::branch(int index)
{
    if (index < 0 || index >= AppRouter::branchCount)
        return nullptr;
    return &m_branches[index];
}

void PageStacks::follow()
{
    if (!m_router)
        return;
    const bool slide = m_router->lastMove() == AppRouter::Move::push || m_router->lastMove() == AppRouter::Move::pop;
    // The root stack is synced before the comparison below, because shellCovered reads its depth.
    m_root.sync(m_router->pages(), slide);
    for (int i = 0; i < AppRouter::branchCount; ++i)
        m_branches[i].sync(m_router->branchStack(i), slide);
    if (shellShown() != m_shellShown || shellCovered() != m_shellCovered || currentBranch() != m_branch) {
        m_shellShown = shellShown();
        m_shellCovered = shellCovered();
        m_branch = currentBranch();
        emit shellChanged();
    }
}

bool PageStacks::back(QQuickItem *focusItem, bool escape)
{
    if (!m_router)
        return false;
    if (escape && focusItem && (focusItem->inherits("QQuickTextInput") || focusItem->inherits("QQuickTextEdit")))
        return false;
    return m_router->pop();
}

} // namespace pelm
