#pragma once

#include "core/providers/provider_container.h"
#include "features/messages/application/private_files.h"

namespace pelm {

// What opening a private file shows, and how the system opens it: the
// application's snack bar of `container`, its toasts, its confirmation
// dialog and the system's file association.
PrivateFiles::Ui privateFilesUi(ProviderContainer &container);

// Per account: downloads of an ended session stop with it.
extern const Provider<PrivateFiles> privateFilesProvider;

} // namespace pelm
