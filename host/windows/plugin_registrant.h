#pragma once

#include <pelm_engine_api.h>

namespace pelm::host {

// Registers on the engine each native plugin whose library lies beside the
// executable, in a fixed order; a missing library is passed over.
void registerPlugins(PelmWinEngine *engine);

} // namespace pelm::host
