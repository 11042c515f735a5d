#pragma once

// One repository over the real client and the fake service, signed in with
// the token "tk": what a repository test needs to see the requests it sends.
#include "core/network/api_client.h"
#include "core/storage/secure_store.h"
#include "core/storage/token_storage.h"
#include "support/fake_service.h"

#include <QByteArray>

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
