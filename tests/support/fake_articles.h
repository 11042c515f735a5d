#pragma once

// The articles side of the stand-alone fake service: seeded articles (a long
// Markdown one with headings, lists, a quotation, code, a link and a
// picture; the viewer's own, published and draft) that answer every article
// request and keep what the client writes for as long as it runs.
#include "support/fake_feed.h"

namespace pelm::testing {

// Adds the article routes; a request without a signed-in viewer gets 401.
void installArticles(FakeService &service, ViewerOf viewerOf);

// The Markdown of the seeded long article: pictures point at `origin`.
QString seededArticleBody(const QString &origin);

} // namespace pelm::testing
