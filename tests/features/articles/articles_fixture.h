/*
 * Builds article JSON in the shape the service sends and wires a signed-in provider container to a
 * fake service, so tests can drive the repository and controllers without a screen. articlePage
 * assembles its rows with articleJson, and tests hand the results to the fake service as answers.
 * ArticlesFixture makes its service current before it creates the container; the repository and
 * both controllers then come from that one container and share its state.
 */
#pragma once

// The articles' data and application objects over the real client, the
// fake service and a container of their own.
#include "core/providers/provider_container.h"
#include "core/providers/root_providers.h"
#include "features/articles/application/article_controller.h"
#include "features/articles/application/article_list_controller.h"
#include "features/articles/data/articles_repository.h"
#include "support/fake_service.h"
#include "support/repository_fixture.h"
#include "support/test_support.h"

#include <memory>

namespace pelm::testing {

// An article as the service sends it; `extra` keys are added or replace.
inline Json articleJson(qint64 id, const Json &extra = Json::object())
{
    Json article{{"id", id},
                 {"title", "Материал " + std::to_string(id)},
                 {"slug", "a" + std::to_string(id)},
                 {"excerpt", "Лид"},
                 {"author", {{"id", 7}, {"name", "Анна Смирнова"}, {"username", "anna"}}},
                 {"likes_count", 2},
                 {"comments_count", 1},
                 {"reactions", Json::array({{{"emoji", "👍"}, {"count", 2}}})},
                 {"reaction_summary", Json::array({"👍"})},
                 {"is_bookmarked", false},
                 {"is_draft", false}};
    // Replacement works on top-level keys: an `author` of {"id": 9} drops the default name and
    // username as well.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        article[it.key()] = it.value();
    return article;
}

inline Json articlePage(const QList<qint64> &ids, int current = 1, int last = 1)
{
    // An explicit array, so that no ids give [] and not null.
    Json data = Json::array();
    for (qint64 id : ids)
        data.push_back(articleJson(id));
    // The total stays 40 and the page size 15 however many ids are given.
    return Json{{"data", data}, {"meta", {{"current_page", current}, {"last_page", last}, {"per_page", 15}, {"total", 40}}}};
}

struct ArticlesFixture {
    // Declared before the container, so it is destroyed after it.
    FakeService service;
    std::unique_ptr<ProviderContainer> container;

    ArticlesFixture()
    {
        noProxy();
        service.makeCurrent();
        container = std::make_unique<ProviderContainer>();
        container->overrideWith(tokenStorageProvider, signedInTokens());
    }

    ArticlesRepository &repo() { return container->read(articlesRepositoryProvider); }
    Handle<ArticleListController> list(const ArticleSource &source)
    {
        return container->acquire(articleListProvider, source);
    }
    Handle<ArticleController> article(const QString &slug) { return container->acquire(articleProvider, slug); }

    // Lists (and their articles) by id, as one line: "3,2,1".
    static QString ids(const ArticleListController &list)
    {
        // An empty list gives an empty string.
        QStringList out;
        for (const Article &a : list.state().articles)
            out << QString::number(a.id);
        return out.join(QLatin1Char(','));
    }
};

} // namespace pelm::testing
