#include "core/providers/shut_out_changes.h"

namespace pelm {

const Provider<ShutOutChanges> shutOutChangesProvider{
    "shutOutChanges", [](ProviderContainer &) { return std::make_unique<ShutOutChanges>(); }};

} // namespace pelm
