#pragma once

struct PelmEngineContext;

namespace pelm {

// Prepares the QML engine of the view and loads the root view into it.
// Returns 0 when the root view was created.
int bootstrap(const PelmEngineContext &context);

} // namespace pelm
