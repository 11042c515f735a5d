#pragma once

// The stand-alone fake service as the tests of its seeded routes read it:
// through the real client, signed in by "tk", so that every answer is read
// the way the application reads it.
#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/storage/token_storage.h"
#include "support/fake_service.h"
#include "support/repository_fixture.h"
#include "support/test_support.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <memory>
#include <optional>

namespace pelm::testing {

struct SeededFakeFixture {
    FakeService service;
    std::unique_ptr<TokenStorage> tokens;
    std::unique_ptr<ApiClient> client;

    // The routes are the fixture's to install.
    SeededFakeFixture()
    {
        noProxy();
        service.makeCurrent();
        tokens = signedInTokens();
        client = std::make_unique<ApiClient>(*tokens, [] {});
    }

    // "/path?a=1&b=2" as the client sends it, by `as` when given.
    Json get(const QString &target, ApiClient *as = nullptr)
    {
        QueryParams params;
        for (const auto &[key, value] : QUrlQuery(target.section(QLatin1Char('?'), 1)).queryItems(QUrl::FullyDecoded))
            params.append({key, value});
        return await((as ? as : client.get())->get(target.section(QLatin1Char('?'), 0, 0), params)).data;
    }
    // A "GET", "POST", "PATCH", "PUT" or "DELETE", the body sent when there
    // is one.
    Json send(const QString &method, const QString &path, const Json &body = Json())
    {
        const RequestBody data = body.is_null() ? RequestBody() : RequestBody(body);
        if (method == QLatin1String("GET"))
            return get(path);
        if (method == QLatin1String("POST"))
            return await(client->post(path, data)).data;
        if (method == QLatin1String("PATCH"))
            return await(client->patch(path, data)).data;
        if (method == QLatin1String("PUT"))
            return await(client->put(path, data)).data;
        return await(client->del(path, body.is_null() ? std::nullopt : std::optional<Json>(body))).data;
    }
    // A multipart "POST" of these fields and files.
    Json form(const QString &path, const QList<QPair<QString, QString>> &fields, const QList<MultipartFile> &files = {})
    {
        return await(client->post(path, RequestBody(MultipartForm{fields, files}))).data;
    }

    // The refusal `work` meets; none when it goes through.
    template<class Work>
    std::optional<ApiException> refusal(Work work)
    {
        try {
            work();
        } catch (const ApiException &error) {
            return error;
        }
        return std::nullopt;
    }
    std::optional<ApiException> refusal(const QString &method, const QString &path, const Json &body = Json())
    {
        return refusal([&] { send(method, path, body); });
    }

    // What an address below the service answers with, asked of the fake directly.
    QByteArray fetched(const QString &url)
    {
        LoggedRequest r;
        r.method = QStringLiteral("GET");
        r.path = QUrl(url).path();
        const Handler handler = service.handlerFor(r.method, r.path);
        return handler ? handler(r).raw : QByteArray();
    }
};

} // namespace pelm::testing
