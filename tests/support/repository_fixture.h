#pragma once

// One repository over the real client and the fake service, signed in with
// the token "tk": what a repository test needs to see the requests it sends.
#include "core/network/api_client.h"
#include "core/providers/provider_container.h"
#include "core/providers/root_providers.h"
#include "core/storage/secure_store.h"
#include "core/storage/token_storage.h"
#include "support/fake_service.h"
#include "support/test_support.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

namespace pelm::testing {

// Token storage holding "tk", as right after a sign-in; nothing is written
// to the system keychain.
inline std::unique_ptr<TokenStorage> signedInTokens()
{
    auto tokens = std::make_unique<TokenStorage>(std::make_unique<MemorySecureStore>());
    tokens->holdInMemory(QStringLiteral("tk"));
    return tokens;
}

// An answer of these bytes as they are: bodies no JSON value can give
// (cut short, not JSON, empty).
inline FakeResponse rawAnswer(const QByteArray &body, int status = 200)
{
    FakeResponse answer;
    answer.status = status;
    answer.raw = body;
    return answer;
}

// A repository call whose answer the test does not look at, as a task.
template<class Repository>
using RepositoryCall = std::function<QCoro::Task<void>(Repository &)>;

template<class Work>
QCoro::Task<void> ignoreResult(Work task)
{
    co_await std::move(task);
}

// The parts of a multipart request, as one line: "text=Привет image<a.jpg".
inline QString partsLine(const LoggedRequest &request)
{
    QStringList out;
    for (const MultipartPart &part : request.parts)
        out << (part.fileName.isEmpty() ? part.name + QLatin1Char('=') + QString::fromUtf8(part.data)
                                        : part.name + QLatin1Char('<') + part.fileName);
    return out.join(QLatin1Char(' '));
}

// A record of the service with `extra`'s keys added or replaced.
inline Json withKeys(Json record, const Json &extra)
{
    for (auto it = extra.begin(); it != extra.end(); ++it)
        record[it.key()] = it.value();
    return record;
}

// A record of the service carrying what people did with it, as lists send
// it: two 👍 as its likes, one comment, no bookmark.
inline Json withEngagement(Json record)
{
    return withKeys(std::move(record), Json{{"likes_count", 2},
                                            {"comments_count", 1},
                                            {"reactions", Json::array({{{"emoji", "👍"}, {"count", 2}}})},
                                            {"reaction_summary", Json::array({"👍"})},
                                            {"is_bookmarked", false}});
}

// The meta of a page of a list of `total`, two to a page.
inline Json listMeta(int current, int last, qint64 total = 40)
{
    return Json{{"current_page", current}, {"last_page", last}, {"per_page", 2}, {"total", total}};
}

// The pages of a list: page n holds the records of `ids[n - 1]` made by
// `record`, two to a page of a list of 40; page `delayedPage` answers after
// `delayMs`.
inline Handler listPages(const QList<QList<qint64>> &ids, std::function<Json(qint64)> record, int delayedPage = 0,
                         int delayMs = 0)
{
    return [ids, record = std::move(record), delayedPage, delayMs](const LoggedRequest &request) {
        const int page = request.queryValue("page").toInt();
        Json data = Json::array();
        for (qint64 id : ids.value(page - 1))
            data.push_back(record(id));
        FakeResponse answer = FakeResponse::ok(Json{{"data", data}, {"meta", listMeta(page, int(ids.size()))}});
        if (page == delayedPage)
            answer.delayMs = delayMs;
        return answer;
    };
}

// A provider container of its own over the fake service, its client
// holding "tk": what a controller test reads its providers from.
struct ContainerFixture {
    FakeService service;
    std::unique_ptr<ProviderContainer> container;

    ContainerFixture()
    {
        noProxy();
        service.makeCurrent();
        container = std::make_unique<ProviderContainer>();
        container->overrideWith(tokenStorageProvider, signedInTokens());
    }
    ~ContainerFixture() { endRequests(*container); }
};

template<class Repository>
struct RepositoryFixture {
    FakeService service;
    std::unique_ptr<TokenStorage> tokens;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<Repository> repository;

    RepositoryFixture()
    {
        // The client sends to whichever service is current.
        service.makeCurrent();
        tokens = signedInTokens();
        client = std::make_unique<ApiClient>(*tokens, [] {});
        repository = std::make_unique<Repository>(*client);
    }
};

} // namespace pelm::testing
